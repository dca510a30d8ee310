#include "io/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <tuple>

namespace tangent::io {
namespace {

namespace fs = std::filesystem;

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void put(const std::string& path, const std::string& text, mode_t mode) {
  std::ofstream(path, std::ios::binary) << text;
  ASSERT_EQ(chmod(path.c_str(), mode), 0);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// A folder of the test's own, open to every user, so that a child that
// has given up root can work in it too.
class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/tangent-output-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
    dir_ = pattern;
    ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0777);
    fs::remove_all(dir_);
  }
  std::string at(const std::string& name) const { return dir_ + "/" + name; }
  // Names in the folder: a failed or finished write leaves no temporary.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      out.push_back(e.path().filename());
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::string dir_;
};

bool write(const std::string& path, const std::string& text,
           std::string* error) {
  return writeOutputFiles({{path, text}}, error) == WriteStatus::Written;
}

// Runs `body` in a child that has become the unprivileged user `nobody`
// when the test runs as root; returns the child's exit status.
int asUser(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
      _exit(99);
    }
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(OutputFileTest, NewAndPlainFilesAreReplacedWholeKeepingTheirMode) {
  std::string error;
  const mode_t mask = umask(022);
  ASSERT_TRUE(write(at("new.txt"), "neu\n", &error)) << error;
  EXPECT_EQ(contents(at("new.txt")), "neu\n");
  EXPECT_EQ(statOf(at("new.txt")).st_mode & 07777, 0644u);

  put(at("private.txt"), "alt\n", 0600);
  ASSERT_TRUE(write(at("private.txt"), "geheim\n", &error)) << error;
  EXPECT_EQ(contents(at("private.txt")), "geheim\n");
  EXPECT_EQ(statOf(at("private.txt")).st_mode & 07777, 0600u);
  umask(mask);
  EXPECT_EQ(names(), (std::vector<std::string>{"new.txt", "private.txt"}));
}

TEST_F(OutputFileTest, LinksStayLinks) {
  std::string error;
  put(at("target.txt"), "alt\n", 0640);
  ASSERT_EQ(symlink("target.txt", at("link.txt").c_str()), 0);
  ASSERT_TRUE(write(at("link.txt"), "durch den Link\n", &error)) << error;
  EXPECT_TRUE(S_ISLNK(statOf(at("link.txt")).st_mode));
  EXPECT_EQ(contents(at("target.txt")), "durch den Link\n");
  EXPECT_EQ(statOf(at("target.txt")).st_mode & 07777, 0640u);

  ASSERT_EQ(link(at("target.txt").c_str(), at("twin.txt").c_str()), 0);
  ASSERT_TRUE(write(at("twin.txt"), "beide\n", &error)) << error;
  EXPECT_EQ(statOf(at("twin.txt")).st_ino, statOf(at("target.txt")).st_ino);
  EXPECT_EQ(contents(at("target.txt")), "beide\n");

  // A dangling link is written through, as the shell does.
  ASSERT_EQ(symlink("later.txt", at("dangling.txt").c_str()), 0);
  ASSERT_TRUE(write(at("dangling.txt"), "neu\n", &error)) << error;
  EXPECT_EQ(contents(at("later.txt")), "neu\n");
  EXPECT_TRUE(S_ISLNK(statOf(at("dangling.txt")).st_mode));
}

// A name as long as the folder allows still gets its temporary beside it,
// its start cut short at a character's start, whatever its characters.
TEST_F(OutputFileTest, TheLongestNamesAreWrittenToo) {
  const long limit = pathconf(dir_.c_str(), _PC_NAME_MAX);
  ASSERT_GT(limit, 32);
  for (const std::string character : {"a", "ü", "€", "😀"}) {
    std::string name;
    while (name.size() + character.size() <= std::size_t(limit)) {
      name += character;
    }
    std::string error;
    EXPECT_TRUE(write(at(name), "inhalt", &error)) << character << error;
    EXPECT_EQ(contents(at(name)), "inhalt") << character;
    EXPECT_EQ(names(), std::vector<std::string>{name}) << character;
    fs::remove(at(name));
  }
}

// A large output comes from its spool whichever way its file is written:
// replaced, in place beside a second link, or into a pipe, where the old
// end of a longer file is cut off.
TEST_F(OutputFileTest, ASpooledOutputArrivesWholeEveryWay) {
  std::string bytes;
  for (int i = 0; bytes.size() < (std::size_t{3} << 20); ++i) {
    bytes += std::to_string(i) + "\n";
  }
  Spool spool;
  spool.write(bytes.substr(0, 1000));
  spool.write(bytes.substr(1000));
  std::string error;
  ASSERT_TRUE(spool.finish(&error)) << error;
  put(at("new.docx"), "old", 0644);
  put(at("linked.docx"), std::string(4 << 20, 'x'), 0644);
  ASSERT_EQ(link(at("linked.docx").c_str(), at("second").c_str()), 0);
  int pipe[2];
  ASSERT_EQ(::pipe(pipe), 0);
  std::string piped;
  std::thread reader([&] {
    char buffer[65536];
    for (ssize_t n; (n = read(pipe[0], buffer, sizeof buffer)) > 0;) {
      piped.append(buffer, static_cast<std::size_t>(n));
    }
  });
  const std::string descriptor = "/dev/fd/" + std::to_string(pipe[1]);
  const WriteStatus status = writeOutputFiles({{at("new.docx"), "", &spool},
                                               {at("linked.docx"), "", &spool},
                                               {descriptor, "", &spool}},
                                              &error);
  close(pipe[1]);
  reader.join();
  close(pipe[0]);
  ASSERT_EQ(status, WriteStatus::Written) << error;
  // Compared as a whole: a difference of megabytes of lines is no message.
  EXPECT_TRUE(contents(at("new.docx")) == bytes) << "replaced";
  EXPECT_TRUE(contents(at("second")) == bytes) << "written in place";
  EXPECT_TRUE(piped == bytes) << "piped";
}

TEST_F(OutputFileTest, PipesAndDevicesAreWrittenIntoNotReplaced) {
  std::string error;
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0644), 0);
  std::string received;
  std::thread reader([&] { received = contents(at("fifo")); });
  ASSERT_TRUE(write(at("fifo"), "durch die Röhre\n", &error)) << error;
  reader.join();
  EXPECT_EQ(received, "durch die Röhre\n");
  EXPECT_TRUE(S_ISFIFO(statOf(at("fifo")).st_mode));

  if (geteuid() != 0) GTEST_SKIP() << "mknod needs root";
  ASSERT_EQ(mknod(at("null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_TRUE(write(at("null"), "verschluckt\n", &error)) << error;
  EXPECT_TRUE(S_ISCHR(statOf(at("null")).st_mode));
}

TEST_F(OutputFileTest, WhatTheUserMayNotWriteIsRefusedAndLeftAsItWas) {
  put(at("readonly.txt"), "bleibt\n", 0444);
  put(at("mine.txt"), "darf\n", 0666);
  ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
  const std::string readonly = at("readonly.txt"), mine = at("mine.txt");
  // In a folder the user may not write, a file the user may write is
  // written in place; one the user may not write is refused, and a new
  // file cannot be made.
  EXPECT_EQ(asUser([&] {
              std::string error;
              if (write(readonly, "neu\n", &error)) return 1;
              if (error.find("schreibgeschützt") == std::string::npos) return 2;
              if (!write(mine, "geschrieben\n", &error)) return 3;
              if (write(mine + ".neu", "x", &error)) return 4;
              return 0;
            }),
            0);
  EXPECT_EQ(contents(at("readonly.txt")), "bleibt\n");
  EXPECT_EQ(contents(at("mine.txt")), "geschrieben\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"mine.txt", "readonly.txt"}));
}

TEST_F(OutputFileTest, SeveralFilesChangeTogetherOrNotAtAll) {
  put(at("sheet.txt"), "altes Blatt\n", 0644);
  ASSERT_EQ(mkdir(at("folder").c_str(), 0755), 0);
  std::string error;
  // The second target is a folder: the first file must stay as it was.
  EXPECT_EQ(writeOutputFiles({{at("sheet.txt"), "neues Blatt\n"},
                              {at("folder"), "Lösungen\n"}},
                             &error),
            WriteStatus::Failed);
  EXPECT_NE(error.find("folder"), std::string::npos) << error;
  EXPECT_EQ(contents(at("sheet.txt")), "altes Blatt\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"folder", "sheet.txt"}));

  ASSERT_EQ(writeOutputFiles({{at("sheet.txt"), "neues Blatt\n"},
                              {at("key.txt"), "Lösungen\n"}},
                             &error),
            WriteStatus::Written)
      << error;
  EXPECT_EQ(contents(at("sheet.txt")), "neues Blatt\n");
  EXPECT_EQ(contents(at("key.txt")), "Lösungen\n");
}

TEST_F(OutputFileTest, AMissingFolderFailsBeforeAnythingChanges) {
  std::string error;
  put(at("sheet.txt"), "alt\n", 0644);
  EXPECT_EQ(
      writeOutputFiles(
          {{at("sheet.txt"), "neu\n"}, {at("missing/key.txt"), "x"}}, &error),
      WriteStatus::Failed);
  EXPECT_EQ(contents(at("sheet.txt")), "alt\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"sheet.txt"}));
}

// The ACL as Linux stores it in system.posix_acl_access: a version, then
// entries of a tag, permissions and an id.
std::string aclValue(std::initializer_list<
                     std::tuple<std::uint16_t, std::uint16_t, std::uint32_t>>
                         entries) {
  std::string value;
  const auto add = [&](auto number) {
    value.append(reinterpret_cast<const char*>(&number), sizeof number);
  };
  add(std::uint32_t{2});
  for (const auto& [tag, permissions, id] : entries) {
    add(tag);
    add(permissions);
    add(id);
  }
  return value;
}

std::string attribute(const std::string& path, const char* name) {
  char value[256];
  const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "" : std::string(value, static_cast<std::size_t>(n));
}

// Skipped where the file system keeps no such attributes, or failed where
// every test must run.
void cannotKeepAttributes(const char* which) {
  const std::string why = std::string(
                              "the folder for temporary files "
                              "keeps no ") +
                          which + ": " + strerror(errno);
  const char* required = getenv("TANGENT_REQUIRE_ALL_TESTS");
  if (required != nullptr && std::string(required) == "1") FAIL() << why;
  GTEST_SKIP() << why;
}

TEST_F(OutputFileTest, AReplacedFileKeepsItsAclAndExtendedAttributes) {
  const std::string path = at("acl.txt");
  put(path, "alt\n", 0600);
  const std::string note = "Klasse 9b";
  if (setxattr(path.c_str(), "user.herkunft", note.data(), note.size(), 0)) {
    return cannotKeepAttributes("user attributes");
  }
  // The owner reads and writes, one more user reads, the file's group may
  // do nothing. The mode's group bits show the mask, r: a file given only
  // the mode would let the whole group read.
  const std::string acl = aclValue({{0x01, 6, ~0u},
                                    {0x02, 4, 65534},
                                    {0x04, 0, ~0u},
                                    {0x10, 4, ~0u},
                                    {0x20, 0, ~0u}});
  if (setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(),
               0)) {
    return cannotKeepAttributes("POSIX ACLs");
  }
  const ino_t inode = statOf(path).st_ino;
  std::string error;
  ASSERT_TRUE(write(path, "neu\n", &error)) << error;
  EXPECT_NE(statOf(path).st_ino, inode) << "replaced, not written in place";
  EXPECT_EQ(contents(path), "neu\n");
  EXPECT_EQ(attribute(path, "system.posix_acl_access"), acl);
  EXPECT_EQ(attribute(path, "user.herkunft"), note);
  EXPECT_EQ(statOf(path).st_mode & 07777, 0640u);
}

// The system's calls, but the n-th call of one kind fails as a full disk
// or a failing device would.
class FailingFiles : public FileSystem {
 public:
  enum Call { Open, Write, Read, Sync, Rename, Truncate, Reserve, Mode };
  FailingFiles(Call call, int n, int error)
      : call_(call), n_(n), error_(error) {}

  // Whether the failure came: the write went as far as the n-th call.
  bool failed() const { return seen_ >= n_; }

  int openAt(int folder, const std::string& name, int flags,
             mode_t mode) override {
    return fails(Open) ? -1 : FileSystem::openAt(folder, name, flags, mode);
  }
  ssize_t write(int fd, const char* data, std::size_t size) override {
    // A full disk takes part of the bytes before it refuses the rest.
    if (call_ == Write && seen_ + 1 == n_ && size > 1) {
      ++seen_;
      FileSystem::write(fd, data, size / 2);
      errno = error_;
      return -1;
    }
    return fails(Write) ? -1 : FileSystem::write(fd, data, size);
  }
  ssize_t readAt(int fd, char* data, std::size_t size, off_t at) override {
    return fails(Read) ? -1 : FileSystem::readAt(fd, data, size, at);
  }
  int sync(int fd) override { return fails(Sync) ? -1 : FileSystem::sync(fd); }
  int rename(int folder, const std::string& from, const std::string& to,
             bool exchange) override {
    return fails(Rename) ? -1 : FileSystem::rename(folder, from, to, exchange);
  }
  int truncate(int fd, off_t length) override {
    return fails(Truncate) ? -1 : FileSystem::truncate(fd, length);
  }
  int reserve(int fd, off_t length) override {
    return fails(Reserve) ? -1 : FileSystem::reserve(fd, length);
  }
  int changeMode(int fd, mode_t mode) override {
    return fails(Mode) ? -1 : FileSystem::changeMode(fd, mode);
  }

 private:
  bool fails(Call c) {
    if (c != call_ || ++seen_ != n_) return false;
    errno = error_;
    return true;
  }

  Call call_;
  int n_, error_;
  int seen_ = 0;
};

// A sheet and its key, each new, replaced or written in place, with every
// step that can fail failing in turn: each time both files are as they
// were (a failure in the middle taken back: the renames swapped back, the
// old bytes written back) and no temporary is left, or both are new.
TEST_F(OutputFileTest, AFailureAtAnyStepLeavesThePairAsItWas) {
  const struct {
    const char* name;
    bool exist, linked;
  } cases[] = {
      {"new files", false, false},
      {"replaced files", true, false},
      {"the sheet written in place", true, true},
  };
  const struct {
    FailingFiles::Call call;
    const char* name;
    int error;
  } calls[] = {
      {FailingFiles::Open, "open", EACCES},
      {FailingFiles::Write, "write", ENOSPC},
      {FailingFiles::Read, "read", EIO},
      {FailingFiles::Sync, "sync", EIO},
      {FailingFiles::Rename, "rename", EIO},
      {FailingFiles::Truncate, "truncate", EIO},
      {FailingFiles::Reserve, "reserve", ENOSPC},
      {FailingFiles::Mode, "mode", EPERM},
  };
  const std::string sheet = at("blatt.txt"), key = at("loesung.txt");
  const std::string newSheet(100000, 'n'), newKey = "neue Lösungen\n";
  for (const auto& c : cases) {
    for (const auto& call : calls) {
      int failures = 0;
      for (int n = 1;; ++n) {
        const std::string where =
            std::string(c.name) + ", " + call.name + " " + std::to_string(n);
        fs::remove_all(dir_);
        ASSERT_EQ(mkdir(dir_.c_str(), 0777), 0);
        if (c.exist) {
          put(sheet, "altes Blatt\n", 0644);
          put(key, "alte Lösungen\n", 0640);
        }
        if (c.linked) {
          ASSERT_EQ(link(sheet.c_str(), at("kopie.txt").c_str()), 0);
        }
        const std::vector<std::string> before = names();
        FailingFiles files(call.call, n, call.error);
        std::string error;
        const WriteStatus status =
            writeOutputFiles({{sheet, newSheet}, {key, newKey}}, files, &error);
        if (!files.failed()) {
          ASSERT_EQ(status, WriteStatus::Written) << where << ": " << error;
          EXPECT_EQ(contents(sheet), newSheet) << where;
          EXPECT_EQ(contents(key), newKey) << where;
          EXPECT_EQ(
              names(),
              (std::vector<std::string>(
                  c.linked
                      ? std::initializer_list<std::string>{"blatt.txt",
                                                           "kopie.txt",
                                                           "loesung.txt"}
                      : std::initializer_list<std::string>{"blatt.txt",
                                                           "loesung.txt"})))
              << where;
          break;
        }
        ++failures;
        // A file in place that cannot be read, or opened for reading, only
        // costs the way back, which then is not needed: the write goes on.
        if (status == WriteStatus::Written) {
          EXPECT_TRUE(call.call == FailingFiles::Read ||
                      (call.call == FailingFiles::Open && c.linked))
              << where;
          EXPECT_EQ(contents(sheet), newSheet) << where;
          continue;
        }
        EXPECT_EQ(status, WriteStatus::Failed) << where;
        EXPECT_EQ(error.rfind("Fehler beim Schreiben von ", 0), 0u)
            << where << ": " << error;
        EXPECT_EQ(names(), before) << where << ": a temporary left";
        if (c.exist) {
          EXPECT_EQ(contents(sheet), "altes Blatt\n") << where << ": " << error;
          EXPECT_EQ(contents(key), "alte Lösungen\n") << where << ": " << error;
          EXPECT_EQ(statOf(key).st_mode & 07777, 0640u) << where;
        }
        if (c.linked) {
          EXPECT_EQ(statOf(sheet).st_ino, statOf(at("kopie.txt")).st_ino)
              << where;
        }
        ASSERT_LT(n, 1000) << where;
      }
      // The renames of a pair that is replaced each fail in turn, the
      // second one after the first has taken its place.
      if (c.exist && !c.linked && call.call == FailingFiles::Rename) {
        EXPECT_GE(failures, 2) << c.name;
      }
    }
  }
}

// Calls through to the system, but waits after the first rename, long
// enough for another run to try all of its own meanwhile.
class SlowRenames : public FileSystem {
 public:
  int rename(int folder, const std::string& from, const std::string& to,
             bool exchange) override {
    const int result = FileSystem::rename(folder, from, to, exchange);
    if (renames_++ == 0) {
      renamed = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    return result;
  }
  std::atomic<bool> renamed{false};

 private:
  int renames_ = 0;
};

// A run that has renamed one file of its pair holds the folder until it
// has renamed the other: a second run's pair goes in after it, whole.
TEST_F(OutputFileTest, ARunsPairIsNotBrokenByAnotherRunsRenames) {
  const std::string sheet = at("blatt.txt"), key = at("loesung.txt");
  put(sheet, "alt\n", 0644);
  put(key, "alt\n", 0644);
  SlowRenames slow;
  std::string firstError, secondError;
  std::thread first([&] {
    writeOutputFiles({{sheet, "Blatt 1\n"}, {key, "Lösungen 1\n"}}, slow,
                     &firstError);
  });
  while (!slow.renamed) std::this_thread::yield();
  ASSERT_EQ(writeOutputFiles({{sheet, "Blatt 2\n"}, {key, "Lösungen 2\n"}},
                             systemFiles(), &secondError),
            WriteStatus::Written)
      << secondError;
  first.join();
  EXPECT_EQ(contents(sheet), "Blatt 2\n");
  EXPECT_EQ(contents(key), "Lösungen 2\n");
  EXPECT_EQ(names(), (std::vector<std::string>{"blatt.txt", "loesung.txt"}));
}

}  // namespace
}  // namespace tangent::io
