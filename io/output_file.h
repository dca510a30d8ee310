// Files that a command writes its finished output into. A user who names
// an output file expects what the shell's `>` does: the file holds the
// output afterwards, keeps its mode, owner, links, ACL and other extended
// attributes, and a device, a pipe or an open descriptor of that name is
// written into, not replaced. Unlike `>`, a file is never left half-written
// and the outputs of one command change together or not at all.
#ifndef TANGENT_IO_OUTPUT_FILE_H_
#define TANGENT_IO_OUTPUT_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/file_system.h"
#include "io/spool.h"

namespace tangent::io {

struct OutputFile {
  std::string path;  // "-" is standard output
  std::string bytes;
  // Where given, the bytes are the spool's instead; it must outlive the
  // write.
  const Spool* spool = nullptr;
  // For bytes that a terminal would show as noise or take for commands (a
  // zip package): the reason to refuse a terminal, however it is named
  // (standard output, /dev/stdout, /dev/fd/1, /dev/pts/3, /dev/tty).
  std::string notForTerminal = {};

  std::uint64_t size() const { return spool ? spool->size() : bytes.size(); }
  // Writes the bytes to `fd` through `files`, as writeAll() does.
  bool writeTo(FileSystem& files, int fd, std::string* error) const;
};

enum class WriteStatus {
  Written,  // every file holds its bytes
  Refused,  // the files cannot be written together; nothing was touched
  Failed,   // a file could not be written; see writeOutputFiles
};

// Writes every file, each by the first way that fits what its path names
// (a symbolic link is followed, and the link stays):
//  - standard output ("-"), /dev/stdout, /dev/stderr, /dev/fd/N and
//    /proc/self/fd/N, also through a link: the descriptor that is already
//    open, as the shell opened it (`>> log` appends to log); a plain file
//    there ends where the new bytes end, unless it was opened to append;
//  - another process's descriptor, /proc/PID/fd/N: the file, pipe or
//    terminal it has open, written into (a plain file in place, below);
//  - nothing yet, or a plain file with one link in a folder we may write:
//    a hidden temporary beside it is written, given the old file's owner,
//    extended attributes (ACL included) and mode, synced, and moved into
//    its place by a swap of the two names where the file system can
//    (else a rename), and the folder is synced (see temporary_file.h);
//  - a plain file we may write but with more links, of another owner, in
//    a folder we may not write, or whose group, ACL or security label a
//    new file could not be given: written in place, so that the links and
//    the rest stay, but only once it is locked (fcntl, for the whole
//    file; a second run waits), the space for the new bytes is reserved
//    (fallocate) and its old bytes are kept (up to 256 MB, where it may be
//    read); the new bytes go over the old, and a longer old end is cut off
//    after them. Where the file system cannot reserve space, or writes
//    every change to new blocks (btrfs, ZFS), it is refused with the
//    reason rather than risked half-written;
//  - a plain file we may not write: refused, as the shell refuses it;
//  - a device, a pipe or anything else that is not a plain file: written
//    into directly, never replaced.
// Refused before anything is touched: a terminal for a file that says
// notForTerminal, two paths of one file (the same device and inode, or the
// same name in the same folder for a file still to be made, so "./a" and
// "a" and links are caught), and two outputs that cannot be taken back
// (devices, pipes, descriptors): once one of them is written, a failure of
// the other would leave the outputs apart.
// Runs at once change their files one after the other: a run locks the
// files it writes in place, a plain file behind its standard output and
// the folders it renames into, so that the files of one run stay together
// (a sheet and its key never from two runs).
// Every step that can fail comes before the first visible change: the
// temporaries are written and synced and the in-place files locked and
// reserved; then the one output that cannot be taken back is written; then
// the in-place files, then the renames. A failure up to and in that output
// (a full disk, a refused file, a full device, a closed pipe) leaves every
// file as it was: temporaries removed, reservations and the time of change
// given back. A failure after it (an I/O error, a rename refused) takes
// back what was done: the renames swapped back, the old bytes written back
// in place; what cannot be taken back is said. SIGPIPE is held back
// meanwhile, and ends the program as usual once that is done.
// The writing runs in a process of its own that ends with this one until
// the changes begin, and from then on finishes them, with SIGINT, SIGTERM,
// SIGHUP and SIGQUIT held back, even if this process is killed: so that a
// kill -9 of the program at any moment leaves its files old or new, never
// half. (A kill of that process itself, or a crash of the machine, during
// the last steps can still leave a file written in place half new, or a
// sheet new and its key old.)
// Except on Written, `error` is one German line naming the file or files,
// their control characters escaped (printableName).
WriteStatus writeOutputFiles(const std::vector<OutputFile>& files,
                             std::string* error);

// What writeOutputFiles would refuse, or fail at before it writes a byte
// (a folder that is not there, a terminal for bytes not for one), said as
// it would say it; Written where it would go on. Nothing is touched: a
// command asks this before it makes what it writes.
WriteStatus checkOutputFiles(const std::vector<OutputFile>& files,
                             std::string* error);

// As above, but every change through `files`, in this process: for tests
// that make a step fail.
WriteStatus writeOutputFiles(const std::vector<OutputFile>& files,
                             FileSystem& through, std::string* error);

}  // namespace tangent::io

#endif  // TANGENT_IO_OUTPUT_FILE_H_
