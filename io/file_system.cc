/*
 * Passes calls straight to the kernel without retrying, so a signal's EINTR or a short write
 * reaches the caller. Swapping names and reserving space depend on the platform; a build without
 * them reports failure through errno, as a refusing kernel would. Writers of whole strings go
 * through the virtual write, so an override sees their bytes too.
 */
#include "io/file_system.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "io/write_all.h"

namespace tangent::io {

int FileSystem::openAt(int folder, const std::string& name, int flags,
                       mode_t mode) {
  return ::openat(folder, name.c_str(), flags, mode);
}

ssize_t FileSystem::write(int fd, const char* data, std::size_t size) {
  return ::write(fd, data, size);
}

// Leaves the descriptor's offset alone, unlike read().
ssize_t FileSystem::readAt(int fd, char* data, std::size_t size, off_t offset) {
  return ::pread(fd, data, size, offset);
}

int FileSystem::sync(int fd) { return ::fsync(fd); }

int FileSystem::rename(int folder, const std::string& from,
                       const std::string& to, bool exchange) {
  if (!exchange) return ::renameat(folder, from.c_str(), folder, to.c_str());
#if defined(__linux__) && defined(RENAME_EXCHANGE)
  return ::renameat2(folder, from.c_str(), folder, to.c_str(), RENAME_EXCHANGE);
#else
  // The errno renameat2() gives for an unsupported exchange, so callers test one value.
  errno = EINVAL;
  return -1;
#endif
}

int FileSystem::remove(int folder, const std::string& name) {
  // Flag 0 refuses folders; AT_REMOVEDIR would be needed.
  return ::unlinkat(folder, name.c_str(), 0);
}

int FileSystem::truncate(int fd, off_t length) {
  return ::ftruncate(fd, length);
}

int FileSystem::reserve(int fd, off_t length) {
#ifdef FALLOC_FL_KEEP_SIZE
  // With a 10-byte file and length 100, fstat still reports 10 bytes.
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, length);
#else
  (void)fd;
  (void)length;
  // prepareInPlace tests for this value to explain its refusal.
  errno = EOPNOTSUPP;
  return -1;
#endif
}

int FileSystem::changeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }

int FileSystem::changeOwner(int fd, uid_t owner, gid_t group) {
  return ::fchown(fd, owner, group);
}

int FileSystem::close(int fd) { return ::close(fd); }

FileSystem& systemFiles() {
  static FileSystem files;
  return files;
}

bool writeAllThrough(FileSystem& files, int fd, const std::string& bytes,
                     std::string* error) {
  return writeAll(fd, bytes, error,
                  [&files](int to, const char* data, std::size_t size) {
                    return files.write(to, data, size);
                  });
}

}  // namespace tangent::io
