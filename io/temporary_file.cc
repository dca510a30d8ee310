#include "io/temporary_file.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "io/utf8.h"
#include "io/write_all.h"

namespace tangent::io {
namespace {

constexpr char kMark[] = ".tangent-";
constexpr std::size_t kRandomLength = 6;
// What a temporary's name adds to NAME at most: the dot in front, the
// mark, a process number of up to ten digits, a hyphen and the random part.
constexpr std::size_t kAdded = 1 + sizeof kMark - 1 + 10 + 1 + kRandomLength;

// The start of the names of NAME's temporaries in a folder whose names may
// have up to `nameMax` bytes. NAME is cut at a character's start, so that
// a temporary left behind shows readably.
std::string prefixFor(const std::string& name, long nameMax) {
  std::size_t keep = name.size();
  const std::size_t room =
      nameMax > static_cast<long>(kAdded) ? nameMax - kAdded : 1;
  if (keep > room) {
    // The whole characters that fit, at least one byte.
    keep = 0;
    for (std::size_t next = 0; next <= room;) {
      keep = next;
      if (next == name.size()) break;
      nextCodePoint(name, next);
    }
    keep = std::max<std::size_t>(keep, 1);
  }
  std::string prefix = ".";
  prefix.append(name, 0, keep);
  return prefix.append(kMark);
}

long nameLimit(int folder) {
  errno = 0;
  const long limit = fpathconf(folder, _PC_NAME_MAX);
  // -1 without errno: no limit; the common one is still a safe length.
  return limit > 0 ? limit : NAME_MAX;
}

// Six letters and digits, different for every call: the clock, the
// process and a counter mixed (splitmix64). O_EXCL, not this, makes the
// name unique; this only makes a clash rare.
std::string randomPart() {
  static std::uint64_t counter = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  std::uint64_t x = static_cast<std::uint64_t>(now.tv_nsec) ^
                    (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                    (static_cast<std::uint64_t>(getpid()) << 40) ^
                    (++counter * 0x9E3779B97F4A7C15u);
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  x ^= x >> 31;
  static const char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string out;
  for (std::size_t i = 0; i < kRandomLength; ++i) {
    out += kLetters[x % 62];
    x /= 62;
  }
  return out;
}

// The process number in a temporary's name after its prefix, or 0 when
// the rest is not of the form PID-XXXXXX.
pid_t writerOf(const std::string& rest) {
  const std::size_t hyphen = rest.find('-');
  if (hyphen == 0 || hyphen == std::string::npos || hyphen > 10 ||
      rest.size() != hyphen + 1 + kRandomLength) {
    return 0;
  }
  std::int64_t pid = 0;
  for (std::size_t i = 0; i < hyphen; ++i) {
    if (rest[i] < '0' || rest[i] > '9') return 0;
    pid = pid * 10 + (rest[i] - '0');
  }
  for (std::size_t i = hyphen + 1; i < rest.size(); ++i) {
    const char c = rest[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                       (c >= '0' && c <= '9');
    if (!alnum) return 0;
  }
  return pid > 0 && pid <= INT32_MAX ? static_cast<pid_t>(pid) : 0;
}

// A whole-file write lock on `fd`: its holder is the live writer.
struct flock wholeFile() {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return lock;
}

// Whether process `pid` lives: it exists, and it is not a zombie that
// only waits for its parent to learn that it ended. A killed writer's
// temporary is stale at once, even where nothing reaps the writer.
bool lives(pid_t pid) {
  if (kill(pid, 0) != 0 && errno == ESRCH) return false;
#ifdef __linux__
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (std::getline(stat, line)) {
    // "PID (NAME) STATE …", where NAME may hold anything, brackets too.
    const std::size_t close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size()) {
      const char state = line[close + 2];
      return state != 'Z' && state != 'X';
    }
  }
#endif
  return true;
}

}  // namespace

TemporaryFile::~TemporaryFile() { discard(); }

bool TemporaryFile::create(FileSystem& files, int folder,
                           const std::string& name, mode_t mode,
                           std::string* error) {
  discard();
  files_ = &files;
  const std::string prefix =
      prefixFor(name, nameLimit(folder)) + std::to_string(getpid()) + "-";
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = prefix + randomPart();
    const int fd = files.openAt(
        folder, temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
        mode);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) {
      *error = errorText(errno);
      return false;
    }
    folder_ = folder;
    fd_ = fd;
    name_ = name;
    temp_ = temp;
    place_ = Place::Beside;
    // Without the lock (a file system that has none) the live process's
    // number still keeps the file from being taken for stale on this
    // machine; the lock is what guards it from other machines and from
    // other process number spaces that write into the same folder.
    struct flock lock = wholeFile();
    fcntl(fd_, F_SETLK, &lock);
    return true;
  }
  *error = errorText(EEXIST);
  return false;
}

bool TemporaryFile::takePlace(std::string* error) {
  struct stat there;
  const bool exists =
      fstatat(folder_, name_.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && files_->rename(folder_, temp_, name_, true) == 0) {
    place_ = Place::Swapped;  // the old file is under temp_ now
    return true;
  }
  // No swap where the system or the file system has none (EINVAL, ENOSYS).
  if (exists && errno != EINVAL && errno != ENOSYS) {
    *error = errorText(errno);
    return false;
  }
  if (files_->rename(folder_, temp_, name_, false) != 0) {
    *error = errorText(errno);
    return false;
  }
  place_ = exists ? Place::Replaced : Place::New;
  temp_.clear();
  return true;
}

bool TemporaryFile::takeBack(std::string* error) {
  if (place_ == Place::Swapped) {
    if (files_->rename(folder_, temp_, name_, true) != 0) {
      *error = errorText(errno);
      return false;
    }
    place_ = Place::Beside;  // the new file is under temp_ again
    return true;
  }
  if (place_ == Place::New) {
    if (files_->remove(folder_, name_) != 0) {
      *error = errorText(errno);
      return false;
    }
    place_ = Place::Beside;
    return true;
  }
  if (place_ == Place::Replaced) {
    *error =
        "die alte Datei ist schon ersetzt (dieses Dateisystem kann zwei "
        "Namen nicht in einem Schritt tauschen)";
    return false;
  }
  return true;
}

void TemporaryFile::keep() {
  if (place_ == Place::Swapped) files_->remove(folder_, temp_);
  if (place_ != Place::Beside) {
    temp_.clear();
    place_ = Place::Beside;
  }
  if (fd_ >= 0) files_->close(fd_);
  fd_ = -1;
}

void TemporaryFile::discard() {
  // A place taken and not kept: the run failed after it.
  if (place_ == Place::Swapped || place_ == Place::New) {
    std::string ignored;
    takeBack(&ignored);
  }
  // The name goes before the lock, so that no other run finds it unlocked.
  if (!temp_.empty() && place_ == Place::Beside) {
    files_->remove(folder_, temp_);
  }
  temp_.clear();
  place_ = Place::Beside;
  if (fd_ >= 0) files_->close(fd_);
  fd_ = -1;
}

void removeStaleTemporaries(int folder, const std::string& name) {
  const std::string prefix = prefixFor(name, nameLimit(folder));
  const int listing = dup(folder);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (dir == nullptr) {
    close(listing);
    return;
  }
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    const std::string found = entry->d_name;
    if (found.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t writer = writerOf(found.substr(prefix.size()));
    // Our own, or a process that lives (or one we may not signal, which
    // lives too): not stale.
    if (writer == 0 || writer == getpid() || lives(writer)) continue;
    // Opened only after the number has shown it is not ours: closing a
    // file drops every lock this process holds on it.
    const int fd = openat(folder, found.c_str(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    struct flock lock = wholeFile();
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type == F_UNLCK) {
      stale.push_back(found);
    }
    close(fd);
  }
  closedir(dir);
  for (const std::string& s : stale) unlinkat(folder, s.c_str(), 0);
}

#ifdef __linux__
namespace {

// The names of the extended attributes of `path`; false when they cannot
// be read, which is not the same as having none.
bool attributeNames(const std::string& path, std::vector<std::string>* names) {
  std::vector<char> list;
  for (;;) {
    const ssize_t size = listxattr(path.c_str(), nullptr, 0);
    if (size < 0) return errno == ENOTSUP;
    list.resize(static_cast<std::size_t>(size));
    const ssize_t n = listxattr(path.c_str(), list.data(), list.size());
    if (n < 0 && errno == ERANGE) continue;  // it grew meanwhile
    if (n < 0) return false;
    list.resize(static_cast<std::size_t>(n));
    break;
  }
  for (std::size_t i = 0; i < list.size();) {
    const std::string name(list.data() + i);
    names->push_back(name);
    i += name.size() + 1;
  }
  return true;
}

bool attributeValue(const std::string& path, const std::string& name,
                    std::vector<char>* value) {
  for (;;) {
    const ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0) return false;
    value->resize(static_cast<std::size_t>(size));
    const ssize_t n =
        getxattr(path.c_str(), name.c_str(), value->data(), value->size());
    if (n < 0 && errno == ERANGE) continue;
    if (n < 0) return false;
    value->resize(static_cast<std::size_t>(n));
    return true;
  }
}

}  // namespace

bool copyAttributes(const std::string& from, int to) {
  std::vector<std::string> names;
  if (!attributeNames(from, &names)) return false;
  bool kept = true;
  for (const std::string& name : names) {
    if (name == "security.capability" || name == "security.ima" ||
        name == "security.evm") {
      continue;
    }
    const bool decidesAccess =
        name.rfind("system.", 0) == 0 || name.rfind("security.", 0) == 0;
    std::vector<char> value;
    const bool copied =
        attributeValue(from, name, &value) &&
        fsetxattr(to, name.c_str(), value.data(), value.size(), 0) == 0;
    if (!copied && decidesAccess) kept = false;
  }
  return kept;
}
#else
// Without extended attributes there is nothing to carry over.
bool copyAttributes(const std::string&, int) { return true; }
#endif

}  // namespace tangent::io
