// Files that a command writes its finished output into. A user who names
// an output file expects what the shell's `>` does: the file holds the
// output afterwards, keeps its mode, owner and links, and a device or a
// pipe of that name is written into, not replaced. Unlike `>`, a plain file
// is never left half-written: a failure leaves it as it was.
#ifndef TANGENT_IO_OUTPUT_FILE_H_
#define TANGENT_IO_OUTPUT_FILE_H_

#include <string>
#include <vector>

namespace tangent::io {

struct OutputFile {
  std::string path;
  std::string bytes;
};

// Writes every file, each by the first way that fits what is at its path
// (a symbolic link is followed, and the link stays):
//  - nothing yet, or a plain file with one link in a folder we may write:
//    a temporary file in the same folder is written, synced, given the old
//    file's mode and owner, renamed into place, and the folder synced;
//  - a plain file we may write but with more links, or in a folder we may
//    not write: written in place, so that the links stay one file;
//  - a plain file we may not write: refused, as the shell refuses it;
//  - a device, a pipe or anything else that is not a plain file: written
//    into directly, never replaced.
// All files are prepared before the first is changed, so a failure while
// preparing (a full disk, a refused file) leaves every one as it was. On
// failure returns false and says, in German, which file and why.
bool writeOutputFiles(const std::vector<OutputFile>& files, std::string* error);

}  // namespace tangent::io

#endif  // TANGENT_IO_OUTPUT_FILE_H_
