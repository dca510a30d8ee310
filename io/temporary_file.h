// A hidden file beside an output file that takes its place by a rename, so
// that the output file changes from the old bytes to the new ones in one
// step. Its name says whose it is and for what: `.NAME.tangent-PID-XXXXXX`,
// with NAME cut short where the folder's limit on names needs it. Its
// writer holds a lock on it from its making until its rename; one whose
// writer is gone (a run killed before its rename) has neither a live
// process of that number nor a lock, and is removed before NAME is next
// written.
#ifndef TANGENT_IO_TEMPORARY_FILE_H_
#define TANGENT_IO_TEMPORARY_FILE_H_

#include <sys/types.h>

#include <string>

#include "io/file_system.h"

namespace tangent::io {

class TemporaryFile {
 public:
  TemporaryFile() = default;
  // As discard().
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Makes the file for `name` in the folder open as `folder`, through
  // `files`; the folder and `files` must outlive this object. `mode` is
  // given as to open(): the umask or the folder's default ACL apply as to
  // any new file.
  bool create(FileSystem& files, int folder, const std::string& name,
              mode_t mode, std::string* error);
  // The open file, for writing, or -1.
  int fd() const { return fd_; }
  // Moves the file to `name`. Where a file of that name is there and the
  // file system can swap two names at once, the two swap, so that the old
  // file waits under the temporary's name until keep() removes it or
  // takeBack() puts it back; else it is replaced for good.
  bool takePlace(std::string* error);
  // Puts back what takePlace() replaced: the old file by a swap, or no
  // file where there was none. False where it cannot (the old file was
  // replaced for good, or the system refused).
  bool takeBack(std::string* error);
  // Makes the place taken final: the old file, if it waited, is removed.
  void keep();
  // Leaves nothing of the file: a place taken and not kept is taken back
  // where it can be, and the file is removed.
  void discard();

 private:
  FileSystem* files_ = nullptr;
  int folder_ = -1;
  int fd_ = -1;
  std::string name_;
  std::string temp_;  // its name in the folder while it exists
  enum class Place { Beside, Swapped, New, Replaced } place_ = Place::Beside;
};

// Removes the temporary files of `name` in `folder` whose writer is gone:
// no process has the number in its name, and no process holds its lock.
// One that cannot be removed is left; it is not the next write's failure.
void removeStaleTemporaries(int folder, const std::string& name);

// Gives `to` the extended attributes of the file at `from`: its ACL, its
// security labels and the user's own attributes. False when an attribute
// that decides who may do what with the file (the system.* and security.*
// ones) could not be carried over, so that the new file could be open to
// others the old one kept out. Not carried over, as a write into the file
// would drop or renew them too: security.capability, security.ima and
// security.evm, which belong to the old contents.
bool copyAttributes(const std::string& from, int to);

}  // namespace tangent::io

#endif  // TANGENT_IO_TEMPORARY_FILE_H_
