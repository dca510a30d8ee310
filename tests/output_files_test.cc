// The files the built worksheet command writes, from outside: two names of
// one file are refused, descriptors are written as the shell opened them,
// a failing device or pipe leaves every file as it was, a full file system
// never leaves a half file, runs at once never mix their bytes, names up
// to the limit are written and a killed run's temporary is cleared away.
// Every sheet written is compared byte for byte with the same sheet on
// standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/need_programs.h"
#include "tests/run_program.h"

namespace tangent::testing {
namespace {

const std::string kSheet = TANGENT_SHEET_PROGRAM;

RunResult sheet(std::vector<std::string> arguments,
                Output output = Output::File, bool ignoreSigpipe = false) {
  RunOptions options;
  options.arguments = std::move(arguments);
  options.output = output;
  options.ignoreSigpipe = ignoreSigpipe;
  // Long enough for any run here; a run that waits for a pipe's reader
  // by mistake must not hold up the suite for long.
  options.timeoutSeconds = 20;
  if (output == Output::PipeClosedEarly) options.closeOutputAfter = "\n";
  return runProgram(kSheet, "", options);
}

// The sheet of `arguments` as standard output gets it.
std::string onStandardOutput(const std::vector<std::string>& arguments) {
  const RunResult r = sheet(arguments);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  return r.out;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Runs `script` in sh with $1 the program and $2 the folder.
RunResult inShell(const std::string& script, const std::string& folder) {
  return runCommand("/bin/sh", {"-c", script, "sh", kSheet, folder});
}

void put(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

ino_t inodeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_ino;
}

// Every name in a folder with what it is: its inode, links, blocks, time
// of change and, for a plain file, its bytes. A run that must not touch
// anything leaves this as it was, down to a block reserved and not given
// back.
std::map<std::string, std::string> snapshot(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path();
    struct stat st {};
    lstat(path.c_str(), &st);
    std::string what = "inode " + std::to_string(st.st_ino) + ", links " +
                       std::to_string(st.st_nlink);
    if (S_ISREG(st.st_mode)) {
      what += ", blocks " + std::to_string(st.st_blocks) + ", changed " +
              std::to_string(st.st_mtim.tv_sec) + "." +
              std::to_string(st.st_mtim.tv_nsec) + ", bytes " + readFile(path);
    }
    out[entry.path().filename()] = what;
  }
  return out;
}

// What differs between two snapshots, by name; "" when nothing does.
std::string changes(const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& after) {
  // The bytes are only said to differ, not shown.
  const auto split = [](const std::string& what) {
    const std::size_t bytes = std::min(what.find(", bytes"), what.size());
    return std::make_pair(what.substr(0, bytes), what.substr(bytes));
  };
  std::string out;
  for (const auto& [name, what] : before) {
    const auto now = after.find(name);
    if (now == after.end()) {
      out += name + " is gone; ";
    } else if (now->second != what) {
      const auto [was, wasBytes] = split(what);
      const auto [is, isBytes] = split(now->second);
      out += name + " was " + was + ", is " + is +
             (wasBytes == isBytes ? "" : ", with other bytes") + "; ";
    }
  }
  for (const auto& [name, what] : after) {
    if (!before.count(name)) out += name + " is new; ";
  }
  return out;
}

// The hidden names in a folder: the temporaries a run leaves behind.
std::vector<std::string> hidden(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename();
    if (name[0] == '.') out.push_back(name);
  }
  return out;
}

class OutputFiles : public ::testing::Test {
 protected:
  std::string at(const std::string& name) const { return folder_ / name; }

  TempFolder folder_;
};

TEST_F(OutputFiles, FilesThatCannotBeWrittenTogetherAreRefusedUntouched) {
  put(at("blatt.txt"), "altes Blatt\n");
  ASSERT_EQ(symlink("blatt.txt", at("link.txt").c_str()), 0);
  ASSERT_EQ(link(at("blatt.txt").c_str(), at("zwilling.txt").c_str()), 0);
  ASSERT_EQ(symlink(".", at("hier").c_str()), 0);
  ASSERT_EQ(symlink("neu2.txt", at("vorab.txt").c_str()), 0);
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
  const struct {
    const char* what;
    std::vector<std::string> files;
    const char* why;
  } cases[] = {
      {"the same path twice",
       {"-o", at("blatt.txt"), "--key-file", at("blatt.txt")},
       "braucht eine eigene Datei"},
      {"./",
       {"-o", at("blatt.txt"), "--key-file", at("./blatt.txt")},
       "dieselbe Datei"},
      {"a symbolic link",
       {"-o", at("blatt.txt"), "--key-file", at("link.txt")},
       "dieselbe Datei"},
      {"a hard link",
       {"-o", at("zwilling.txt"), "--key-file", at("blatt.txt")},
       "dieselbe Datei"},
      {"a new file, and by a linked folder",
       {"-o", at("neu.txt"), "--key-file", at("hier/neu.txt")},
       "dieselbe Datei"},
      {"a new file, and by a dangling link",
       {"-o", at("vorab.txt"), "--key-file", at("neu2.txt")},
       "dieselbe Datei"},
      {"standard output by name",
       {"--key-file", "/dev/stdout"},
       "/dev/stdout und die Standardausgabe sind dieselbe Datei"},
      // Once standard output holds the sheet, a failing pipe would leave
      // the two apart.
      {"standard output and a pipe",
       {"--key-file", at("fifo")},
       "nicht zusammen schreiben"},
  };
  for (const auto& c : cases) {
    const auto before = snapshot(folder_.path());
    const RunResult r = sheet(with({"-n", "3", "--seed", "7"}, c.files));
    EXPECT_EQ(r.exitStatus, 2) << c.what << "\n" << r.err;
    EXPECT_EQ(r.out, "") << c.what;
    EXPECT_NE(r.err.substr(0, r.err.find('\n')).find(c.why), std::string::npos)
        << c.what << "\n"
        << r.err;
    EXPECT_EQ(changes(before, snapshot(folder_.path())), "") << c.what;
  }
}

TEST_F(OutputFiles, DescriptorNamesAreWrittenWhereTheShellOpenedThem) {
  const std::string text = onStandardOutput({"-n", "3", "--seed", "7"});
  ASSERT_EQ(symlink("/dev/stdout", at("ausgabe").c_str()), 0);
  const struct {
    const char* path;
    const char* redirect;
  } cases[] = {
      {"/dev/stdout", ">>"},  {"/dev/fd/1", ">>"},  {"/proc/self/fd/1", ">>"},
      {"/dev/stderr", "2>>"}, {"/dev/fd/3", "3>>"}, {"\"$2/ausgabe\"", ">>"},
      {"/dev/stdout", ">"},
  };
  for (const auto& c : cases) {
    const std::string log = at("log.txt");
    put(log, "alte Zeile\n");
    const ino_t inode = inodeOf(log);
    const std::string how = std::string(c.path) + " " + c.redirect;
    const RunResult r =
        inShell(std::string("\"$1\" -n 3 --seed 7 -o ") + c.path + " " +
                    c.redirect + " \"$2/log.txt\"",
                folder_.path());
    EXPECT_EQ(r.exitStatus, 0) << how << "\n" << r.err;
    const bool appended =
        std::string(c.redirect).find(">>") != std::string::npos;
    EXPECT_TRUE(readFile(log) == (appended ? "alte Zeile\n" : "") + text)
        << how << ":\n"
        << readFile(log).substr(0, 200);
    EXPECT_EQ(inodeOf(log), inode) << how;
    EXPECT_EQ(hidden(folder_.path()), std::vector<std::string>{}) << how;
  }
}

TEST_F(OutputFiles, AFailingDeviceOrPipeLeavesEveryFileAsItWas) {
  put(at("key.txt"), "alte Lösungen\n");
  put(at("zwilling.txt"), "alte Lösungen\n");
  ASSERT_EQ(link(at("zwilling.txt").c_str(), at("zweiter.txt").c_str()), 0);
  // Far more than a pipe holds, so that a reader that leaves early is
  // noticed while the sheet is written.
  const std::vector<std::string> big = {
      "-n",      "100", "--versions", "20", "--repeat-shapes", "--lower", "-10",
      "--upper", "10",  "--seed",     "5"};
  const struct {
    const char* what;
    std::vector<std::string> files;
    Output output;
    const char* why;  // "" for an end by SIGPIPE
    bool ignoreSigpipe = false;
  } cases[] = {
      {"-o /dev/full",
       {"-o", "/dev/full", "--key-file", at("key.txt")},
       Output::File,
       "kein Platz mehr auf dem Datenträger"},
      {"-o /dev/full, the key file linked",
       {"-o", "/dev/full", "--key-file", at("zwilling.txt")},
       Output::File,
       "kein Platz mehr auf dem Datenträger"},
      {"standard output /dev/full",
       {"--key-file", at("key.txt")},
       Output::DevFull,
       "Fehler beim Schreiben der Ausgabe: kein Platz mehr"},
      {"standard output /dev/full, the key file linked",
       {"--key-file", at("zwilling.txt")},
       Output::DevFull,
       "kein Platz mehr auf dem Datenträger"},
      {"standard output a pipe closed early",
       {"--key-file", at("key.txt")},
       Output::PipeClosedEarly,
       ""},
      {"standard output a pipe closed early, the key file linked",
       {"--key-file", at("zwilling.txt")},
       Output::PipeClosedEarly,
       ""},
      {"standard output a pipe closed early, SIGPIPE ignored",
       {"--key-file", at("zwilling.txt")},
       Output::PipeClosedEarly,
       "Fehler beim Schreiben der Ausgabe: der Empfänger hat die Pipe "
       "geschlossen",
       true},
  };
  for (const auto& c : cases) {
    const auto before = snapshot(folder_.path());
    const RunResult r = sheet(with(big, c.files), c.output, c.ignoreSigpipe);
    if (*c.why == '\0') {
      EXPECT_EQ(r.signal, SIGPIPE) << c.what << "\n" << r.err;
    } else {
      EXPECT_EQ(r.exitStatus, 1) << c.what;
      EXPECT_NE(r.err.find(c.why), std::string::npos) << c.what << "\n"
                                                      << r.err;
    }
    EXPECT_EQ(changes(before, snapshot(folder_.path())), "") << c.what;
  }
}

// A tmpfs of its own, mounted in `folder` for as long as the object lives,
// to be filled up without filling the machine's disk.
class SmallFileSystem {
 public:
  SmallFileSystem(const std::string& folder, const std::string& size)
      : folder_(folder) {
    mkdir(folder.c_str(), 0755);
    mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                     ("size=" + size).c_str()) == 0;
    if (!mounted_) error_ = std::strerror(errno);
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }
  unsigned long freePages() const {
    struct statvfs fs {};
    statvfs(folder_.c_str(), &fs);
    return fs.f_bavail;
  }
  // Fills the file system until only `pages` pages are free.
  void fillUntilFree(unsigned long pages) const {
    struct statvfs fs {};
    ASSERT_EQ(statvfs(folder_.c_str(), &fs), 0);
    ASSERT_GT(fs.f_bavail, pages);
    put(folder_ + "/füllung",
        std::string((fs.f_bavail - pages) * fs.f_frsize, 'F'));
    ASSERT_EQ(freePages(), pages);
  }

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string error_;
};

TEST_F(OutputFiles, AFullFileSystemNeverLeavesAHalfFile) {
  // 79 pages of 4 KiB the old sheet, 131 the new one: 52 more in place.
  const std::string old =
      onStandardOutput({"-n", "60", "-f", "html", "--seed", "5"});
  const std::vector<std::string> args = {"-n",   "100",    "-f",
                                         "html", "--seed", "5"};
  const std::string text = onStandardOutput(args);
  const struct {
    const char* what;
    long freePages;  // -1: not filled
    bool plainWritten, linkedWritten;
  } cases[] = {
      {"too full for the growth", 20, false, false},
      // A plain file is replaced by a whole new copy; a linked one is
      // written over and needs only its growth.
      {"room for the growth, not for a copy", 90, false, true},
      {"room enough", -1, true, true},
  };
  for (const auto& c : cases) {
    SmallFileSystem fs(at("klein"), "2m");
    if (!fs.mounted()) {
      cannotRunHere("no tmpfs of the test's own can be mounted here: " +
                    fs.error());
      return;
    }
    const std::string mnt = at("klein");
    put(mnt + "/blatt.html", old);
    put(mnt + "/zwilling.html", old);
    ASSERT_EQ(
        link((mnt + "/zwilling.html").c_str(), (mnt + "/zweiter.html").c_str()),
        0);
    if (c.freePages >= 0) {
      ASSERT_NO_FATAL_FAILURE(fs.fillUntilFree(c.freePages));
    }
    const struct {
      const char* name;
      bool written;
    } files[] = {{"blatt.html", c.plainWritten},
                 {"zwilling.html", c.linkedWritten}};
    for (const auto& f : files) {
      const std::string path = mnt + "/" + f.name;
      const std::string how = std::string(c.what) + ", " + f.name;
      const auto before = snapshot(mnt);
      const unsigned long freeBefore = fs.freePages();
      const RunResult r = sheet(with(args, {"-o", path}));
      if (f.written) {
        EXPECT_EQ(r.exitStatus, 0) << how << "\n" << r.err;
        EXPECT_TRUE(readFile(path) == text) << how;
        EXPECT_EQ(hidden(mnt), std::vector<std::string>{}) << how;
      } else {
        EXPECT_EQ(r.exitStatus, 1) << how;
        EXPECT_NE(r.err.find("kein Platz mehr auf dem Datenträger"),
                  std::string::npos)
            << how << "\n"
            << r.err;
        EXPECT_EQ(changes(before, snapshot(mnt)), "") << how;
        EXPECT_EQ(fs.freePages(), freeBefore) << how;
      }
    }
    EXPECT_EQ(inodeOf(mnt + "/zwilling.html"), inodeOf(mnt + "/zweiter.html"));
  }
}

TEST_F(OutputFiles, RunsAtOnceOnOneFileEachLeaveOneWholeSheet) {
  std::vector<std::string> sheets;
  for (const char* seed : {"1", "2", "3", "4"}) {
    sheets.push_back(
        onStandardOutput({"-n", "100", "-f", "html", "--seed", seed}));
  }
  put(at("blatt.html"), "alt\n");
  put(at("zwilling.html"), "alt\n");
  ASSERT_EQ(link(at("zwilling.html").c_str(), at("zweiter.html").c_str()), 0);
  for (const char* name : {"blatt.html", "zwilling.html"}) {
    for (int round = 0; round < 10; ++round) {
      const RunResult r = inShell(
          std::string("pids=; for s in 1 2 3 4; do \"$1\" -n 100 -f html "
                      "--seed $s -o \"$2/") +
              name +
              "\" & pids=\"$pids $!\"; done; status=0; "
              "for p in $pids; do wait $p || status=1; done; exit $status",
          folder_.path());
      EXPECT_EQ(r.exitStatus, 0) << name << "\n" << r.err;
      const std::string written = readFile(at(name));
      bool whole = false;
      for (const std::string& s : sheets) whole = whole || written == s;
      EXPECT_TRUE(whole) << name << ", round " << round << ": "
                         << written.size() << " bytes, none of the sheets";
      EXPECT_EQ(hidden(folder_.path()), std::vector<std::string>{}) << name;
      if (!whole || r.exitStatus != 0) break;
    }
  }
  EXPECT_EQ(inodeOf(at("zwilling.html")), inodeOf(at("zweiter.html")));
}

// The sheet and the key that a run with `seed` writes, each on its own.
struct Pair {
  std::string sheet, key;
  bool operator==(const Pair&) const = default;
};

std::vector<Pair> pairsOf(const std::vector<std::string>& args, int seeds) {
  std::vector<Pair> out;
  TempFolder folder;
  for (int seed = 1; seed <= seeds; ++seed) {
    const RunResult r =
        sheet(with(args, {"--seed", std::to_string(seed), "-o",
                          folder / "s.html", "--key-file", folder / "k.html"}));
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    out.push_back({readFile(folder / "s.html"), readFile(folder / "k.html")});
  }
  return out;
}

// Which of `pairs` the files hold, or -1 where they hold none: a sheet
// torn, or a sheet of one run beside the key of another.
int whichPair(const std::vector<Pair>& pairs, const std::string& sheetPath,
              const std::string& keyPath) {
  const Pair found{readFile(sheetPath), readFile(keyPath)};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i] == found) return static_cast<int>(i);
  }
  return -1;
}

// Twenty runs at once on one sheet and its key leave a sheet and the key
// of one run, whether the files are replaced, the sheet is written in
// place or goes to standard output.
TEST_F(OutputFiles, RunsAtOnceOnASheetAndItsKeyLeaveAMatchingPair) {
  const std::vector<std::string> args = {"-n", "60", "-f", "html"};
  const std::vector<Pair> pairs = pairsOf(args, 20);
  // Without the lock about one round in six mixes its pair.
  const struct {
    const char* name;
    const char* sheet;  // how each run names it
    bool linked;
    int rounds;
  } cases[] = {
      {"replaced", "-o \"$2/s.html\"", false, 12},
      {"the sheet in place", "-o \"$2/s.html\"", true, 4},
      {"the sheet on standard output", "> \"$2/s.html\"", false, 12},
  };
  for (const auto& c : cases) {
    for (int round = 0; round < c.rounds; ++round) {
      put(at("s.html"), "alt\n");
      put(at("k.html"), "alt\n");
      std::filesystem::remove(at("kopie.html"));
      if (c.linked) {
        ASSERT_EQ(link(at("s.html").c_str(), at("kopie.html").c_str()), 0);
      }
      const RunResult r = inShell(
          std::string("pids=; for s in $(seq 1 20); do \"$1\" -n 60 -f html "
                      "--seed $s --key-file \"$2/k.html\" ") +
              c.sheet +
              " & pids=\"$pids $!\"; done; status=0; "
              "for p in $pids; do wait $p || status=1; done; exit $status",
          folder_.path());
      EXPECT_EQ(r.exitStatus, 0) << c.name << "\n" << r.err;
      EXPECT_GE(whichPair(pairs, at("s.html"), at("k.html")), 0)
          << c.name << ", round " << round
          << ": the sheet and the key are no pair of one run";
      EXPECT_EQ(hidden(folder_.path()), std::vector<std::string>{}) << c.name;
      if (c.linked) {
        EXPECT_EQ(inodeOf(at("s.html")), inodeOf(at("kopie.html")));
      }
    }
  }
}

TEST_F(OutputFiles, NamesUpToTheLimitAreWritten) {
  const long limit = pathconf(folder_.path().c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 250);
  std::string umlauts;
  while (umlauts.size() + 2 <= static_cast<std::size_t>(limit)) umlauts += "ä";
  const std::string names[] = {
      std::string(250, 'x'), std::string(static_cast<std::size_t>(limit), 'y'),
      umlauts};
  for (const std::string& name : names) {
    // Once new, once over the file the first run left.
    for (const char* seed : {"7", "8"}) {
      const std::vector<std::string> args = {"-n", "3", "--seed", seed};
      const RunResult r = sheet(with(args, {"-o", at(name)}));
      EXPECT_EQ(r.exitStatus, 0) << name.size() << " bytes\n" << r.err;
      EXPECT_TRUE(readFile(at(name)) == onStandardOutput(args))
          << name.size() << " bytes";
    }
    EXPECT_EQ(hidden(folder_.path()), std::vector<std::string>{});
  }
}

// Starts the program with `arguments` and nothing to read or show, and
// returns its process number.
pid_t start(const std::vector<std::string>& arguments) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> argv{const_cast<char*>(kSheet.c_str())};
    for (const std::string& a : arguments) {
      argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    execv(kSheet.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Whether /proc/locks shows a process waiting for a lock on the file
// `inode` (a waiter's line has "->" before its kind of lock), or with
// `held`, holding one. (A run waits in the process that writes for it, not
// under its own number.)
bool waitsForLock(ino_t inode, bool held = false) {
  std::ifstream locks("/proc/locks");
  const std::string what = ":" + std::to_string(inode) + " ";
  for (std::string line; std::getline(locks, line);) {
    if ((held || line.find("->") != std::string::npos) &&
        line.find(what) != std::string::npos) {
      return true;
    }
  }
  return false;
}

TEST_F(OutputFiles, AFileWrittenInPlaceWaitsWhileAnotherRunHoldsIt) {
  const std::string path = at("zwilling.txt");
  put(path, "alt\n");
  ASSERT_EQ(link(path.c_str(), at("zweiter.txt").c_str()), 0);
  // The test holds the lock a run holds while it writes the file. The
  // descriptor stays open to the end: closing any descriptor of the file
  // would give the lock up.
  const int held = open(path.c_str(), O_RDWR);
  ASSERT_GE(held, 0);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  ASSERT_EQ(fcntl(held, F_SETLK, &lock), 0) << std::strerror(errno);

  const std::vector<std::string> args = {"-n", "3", "--seed", "7"};
  const pid_t run = start(with(args, {"-o", path}));
  ASSERT_GT(run, 0);
  const auto waited = std::chrono::steady_clock::now();
  while (!waitsForLock(inodeOf(path)) &&
         std::chrono::steady_clock::now() - waited < std::chrono::seconds(20)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(waitsForLock(inodeOf(path)));
  char old[16];
  EXPECT_EQ(pread(held, old, sizeof old, 0), 4);
  EXPECT_EQ(std::string(old, 4), "alt\n");

  close(held);
  int status = 0;
  waitpid(run, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(readFile(path) == onStandardOutput(args));
  EXPECT_EQ(inodeOf(path), inodeOf(at("zweiter.txt")));
}

TEST_F(OutputFiles, AKilledRunsTemporaryIsRemovedAndALiveOneKept) {
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
  for (const std::string& name :
       {std::string("blatt.txt"), std::string(250, 'x')}) {
    // The key file is a pipe without a reader: the run waits there with the
    // sheet's temporary written, as a run does while it syncs.
    const pid_t writer = start(
        {"-n", "3", "--seed", "1", "-o", at(name), "--key-file", at("fifo")});
    ASSERT_GT(writer, 0);
    const auto waited = std::chrono::steady_clock::now();
    while (hidden(folder_.path()).empty() &&
           std::chrono::steady_clock::now() - waited <
               std::chrono::seconds(20)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::vector<std::string> temporary = hidden(folder_.path());
    EXPECT_EQ(temporary.size(), 1u) << name.size() << " bytes";

    // Another run meanwhile leaves the live one's temporary alone.
    const std::vector<std::string> second = {"-n", "3", "--seed", "2"};
    RunResult r = sheet(with(second, {"-o", at(name)}));
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(readFile(at(name)) == onStandardOutput(second));
    EXPECT_EQ(hidden(folder_.path()), temporary) << name.size() << " bytes";

    kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    EXPECT_EQ(hidden(folder_.path()), temporary) << "left by the killed run";
    const std::vector<std::string> third = {"-n", "3", "--seed", "3"};
    r = sheet(with(third, {"-o", at(name)}));
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(readFile(at(name)) == onStandardOutput(third));
    EXPECT_EQ(hidden(folder_.path()), std::vector<std::string>{})
        << name.size() << " bytes";
  }
}

// Waits until every process the test started, and every one left to it
// (it is their subreaper), has ended.
void reapAll() {
  for (;;) {
    const pid_t pid = waitpid(-1, nullptr, 0);
    if (pid < 0 && errno == EINTR) continue;
    if (pid < 0) return;
  }
}

// Puts `bytes` into the file at `path` as they are, keeping its inode and
// links.
void rewrite(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// kill -9 at any moment of a run that writes a sheet and its key, one or
// both in place (their other links kept), leaves the old pair or the new
// one: never a sheet half written, never one run's sheet with another's
// key. Half the kills come at random over the whole run, half just after
// the run has begun to write its files.
TEST_F(OutputFiles, AKillAtAnyMomentLeavesTheOldPairOrTheNew) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  const std::vector<std::string> args = {"-n", "400", "-f", "html"};
  const std::vector<Pair> pairs = pairsOf(args, 2);
  const Pair& old = pairs[0];
  const std::string sheetPath = at("s.html"), keyPath = at("k.html");
  // How long a whole run takes; the kills at random reach a little past it.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(sheet(with(args, {"--seed", "2", "-o", at("probe.html"),
                              "--key-file", at("probe-key.html")}))
                .exitStatus,
            0);
  const auto whole = (std::chrono::steady_clock::now() - started) * 5 / 4;
  std::filesystem::remove(at("probe.html"));
  std::filesystem::remove(at("probe-key.html"));
  std::mt19937 random(5);
  for (const bool keyInPlace : {false, true}) {
    int seen[2] = {0, 0};
    for (int kill = 0; kill < 40; ++kill) {
      const std::string where = std::string(keyInPlace ? "both" : "the sheet") +
                                " in place, kill " + std::to_string(kill);
      for (const auto& [path, bytes] :
           {std::pair{sheetPath, old.sheet}, std::pair{keyPath, old.key}}) {
        rewrite(path, bytes);
      }
      for (const auto& [path, twin] : {std::pair{sheetPath, at("s2.html")},
                                       std::pair{keyPath, at("k2.html")}}) {
        if (path == keyPath && !keyInPlace) continue;
        if (!std::filesystem::exists(twin)) {
          ASSERT_EQ(link(path.c_str(), twin.c_str()), 0);
        }
      }
      const pid_t run = start(
          with(args, {"--seed", "2", "-o", sheetPath, "--key-file", keyPath}));
      ASSERT_GT(run, 0);
      if (kill % 2 == 0) {
        std::this_thread::sleep_for(
            std::uniform_int_distribution<long>(
                0, std::chrono::duration_cast<std::chrono::microseconds>(whole)
                       .count())(random) *
            std::chrono::microseconds(1));
      } else {
        // The sheet's lock shows that the run is about to change it.
        const ino_t inode = inodeOf(sheetPath);
        const auto waited = std::chrono::steady_clock::now();
        while (!waitsForLock(inode, true) &&
               std::chrono::steady_clock::now() - waited < whole * 4) {
          std::this_thread::yield();
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<int>(0, 5000)(random)));
      }
      ::kill(run, SIGKILL);
      reapAll();
      const int which = whichPair(pairs, sheetPath, keyPath);
      ASSERT_GE(which, 0) << where << ": the pair is mixed or torn";
      ++seen[which];
      EXPECT_EQ(inodeOf(sheetPath), inodeOf(at("s2.html"))) << where;
      if (keyInPlace) {
        EXPECT_EQ(inodeOf(keyPath), inodeOf(at("k2.html"))) << where;
      }
    }
    std::printf("%s in place: %d kills left the old pair, %d the new\n",
                keyInPlace ? "sheet and key" : "the sheet", seen[0], seen[1]);
  }
}

TEST_F(OutputFiles, AMessageShowsAFileNameOnOneLineAndWithoutControls) {
  const RunResult r = sheet({"-o", at("neu\nZeile\x1b[31m/blatt.txt")});
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(lines(r.err).size(), 1u) << r.err;
  EXPECT_NE(r.err.find("neu\\nZeile\\x1b[31m/blatt.txt: Datei oder Ordner "
                       "nicht gefunden"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace tangent::testing
