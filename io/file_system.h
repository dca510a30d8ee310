// The calls through which output files are made, written, synced, moved
// into place and taken back, behind one interface, so that a test can make
// any one of them fail (a full disk at the third write, a sync that
// reports an I/O error, a rename refused) and see that every file is left
// whole: as it was, or as it was meant to be. Each call returns what the
// POSIX call of its name returns, with errno set on failure. What only
// looks (stat, readlink, locks) goes to the system directly.
#ifndef TANGENT_IO_FILE_SYSTEM_H_
#define TANGENT_IO_FILE_SYSTEM_H_

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tangent::io {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // openat(): `name` within the folder open as `folder` (or AT_FDCWD).
  virtual int openAt(int folder, const std::string& name, int flags,
                     mode_t mode);
  virtual ssize_t write(int fd, const char* data, std::size_t size);
  // pread().
  virtual ssize_t readAt(int fd, char* data, std::size_t size, off_t offset);
  // fsync(), of a file or a folder.
  virtual int sync(int fd);
  // renameat() within one folder; with `exchange`, renameat2() with
  // RENAME_EXCHANGE, which swaps the two names (both must exist), and
  // fails with EINVAL where the system or the file system cannot.
  virtual int rename(int folder, const std::string& from, const std::string& to,
                     bool exchange);
  // unlinkat().
  virtual int remove(int folder, const std::string& name);
  // ftruncate().
  virtual int truncate(int fd, off_t length);
  // fallocate() with FALLOC_FL_KEEP_SIZE: the blocks for bytes 0 to
  // `length` reserved, the size unchanged; EOPNOTSUPP where it cannot.
  virtual int reserve(int fd, off_t length);
  // fchmod() and fchown().
  virtual int changeMode(int fd, mode_t mode);
  virtual int changeOwner(int fd, uid_t owner, gid_t group);
  virtual int close(int fd);
};

// The system's own calls.
FileSystem& systemFiles();

// Writes all of `bytes` to `fd` through `files`, as writeAll does.
bool writeAllThrough(FileSystem& files, int fd, const std::string& bytes,
                     std::string* error);

}  // namespace tangent::io

#endif  // TANGENT_IO_FILE_SYSTEM_H_
