#include "io/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "io/temporary_file.h"
#include "io/utf8.h"
#include "io/write_all.h"

namespace tangent::io {
namespace {

enum class Way { Descriptor, Replace, InPlace, Direct };

// Which file a path names, to find two paths of one file: one that exists
// (or an open descriptor) by its device and inode, one still to be made by
// its folder's device and inode and its name.
struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;  // only for a file still to be made
  bool operator==(const Identity&) const = default;
};

struct Plan {
  Plan() = default;
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
  // The temporary goes first: it is removed through the folder.
  ~Plan() {
    temp.discard();
    if (fd >= 0) close(fd);
    if (folderFd >= 0) close(folderFd);
  }

  const OutputFile* file = nullptr;
  Way way = Way::Replace;
  int descriptor = -1;  // for Descriptor
  std::string target;   // the path with every symbolic link followed
  std::string folder, name;
  bool exists = false;
  struct stat old {};
  Identity identity;
  const char* whyInPlace = "";  // for InPlace, to say why it must be

  // Once prepared: for Replace its folder and temporary, for InPlace the
  // file itself, locked, with space reserved for the new bytes.
  int folderFd = -1;
  TemporaryFile temp;
  int fd = -1;
  bool reserving = false;  // from the first try to reserve until the write
  struct stat locked {};   // the file as it was once locked
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How a message names the file.
std::string shown(const Plan& p) {
  return p.file->path == "-" ? "die Standardausgabe"
                             : printableName(p.file->path);
}

// The descriptor that `path` names, when it names one of this process's
// open descriptors, or -1. Following /dev/stdout down to the file behind
// it would replace a file the shell opened (`>> log`) instead of writing
// into it. Besides the usual names, any path whose folder is this
// process's descriptor folder in /proc counts.
int descriptorNamed(const std::string& path) {
  if (path == "/dev/stdin") return 0;
  if (path == "/dev/stdout") return 1;
  if (path == "/dev/stderr") return 2;
  const std::string base = baseOf(path);
  const bool number = !base.empty() && base.size() <= 9 &&
                      (base == "0" || base[0] != '0') &&
                      base.find_first_not_of("0123456789") == std::string::npos;
  if (!number) return -1;
  const int n = std::stoi(base);
  const std::string folder = folderOf(path);
  if (folder == "/dev/fd" || folder == "/proc/self/fd" ||
      folder == "/proc/thread-self/fd") {
    return n;
  }
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return -1;
  const std::string pid = std::to_string(getpid());
  const std::string own = "/proc/" + pid;
  return resolved == own + "/fd" || resolved == own + "/task/" + pid + "/fd"
             ? n
             : -1;
}

// Follows symbolic links to the path that is finally written, which need
// not exist yet (a dangling link is written through, as the shell does),
// or to a descriptor that one of them names.
bool followLinks(const std::string& path, Plan* p, std::string* error) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    const int fd = descriptorNamed(at);
    if (fd >= 0) {
      p->way = Way::Descriptor;
      p->descriptor = fd;
      return true;
    }
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      p->target = at;
      return true;
    }
    char buffer[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) {
      *error = errorText(errno);
      return false;
    }
    const std::string link(buffer, static_cast<std::size_t>(n));
    at = link[0] == '/' ? link : folderOf(at) + "/" + link;
  }
  *error = errorText(ELOOP);
  return false;
}

bool planDescriptor(Plan* p, std::string* error) {
  struct stat st;
  const int flags = fcntl(p->descriptor, F_GETFL);
  if (flags < 0 || fstat(p->descriptor, &st) != 0) {
    *error = errorText(errno);
    return false;
  }
  if ((flags & O_ACCMODE) == O_RDONLY) {
    *error = errorText(EBADF);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *error = errorText(EISDIR);
    return false;
  }
  p->identity = {st.st_dev, st.st_ino, ""};
  return true;
}

bool plan(const OutputFile& file, Plan* p, std::string* error) {
  p->file = &file;
  if (file.path.empty()) {
    *error = "leerer Dateiname";
    return false;
  }
  if (file.path == "-") {
    p->way = Way::Descriptor;
    p->descriptor = 1;
  } else if (!followLinks(file.path, p, error)) {
    return false;
  }
  if (p->way == Way::Descriptor) return planDescriptor(p, error);
  p->folder = folderOf(p->target);
  p->name = baseOf(p->target);
  if (stat(p->target.c_str(), &p->old) != 0) {
    struct stat folder;
    if (errno != ENOENT || stat(p->folder.c_str(), &folder) != 0) {
      *error = errorText(errno);
      return false;
    }
    p->way = Way::Replace;
    p->identity = {folder.st_dev, folder.st_ino, p->name};
    return true;
  }
  p->exists = true;
  p->identity = {p->old.st_dev, p->old.st_ino, ""};
  if (S_ISDIR(p->old.st_mode)) {
    *error = errorText(EISDIR);
    return false;
  }
  if (!S_ISREG(p->old.st_mode)) {
    p->way = Way::Direct;
    return true;
  }
  if (faccessat(AT_FDCWD, p->target.c_str(), W_OK, AT_EACCESS) != 0) {
    *error =
        errno == EACCES ? "die Datei ist schreibgeschützt" : errorText(errno);
    return false;
  }
  // A new file would lose the other links, or could not be made at all,
  // or would belong to us instead of the file's owner.
  p->way = Way::InPlace;
  if (p->old.st_nlink > 1) {
    p->whyInPlace = "sie hat weitere Links";
  } else if (faccessat(AT_FDCWD, p->folder.c_str(), W_OK | X_OK, AT_EACCESS) !=
             0) {
    p->whyInPlace = "ihr Ordner ist schreibgeschützt";
  } else if (geteuid() != 0 && p->old.st_uid != geteuid()) {
    p->whyInPlace = "sie gehört einem anderen Benutzer";
  } else {
    p->way = Way::Replace;
  }
  return true;
}

// Why the files cannot be written together, or "".
std::string refusal(const std::vector<Plan>& plans) {
  for (std::size_t i = 0; i < plans.size(); ++i) {
    for (std::size_t j = i + 1; j < plans.size(); ++j) {
      if (plans[i].identity == plans[j].identity) {
        return shown(plans[i]) + " und " + shown(plans[j]) +
               " sind dieselbe Datei; jede Ausgabe braucht ihre eigene";
      }
    }
  }
  std::vector<const Plan*> lasting;
  for (const Plan& p : plans) {
    if (p.way == Way::Descriptor || p.way == Way::Direct) lasting.push_back(&p);
  }
  if (lasting.size() > 1) {
    return shown(*lasting[0]) + " und " + shown(*lasting[1]) +
           " lassen sich nicht zusammen schreiben: was in ein Gerät, eine "
           "Pipe oder die Standardausgabe geschrieben ist, lässt sich nicht "
           "zurücknehmen, wenn das andere misslingt; bitte eines davon in "
           "eine Datei schreiben";
  }
  return "";
}

bool fail(int errorNumber, std::string* error) {
  *error = errorText(errorNumber);
  return false;
}

// Writes the temporary that will replace the target, with the old file's
// owner, extended attributes and mode. Where the new file cannot have
// them all, the plan turns to writing in place.
bool prepareReplace(Plan* p, std::string* error) {
  p->folderFd = open(p->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (p->folderFd < 0) return fail(errno, error);
  removeStaleTemporaries(p->folderFd, p->name);
  // A new file is made as any file the user creates (umask, the folder's
  // default ACL); one that replaces a file is private until it has the
  // old file's mode.
  if (!p->temp.create(p->folderFd, p->name, p->exists ? 0600 : 0666, error)) {
    return false;
  }
  const int fd = p->temp.fd();
  if (p->exists) {
    if (geteuid() == 0 && fchown(fd, p->old.st_uid, p->old.st_gid) != 0) {
      return fail(errno, error);
    }
    // The group may differ from ours where the folder hands its own down.
    const bool sameGroup = geteuid() == 0 || fchown(fd, static_cast<uid_t>(-1),
                                                    p->old.st_gid) == 0;
    if (!sameGroup || !copyAttributes(p->target, fd)) {
      p->temp.discard();
      p->way = Way::InPlace;
      p->whyInPlace =
          "ihre Gruppe, ihre Zugriffsrechte (ACL) oder ihre "
          "Sicherheitskennzeichnung ließe sich einer neuen Datei nicht geben";
      return true;
    }
  }
  if (!p->file->writeTo(fd, error)) return false;
  // After the owner: a change of owner clears the set-user-ID bit.
  if (p->exists && fchmod(fd, p->old.st_mode & 07777) != 0) {
    return fail(errno, error);
  }
  if (fsync(fd) != 0 && errno != EINVAL) return fail(errno, error);
  return true;
}

// True on a file system that writes every change to new blocks, where
// overwriting a file needs as much free space as writing it anew and no
// reservation covers it.
bool copiesOnWrite(int fd) {
#ifdef __linux__
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case 0x9123683E:  // btrfs
    case 0x2FC12FC1:  // ZFS
    case 0xCA451A4E:  // bcachefs
      return true;
  }
#endif
  (void)fd;
  return false;
}

// Reserves the blocks for bytes 0 to `length` of the file; 0 or an errno
// value. FALLOC_FL_KEEP_SIZE leaves the file's size and bytes as they are,
// so nothing shows before the write. posix_fallocate() would grow the file
// at once, and where the file system cannot reserve, glibc stands in by
// writing into every block, which then reserves nothing on some.
int reserveSpace(int fd, off_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  while (fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
#else
  (void)fd;
  (void)length;
  return EOPNOTSUPP;
#endif
}

// Gives back the space reserved for a write that does not happen, and the
// file's time of change, which the reservation set (where we own the file,
// as setting a time needs): the file shows no trace but its inode's change
// time. A truncation to the size the file has frees the blocks past its
// end (a hole punched there frees nothing on ext4) and never a byte of the
// file.
void giveBack(Plan* p) {
  struct stat st;
  if (!p->reserving || fstat(p->fd, &st) != 0) return;
  if (st.st_blocks > p->locked.st_blocks) ftruncate(p->fd, st.st_size);
  const timespec times[2] = {{0, UTIME_OMIT}, p->locked.st_mtim};
  futimens(p->fd, times);
  p->reserving = false;
}

// Opens the file to be written in place, waits for its lock, and reserves
// the space for the new bytes, so that the write cannot run out of room
// half-way.
bool prepareInPlace(Plan* p, std::string* error) {
  p->fd = open(p->target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (p->fd < 0) return fail(errno, error);
  // Another run writing the same file holds it until it is done; both
  // runs lock their files in the same order, by device and inode, so that
  // two of them never wait for each other.
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  while (fcntl(p->fd, F_SETLKW, &lock) != 0) {
    if (errno != EINTR) return fail(errno, error);
  }
  if (fstat(p->fd, &p->locked) != 0) return fail(errno, error);
  const std::string mustStay =
      std::string("die Datei muss an Ort und Stelle überschrieben werden (") +
      p->whyInPlace + "), ";
  const std::string orHalf =
      ", und ohne ihn könnte sie halb geschrieben zurückbleiben";
  if (copiesOnWrite(p->fd)) {
    *error = mustStay +
             "doch auf einem Dateisystem, das bei jedem Schreiben neue Blöcke "
             "belegt (btrfs, ZFS, bcachefs), lässt sich der Platz dafür "
             "nicht vorab reservieren" +
             orHalf;
    return false;
  }
  const off_t length = static_cast<off_t>(p->file->size());
  if (length == 0) return true;
  // Even a reservation that fails may have taken some of the space.
  p->reserving = true;
  const int reserved = reserveSpace(p->fd, length);
  if (reserved == EOPNOTSUPP) {
    *error = mustStay +
             "doch dieses Dateisystem kann den Platz dafür nicht vorab "
             "reservieren" +
             orHalf;
    return false;
  }
  return reserved == 0 || fail(reserved, error);
}

// Writes a file prepared in place into the space reserved for it; a longer
// old end is cut off only after the new bytes are in.
bool writeInPlace(Plan* p, std::string* error) {
  p->reserving = false;  // from here on the space is the file's
  const bool ok = p->file->writeTo(p->fd, error) &&
                  (ftruncate(p->fd, static_cast<off_t>(p->file->size())) == 0 ||
                   fail(errno, error)) &&
                  (fsync(p->fd) == 0 || errno == EINVAL || fail(errno, error));
  const int fd = p->fd;
  p->fd = -1;
  if (close(fd) != 0 && ok) return fail(errno, error);
  return ok;
}

// Writes the one output that cannot be taken back: a descriptor, a device
// or a pipe.
bool writeDirect(const Plan& p, std::string* error) {
  if (p.way == Way::Descriptor) {
    return p.file->writeTo(p.descriptor, error);
  }
  const int fd = open(p.target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return fail(errno, error);
  // A plain file put there since would be written over, not replaced.
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
  if (!ok) *error = "an ihrer Stelle steht inzwischen eine gewöhnliche Datei";
  ok = ok && p.file->writeTo(fd, error);
  if (close(fd) != 0 && ok) ok = fail(errno, error);
  return ok;
}

// Undoes every step that was prepared: temporaries removed, reservations
// given back, locks released.
void abandon(std::vector<Plan>& plans) {
  for (Plan& p : plans) {
    p.temp.discard();
    if (p.fd >= 0) {
      giveBack(&p);
      close(p.fd);
      p.fd = -1;
    }
  }
}

}  // namespace

bool OutputFile::writeTo(int fd, std::string* error) const {
  return spool ? spool->copyTo(fd, error) : writeAll(fd, bytes, error);
}

WriteStatus writeOutputFiles(const std::vector<OutputFile>& files,
                             std::string* error) {
  std::vector<Plan> plans(files.size());
  std::string why;
  const auto failed = [&](const Plan& p) {
    abandon(plans);
    *error = "Fehler beim Schreiben " +
             (p.file->path == "-" ? std::string("der Ausgabe")
                                  : "von " + printableName(p.file->path)) +
             ": " + why;
    return WriteStatus::Failed;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!plan(files[i], &plans[i], &why)) return failed(plans[i]);
  }
  *error = refusal(plans);
  if (!error->empty()) return WriteStatus::Refused;

  for (Plan& p : plans) {
    if (p.way == Way::Replace && !prepareReplace(&p, &why)) return failed(p);
  }
  std::vector<Plan*> inPlace;
  for (Plan& p : plans) {
    if (p.way == Way::InPlace) inPlace.push_back(&p);
  }
  std::sort(inPlace.begin(), inPlace.end(), [](const Plan* a, const Plan* b) {
    return std::tie(a->old.st_dev, a->old.st_ino) <
           std::tie(b->old.st_dev, b->old.st_ino);
  });
  for (Plan* p : inPlace) {
    if (!prepareInPlace(p, &why)) return failed(*p);
  }

  for (const Plan& p : plans) {
    if (p.way != Way::Descriptor && p.way != Way::Direct) continue;
    // A closed pipe raises SIGPIPE, which would end the program with the
    // temporaries still there: it waits until they are gone.
    sigset_t pipe, before;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_BLOCK, &pipe, &before);
    const bool written = writeDirect(p, &why);
    const WriteStatus status = written ? WriteStatus::Written : failed(p);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (!written) return status;
  }

  for (Plan* p : inPlace) {
    if (!writeInPlace(p, &why)) return failed(*p);
  }
  for (Plan& p : plans) {
    if (p.way == Way::Replace && !p.temp.takePlace(&why)) return failed(p);
  }
  for (Plan& p : plans) {
    if (p.way == Way::Replace && fsync(p.folderFd) != 0 && errno != EINVAL) {
      why = errorText(errno);
      return failed(p);
    }
  }
  return WriteStatus::Written;
}

}  // namespace tangent::io
