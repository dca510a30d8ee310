#include "io/output_file.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/write_all.h"

namespace tangent::io {
namespace {

enum class Way { Replace, InPlace, Direct };

struct Plan {
  const OutputFile* file = nullptr;
  std::string target;  // the path with every symbolic link followed
  Way way = Way::Replace;
  bool exists = false;
  struct stat old {};
  std::string temp;  // for Replace, once prepared
};

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the path that is finally written, which need
// not exist yet (a dangling link is written through, as the shell does).
bool followLinks(const std::string& path, std::string* target,
                 std::string* error) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = p;
      return true;
    }
    char buffer[PATH_MAX];
    const ssize_t n = readlink(p.c_str(), buffer, sizeof buffer - 1);
    if (n < 0) {
      *error = errorText(errno);
      return false;
    }
    const std::string link(buffer, static_cast<std::size_t>(n));
    p = link[0] == '/' ? link : folderOf(p) + "/" + link;
  }
  *error = errorText(ELOOP);
  return false;
}

bool mayWrite(const std::string& path, int what) {
  return faccessat(AT_FDCWD, path.c_str(), what, AT_EACCESS) == 0;
}

bool plan(const OutputFile& file, Plan* p, std::string* error) {
  p->file = &file;
  if (file.path.empty()) {
    *error = "leerer Dateiname";
    return false;
  }
  if (!followLinks(file.path, &p->target, error)) return false;
  if (stat(p->target.c_str(), &p->old) != 0) {
    if (errno != ENOENT) {
      *error = errorText(errno);
      return false;
    }
    p->way = Way::Replace;
    return true;
  }
  p->exists = true;
  if (S_ISDIR(p->old.st_mode)) {
    *error = "das ist ein Ordner";
    return false;
  }
  if (!S_ISREG(p->old.st_mode)) {
    p->way = Way::Direct;
    return true;
  }
  if (!mayWrite(p->target, W_OK)) {
    *error = "die Datei ist schreibgeschützt";
    return false;
  }
  // A new file would lose the other links, or could not be made at all,
  // or would belong to us instead of the file's owner.
  const bool keepInPlace = p->old.st_nlink > 1 ||
                           !mayWrite(folderOf(p->target), W_OK | X_OK) ||
                           (geteuid() != 0 && p->old.st_uid != geteuid());
  p->way = keepInPlace ? Way::InPlace : Way::Replace;
  return true;
}

bool syncAndClose(int fd, std::string* error) {
  bool ok = true;
  if (fsync(fd) != 0 && errno != EINVAL) {
    *error = errorText(errno);
    ok = false;
  }
  if (close(fd) != 0 && ok) {
    *error = errorText(errno);
    ok = false;
  }
  return ok;
}

// Writes the temporary file that will replace the target.
bool prepare(Plan* p, std::string* error) {
  if (p->way != Way::Replace) return true;
  const std::string& target = p->target;
  const std::size_t slash = target.rfind('/');
  const std::string base =
      slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = folderOf(target) + "/." + base + ".XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    *error = errorText(errno);
    return false;
  }
  p->temp = temp;
  mode_t mode;
  if (p->exists) {
    mode = p->old.st_mode & 07777;
  } else {
    // mkstemp makes the file private; a new file is as readable as any
    // file the user creates.
    const mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  bool ok = writeAll(fd, p->file->bytes, error);
  if (ok && p->exists && geteuid() == 0 &&
      fchown(fd, p->old.st_uid, p->old.st_gid) != 0) {
    *error = errorText(errno);
    ok = false;
  }
  // The group may differ from ours where the folder hands its own down.
  if (ok && p->exists && geteuid() != 0 &&
      fchown(fd, static_cast<uid_t>(-1), p->old.st_gid) != 0) {
    p->way = Way::InPlace;
  }
  if (ok && fchmod(fd, mode) != 0) {
    *error = errorText(errno);
    ok = false;
  }
  if (!syncAndClose(fd, error)) ok = false;
  if (!ok || p->way != Way::Replace) {
    unlink(temp.c_str());
    p->temp.clear();
  }
  return ok;
}

bool syncFolder(const std::string& folder, std::string* error) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = errorText(errno);
    return false;
  }
  return syncAndClose(fd, error);
}

bool commit(Plan& p, std::string* error) {
  if (p.way == Way::Replace) {
    const bool renamed = rename(p.temp.c_str(), p.target.c_str()) == 0;
    if (!renamed) *error = errorText(errno);
    if (!renamed) unlink(p.temp.c_str());
    p.temp.clear();
    return renamed && syncFolder(folderOf(p.target), error);
  }
  const int flags =
      O_WRONLY | O_CLOEXEC | (p.way == Way::InPlace ? O_TRUNC : 0);
  const int fd = open(p.target.c_str(), flags);
  if (fd < 0) {
    *error = errorText(errno);
    return false;
  }
  bool ok = writeAll(fd, p.file->bytes, error);
  if (p.way == Way::InPlace) return syncAndClose(fd, error) && ok;
  if (close(fd) != 0 && ok) {
    *error = errorText(errno);
    ok = false;
  }
  return ok;
}

}  // namespace

bool writeOutputFiles(const std::vector<OutputFile>& files,
                      std::string* error) {
  std::vector<Plan> plans(files.size());
  std::string why;
  std::size_t failed = files.size();
  for (std::size_t i = 0; i < files.size() && failed == files.size(); ++i) {
    if (!plan(files[i], &plans[i], &why) || !prepare(&plans[i], &why)) {
      failed = i;
    }
  }
  if (failed == files.size()) {
    // Replacements first: a rename hardly fails, and a file written in
    // place is the last that could.
    for (Way way : {Way::Replace, Way::InPlace, Way::Direct}) {
      for (std::size_t i = 0; i < plans.size(); ++i) {
        if (plans[i].way == way && failed == files.size() &&
            !commit(plans[i], &why)) {
          failed = i;
        }
      }
    }
  }
  if (failed == files.size()) return true;
  for (const Plan& p : plans) {
    if (!p.temp.empty()) unlink(p.temp.c_str());
  }
  *error = files[failed].path + ": " + why;
  return false;
}

}  // namespace tangent::io
