#include "io/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#include <sys/vfs.h>
#endif

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "io/temporary_file.h"
#include "io/utf8.h"
#include "io/write_all.h"

namespace tangent::io {
namespace {

enum class Way { Descriptor, Replace, InPlace, Direct };

// An old file written in place is kept in memory up to this size, to be
// written back should a later step fail; a larger one is not.
constexpr off_t kKeptForUndo = off_t{256} << 20;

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
    if (fd >= 0) files->close(fd);
    if (folderFd >= 0) files->close(folderFd);
  }

  const OutputFile* file = nullptr;
  FileSystem* files = &systemFiles();
  Way way = Way::Replace;
  int descriptor = -1;  // for Descriptor
  std::string target;   // the path with every symbolic link followed
  std::string folder, name;
  bool exists = false;
  struct stat old {};
  Identity identity;
  const char* whyInPlace = "";  // for InPlace, to say why it must be
  bool terminal = false;        // the output is a terminal

  // Once prepared: for Replace its folder and temporary, for InPlace the
  // file itself, locked, with space reserved for the new bytes and its old
  // bytes kept where they can be read.
  int folderFd = -1;
  TemporaryFile temp;
  int fd = -1;
  bool reserving = false;  // from the first try to reserve until the write
  struct stat locked {};   // the file as it was once locked
  bool keptOld = false;
  std::string oldBytes;
  bool touched = false;  // written in place: its old bytes must go back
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

bool isNumber(const std::string& s) {
  return !s.empty() && s.size() <= 9 && (s == "0" || s[0] != '0') &&
         s.find_first_not_of("0123456789") == std::string::npos;
}

// The process number whose descriptor folder in /proc `folder` is
// (/proc/N/fd or /proc/N/task/T/fd, through any link), or 0.
pid_t descriptorFolderOf(const std::string& folder) {
  char resolved[PATH_MAX];
  if (realpath(folder.c_str(), resolved) == nullptr) return 0;
  const std::string path = resolved;
  if (path.rfind("/proc/", 0) != 0 || baseOf(path) != "fd") return 0;
  const std::string inner = path.substr(6, path.size() - 6 - 3);
  const std::size_t task = inner.find("/task/");
  const std::string pid = inner.substr(0, task);
  if (!isNumber(pid)) return 0;
  if (task != std::string::npos && !isNumber(inner.substr(task + 6))) return 0;
  return static_cast<pid_t>(std::stol(pid));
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
  if (!isNumber(base)) return -1;
  const int n = std::stoi(base);
  const std::string folder = folderOf(path);
  if (folder == "/dev/fd" || folder == "/proc/self/fd" ||
      folder == "/proc/thread-self/fd") {
    return n;
  }
  return descriptorFolderOf(folder) == getpid() ? n : -1;
}

// Whether `path` names a descriptor of another process (/proc/N/fd/M):
// opened, it gives the file, pipe or terminal that process has open, which
// is written into as the shell's `>` would, never replaced by the file
// its link's text names.
bool otherProcessDescriptor(const std::string& path) {
  return isNumber(baseOf(path)) && descriptorFolderOf(folderOf(path)) != 0;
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
    if (otherProcessDescriptor(at) || lstat(at.c_str(), &st) != 0 ||
        !S_ISLNK(st.st_mode)) {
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
  p->old = st;
  p->identity = {st.st_dev, st.st_ino, ""};
  p->terminal = isatty(p->descriptor) == 1;
  return true;
}

// Whether the device at `path` is a terminal; opening one asks nothing of
// it and makes it no process's controlling terminal.
bool isTerminal(const std::string& path) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool terminal = isatty(fd) == 1;
  close(fd);
  return terminal;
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
    p->terminal = S_ISCHR(p->old.st_mode) && isTerminal(p->target);
    return true;
  }
  if (faccessat(AT_FDCWD, p->target.c_str(), W_OK, AT_EACCESS) != 0) {
    *error =
        errno == EACCES ? "die Datei ist schreibgeschützt" : errorText(errno);
    return false;
  }
  // A new file would lose the other links, or could not be made at all,
  // or would belong to us instead of the file's owner; another process's
  // open file is its own, wherever its name is.
  p->way = Way::InPlace;
  if (otherProcessDescriptor(p->target)) {
    p->whyInPlace = "sie ist die offene Datei eines anderen Prozesses";
  } else if (p->old.st_nlink > 1) {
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
  for (const Plan& p : plans) {
    if (p.terminal && !p.file->notForTerminal.empty()) {
      return p.file->notForTerminal + " (" + shown(p) + " ist ein Terminal)";
    }
  }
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

// A syscall's result, tried again after a signal.
template <typename Call>
auto again(Call call) {
  for (;;) {
    const auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

// Writes the temporary that will replace the target, with the old file's
// owner, extended attributes and mode. Where the new file cannot have
// them all, the plan turns to writing in place.
bool prepareReplace(Plan* p, std::string* error) {
  FileSystem& files = *p->files;
  p->folderFd =
      files.openAt(AT_FDCWD, p->folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (p->folderFd < 0) return fail(errno, error);
  removeStaleTemporaries(p->folderFd, p->name);
  // A new file is made as any file the user creates (umask, the folder's
  // default ACL); one that replaces a file is private until it has the
  // old file's mode.
  if (!p->temp.create(files, p->folderFd, p->name, p->exists ? 0600 : 0666,
                      error)) {
    return false;
  }
  const int fd = p->temp.fd();
  if (p->exists) {
    if (geteuid() == 0 &&
        files.changeOwner(fd, p->old.st_uid, p->old.st_gid) != 0) {
      return fail(errno, error);
    }
    // The group may differ from ours where the folder hands its own down.
    const bool sameGroup =
        geteuid() == 0 ||
        files.changeOwner(fd, static_cast<uid_t>(-1), p->old.st_gid) == 0;
    if (!sameGroup || !copyAttributes(p->target, fd)) {
      p->temp.discard();
      p->way = Way::InPlace;
      p->whyInPlace =
          "ihre Gruppe, ihre Zugriffsrechte (ACL) oder ihre "
          "Sicherheitskennzeichnung ließe sich einer neuen Datei nicht geben";
      return true;
    }
  }
  if (!p->file->writeTo(files, fd, error)) return false;
  // After the owner: a change of owner clears the set-user-ID bit.
  if (p->exists && files.changeMode(fd, p->old.st_mode & 07777) != 0) {
    return fail(errno, error);
  }
  if (files.sync(fd) != 0 && errno != EINVAL) return fail(errno, error);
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

// Gives back the space reserved for a write that does not happen, and the
// file's time of change, which the reservation set (where we own the file,
// as setting a time needs): the file shows no trace but its inode's change
// time. A truncation to the size the file has frees the blocks past its
// end (a hole punched there frees nothing on ext4) and never a byte of the
// file.
void giveBack(Plan* p) {
  struct stat st;
  if (!p->reserving || fstat(p->fd, &st) != 0) return;
  if (st.st_blocks > p->locked.st_blocks) p->files->truncate(p->fd, st.st_size);
  const timespec times[2] = {{0, UTIME_OMIT}, p->locked.st_mtim};
  futimens(p->fd, times);
  p->reserving = false;
}

// Waits for a whole-file write lock on `fd`, held by this process until
// it ends or closes a descriptor of the file.
bool lockFile(int fd, std::string* error) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return again([&] { return fcntl(fd, F_SETLKW, &lock); }) == 0 ||
         fail(errno, error);
}

// Opens the file to be written in place: for reading too, where it may be
// read, so that its old bytes can go back should a later step fail.
bool openInPlace(Plan* p, std::string* error) {
  p->fd =
      p->files->openAt(AT_FDCWD, p->target, O_RDWR | O_CLOEXEC | O_NOCTTY, 0);
  if (p->fd < 0 && errno == EACCES) {
    p->fd = p->files->openAt(AT_FDCWD, p->target,
                             O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
    return p->fd >= 0 || fail(errno, error);
  }
  p->keptOld = p->fd >= 0;
  return p->fd >= 0 || fail(errno, error);
}

// Reserves the space for the new bytes of a file locked for writing in
// place, so that the write cannot run out of room half-way, and keeps its
// old bytes.
bool prepareInPlace(Plan* p, std::string* error) {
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
  if (p->keptOld && p->locked.st_size <= kKeptForUndo) {
    p->oldBytes.resize(static_cast<std::size_t>(p->locked.st_size));
    std::size_t got = 0;
    while (got < p->oldBytes.size()) {
      const ssize_t n = again([&] {
        return p->files->readAt(p->fd, p->oldBytes.data() + got,
                                p->oldBytes.size() - got,
                                static_cast<off_t>(got));
      });
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    p->keptOld = got == p->oldBytes.size();
  } else {
    p->keptOld = false;
  }
  const off_t length = static_cast<off_t>(p->file->size());
  if (length == 0) return true;
  // Even a reservation that fails may have taken some of the space.
  p->reserving = true;
  const int reserved =
      again([&] { return p->files->reserve(p->fd, length); }) == 0 ? 0 : errno;
  if (reserved == EOPNOTSUPP) {
    *error = mustStay +
             "doch dieses Dateisystem kann den Platz dafür nicht vorab "
             "reservieren" +
             orHalf;
    return false;
  }
  return reserved == 0 || fail(reserved, error);
}

// Writes the new bytes (or with `old`, the old ones back) over the file
// from its start, cuts off a longer old end, and syncs it.
bool overwrite(Plan* p, bool old, std::string* error) {
  FileSystem& files = *p->files;
  const off_t size =
      static_cast<off_t>(old ? p->oldBytes.size() : p->file->size());
  return (lseek(p->fd, 0, SEEK_SET) == 0 || fail(errno, error)) &&
         (old ? writeAllThrough(files, p->fd, p->oldBytes, error)
              : p->file->writeTo(files, p->fd, error)) &&
         (files.truncate(p->fd, size) == 0 || fail(errno, error)) &&
         (files.sync(p->fd) == 0 || errno == EINVAL || fail(errno, error));
}

// Writes the one output that cannot be taken back: a descriptor, a device
// or a pipe. A plain file behind a descriptor ends with the new bytes, so
// that a longer sheet written there by another run at once leaves no tail.
bool writeDirect(const Plan& p, std::string* error) {
  FileSystem& files = *p.files;
  if (p.way == Way::Descriptor) {
    if (!p.file->writeTo(files, p.descriptor, error)) {
      return false;
    }
    const int flags = fcntl(p.descriptor, F_GETFL);
    const off_t end = lseek(p.descriptor, 0, SEEK_CUR);
    struct stat st;
    if (S_ISREG(p.old.st_mode) && flags >= 0 && !(flags & O_APPEND) &&
        end >= 0 && fstat(p.descriptor, &st) == 0 && st.st_size > end &&
        files.truncate(p.descriptor, end) != 0) {
      return fail(errno, error);
    }
    return true;
  }
  const int fd =
      files.openAt(AT_FDCWD, p.target, O_WRONLY | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) return fail(errno, error);
  // A plain file put there since would be written over, not replaced.
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && !S_ISREG(st.st_mode);
  if (!ok) *error = "an ihrer Stelle steht inzwischen eine gewöhnliche Datei";
  ok = ok && p.file->writeTo(files, fd, error);
  if (files.close(fd) != 0 && ok) ok = fail(errno, error);
  return ok;
}

// One run's writing of its files: every step that can fail or wait first,
// then the changes, each taken back should a later one fail.
class Writing {
 public:
  Writing(std::vector<Plan>& plans, const std::function<void()>& holdOn)
      : plans_(plans), holdOn_(holdOn) {}

  WriteStatus run(std::string* error) {
    for (Plan& p : plans_) {
      if (p.way == Way::Replace && !prepareReplace(&p, &why_)) {
        return failed(p, error);
      }
    }
    if (Plan* p = lockAll(); p != nullptr) return failed(*p, error);
    for (Plan* p : inPlace_) {
      if (!prepareInPlace(p, &why_)) return failed(*p, error);
    }
    return change(error);
  }

 private:
  // Locks what the run changes, so that runs at once change their files
  // one after the other and leave one run's files together: each file
  // written in place and a plain file behind a descriptor (fcntl, which
  // another process's descriptor of the same open file does not share),
  // and later each folder that a file is renamed into (flock on the
  // folder, lockFolders). Every run locks in the same order, files then
  // folders, each by device and inode, so that two never wait for each
  // other. Returns the plan that failed, or null.
  Plan* lockAll() {
    for (Plan& p : plans_) {
      if (p.way == Way::InPlace) inPlace_.push_back(&p);
    }
    struct Lock {
      dev_t device;
      ino_t inode;
      Plan* plan;
    };
    std::vector<Lock> files, folders;
    for (Plan* p : inPlace_) {
      if (!openInPlace(p, &why_)) return p;
      struct stat st;
      if (fstat(p->fd, &st) != 0) {
        why_ = errorText(errno);
        return p;
      }
      files.push_back({st.st_dev, st.st_ino, p});
    }
    for (Plan& p : plans_) {
      if (p.way == Way::Descriptor && S_ISREG(p.old.st_mode)) {
        files.push_back({p.old.st_dev, p.old.st_ino, &p});
      }
      struct stat st;
      if (p.way == Way::Replace && fstat(p.folderFd, &st) == 0) {
        folders.push_back({st.st_dev, st.st_ino, &p});
      }
    }
    const auto order = [](const Lock& a, const Lock& b) {
      return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    };
    std::sort(files.begin(), files.end(), order);
    std::sort(folders.begin(), folders.end(), order);
    for (const Lock& l : files) {
      const int fd =
          l.plan->way == Way::InPlace ? l.plan->fd : l.plan->descriptor;
      // A descriptor that cannot be locked (a file system without locks)
      // is written unlocked, as the shell would.
      std::string ignored;
      if (!lockFile(fd, l.plan->way == Way::InPlace ? &why_ : &ignored) &&
          l.plan->way == Way::InPlace) {
        return l.plan;
      }
    }
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (i == 0 || folders[i].device != folders[i - 1].device ||
          folders[i].inode != folders[i - 1].inode) {
        folderLocks_.push_back(folders[i].plan->folderFd);
      }
    }
    return nullptr;
  }

  // The folders are locked only once the output that may wait for its
  // reader has its bytes, so that a run that waits for a pipe holds up no
  // other run's renames in the same folder. Where a folder cannot be
  // locked (some network file systems), each rename still puts a whole
  // file in place.
  void lockFolders() {
    for (const int fd : folderLocks_) {
      again([&] { return flock(fd, LOCK_EX); });
    }
  }

  // The changes: the one output that cannot be taken back, the files
  // written in place, the renames and the folders' syncs. From the point
  // where nothing is left to wait for, holdOn_ lets them finish should
  // the program be killed.
  WriteStatus change(std::string* error) {
    const Plan* direct = nullptr;
    for (const Plan& p : plans_) {
      if (p.way == Way::Descriptor || p.way == Way::Direct) direct = &p;
    }
    // A pipe or a device may wait for its reader: only once it has taken
    // the bytes is there nothing left that could wait.
    const bool waits = direct != nullptr && (direct->way == Way::Direct ||
                                             !S_ISREG(direct->old.st_mode));
    if (!waits) holdOn_();
    if (direct != nullptr) {
      // A closed pipe raises SIGPIPE, which would end the program with the
      // temporaries still there: it waits until they are gone.
      sigset_t pipe, before;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      sigprocmask(SIG_BLOCK, &pipe, &before);
      const bool written = writeDirect(*direct, &why_);
      const WriteStatus status =
          written ? WriteStatus::Written : failed(*direct, error);
      sigprocmask(SIG_SETMASK, &before, nullptr);
      if (!written) return status;
      directWritten_ = direct;
    }
    if (waits) holdOn_();
    lockFolders();
    for (Plan* p : inPlace_) {
      p->reserving = false;  // from here on the space is the file's
      p->touched = true;
      if (!overwrite(p, false, &why_)) return failed(*p, error);
    }
    for (Plan& p : plans_) {
      if (p.way == Way::Replace && !p.temp.takePlace(&why_)) {
        return failed(p, error);
      }
    }
    for (Plan& p : plans_) {
      if (p.way == Way::Replace && p.files->sync(p.folderFd) != 0 &&
          errno != EINVAL) {
        why_ = errorText(errno);
        return failed(p, error);
      }
    }
    for (Plan& p : plans_) {
      if (p.way == Way::Replace) p.temp.keep();
    }
    return WriteStatus::Written;
  }

  // Takes back every step done: renames undone, old bytes written back,
  // temporaries removed, reservations given back, locks released; says
  // what failed, and what could not be taken back.
  WriteStatus failed(const Plan& at, std::string* error) {
    std::string left;
    for (auto p = plans_.rbegin(); p != plans_.rend(); ++p) {
      std::string why;
      if (p->way == Way::Replace && !p->temp.takeBack(&why)) {
        left += "; " + shown(*p) + " ist schon das neue Blatt (" + why + ")";
      }
      p->temp.discard();
      if (p->fd < 0) continue;
      if (p->touched) {
        if (!p->keptOld) {
          left += "; " + shown(*p) + " ist nur zum Teil geschrieben";
        } else if (!overwrite(&*p, true, &why)) {
          left += "; " + shown(*p) + " ließ sich nicht wiederherstellen (" +
                  why + ")";
        }
      } else {
        giveBack(&*p);
      }
      p->files->close(p->fd);
      p->fd = -1;
    }
    if (directWritten_ != nullptr) {
      left += "; " + shown(*directWritten_) +
              " hat das Neue schon erhalten, das lässt sich nicht zurücknehmen";
    }
    *error = "Fehler beim Schreiben " +
             (at.file->path == "-" ? std::string("der Ausgabe")
                                   : "von " + printableName(at.file->path)) +
             ": " + why_ + left;
    return WriteStatus::Failed;
  }

  std::vector<Plan>& plans_;
  const std::function<void()>& holdOn_;
  std::vector<Plan*> inPlace_;
  std::vector<int> folderLocks_;  // each folder once, in the order to lock
  const Plan* directWritten_ = nullptr;
  std::string why_;
};

// Plans every file, or says why they cannot be written.
WriteStatus planAll(const std::vector<OutputFile>& files, FileSystem& through,
                    std::vector<Plan>* plans, std::string* error) {
  *plans = std::vector<Plan>(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    Plan& p = (*plans)[i];
    p.files = &through;
    std::string why;
    if (!plan(files[i], &p, &why)) {
      *error = "Fehler beim Schreiben " +
               (files[i].path == "-" ? std::string("der Ausgabe")
                                     : "von " + printableName(files[i].path)) +
               ": " + why;
      return WriteStatus::Failed;
    }
  }
  *error = refusal(*plans);
  return error->empty() ? WriteStatus::Written : WriteStatus::Refused;
}

// The signals that end a program on a user's or the system's word, which
// the last steps of a write hold back until they are done.
sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
  return set;
}

// Reads all that `fd` gives until its end.
std::string readAll(int fd) {
  std::string out;
  char buffer[4096];
  for (;;) {
    const ssize_t n = again([&] { return read(fd, buffer, sizeof buffer); });
    if (n <= 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

bool OutputFile::writeTo(FileSystem& files, int fd, std::string* error) const {
  const auto write = [&files](int to, const char* data, std::size_t n) {
    return files.write(to, data, n);
  };
  return spool ? spool->copyTo(fd, error, write)
               : writeAll(fd, bytes, error, write);
}

WriteStatus checkOutputFiles(const std::vector<OutputFile>& files,
                             std::string* error) {
  std::vector<Plan> plans;
  return planAll(files, systemFiles(), &plans, error);
}

WriteStatus writeOutputFiles(const std::vector<OutputFile>& files,
                             FileSystem& through, std::string* error) {
  std::vector<Plan> plans;
  const WriteStatus planned = planAll(files, through, &plans, error);
  if (planned != WriteStatus::Written) return planned;
  const std::function<void()> nothing = [] {};
  return Writing(plans, nothing).run(error);
}

WriteStatus writeOutputFiles(const std::vector<OutputFile>& files,
                             std::string* error) {
  std::vector<Plan> plans;
  const WriteStatus planned = planAll(files, systemFiles(), &plans, error);
  if (planned != WriteStatus::Written) return planned;
  // The writing runs in a process of its own, which ends with this one
  // until the last steps begin and then finishes them whatever becomes of
  // this one: a kill -9 leaves the files as they were, or all new.
  const pid_t parent = getpid();
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    const std::function<void()> nothing = [] {};
    return Writing(plans, nothing).run(error);
  }
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    const std::function<void()> nothing = [] {};
    return Writing(plans, nothing).run(error);
  }
  if (child == 0) {
    close(report[0]);
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    if (getppid() != parent) _exit(1);
    const std::function<void()> holdOn = [] {
#ifdef __linux__
      prctl(PR_SET_PDEATHSIG, 0);
#endif
      const sigset_t ending = endingSignals();
      sigprocmask(SIG_BLOCK, &ending, nullptr);
    };
    std::string why;
    const WriteStatus status = Writing(plans, holdOn).run(&why);
    const std::string message =
        (status == WriteStatus::Written ? "W" : "F") + why;
    std::string ignored;
    writeAll(report[1], message, &ignored);
    _exit(0);
  }
  close(report[1]);
  const std::string message = readAll(report[0]);
  close(report[0]);
  int status = 0;
  again([&] { return waitpid(child, &status, 0); });
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE) {
    // The pipe that the output went to is closed: end as its writer would.
    signal(SIGPIPE, SIG_DFL);
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
    raise(SIGPIPE);
  }
  if (message.empty()) {
    *error = "Fehler beim Schreiben: der schreibende Prozess endete vorzeitig";
    return WriteStatus::Failed;
  }
  *error = message.substr(1);
  return message[0] == 'W' ? WriteStatus::Written : WriteStatus::Failed;
}

}  // namespace tangent::io
