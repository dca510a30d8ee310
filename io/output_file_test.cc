#include "io/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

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

}  // namespace
}  // namespace tangent::io
