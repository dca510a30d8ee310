// The test support's own promises that a wrong answer would hide: where
// temporary files go, that a folder which cannot be made stops the test,
// and which program a name on the PATH means.
#include "tests/run_program.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tangent::testing {
namespace {

// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

bool startsWith(const std::string& s, const std::string& prefix) {
  return s.rfind(prefix, 0) == 0;
}

TEST(TempFolderTest, IsMadeWhereTmpdirSaysOrElseInTmp) {
  TempFolder outer;
  {
    ScopedEnv tmpdir("TMPDIR", outer.path().c_str());
    TempFolder inner;
    EXPECT_TRUE(startsWith(inner.path(), outer.path() + "/")) << inner.path();
    EXPECT_TRUE(std::filesystem::is_directory(inner.path()));
    // The program's input and output pass through files in TMPDIR too; the
    // child inherits TMPDIR and sees them there while it runs.
    const RunResult ls =
        runCommand(findProgram("sh"), {"-c", "ls -A \"$TMPDIR\""});
    EXPECT_EQ(std::count(ls.out.begin(), ls.out.end(), '\n'), 4) << ls.out;
  }
  EXPECT_TRUE(outer.files().empty()) << "left behind: " << outer.files()[0];
  for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
    ScopedEnv tmpdir("TMPDIR", unset);
    TempFolder folder;
    EXPECT_TRUE(startsWith(folder.path(), "/tmp/tangent-test-"))
        << folder.path();
  }
}

TEST(TempFolderTest, ThatCannotBeMadeStopsTheTestWithTheReason) {
  TempFolder outer;
  const std::string missing = outer / "gone";
  ScopedEnv tmpdir("TMPDIR", missing.c_str());
  for (const auto& attempt :
       {std::function<void()>([] { TempFolder folder; }),
        std::function<void()>([] { runCommand(findProgram("true"), {}); })}) {
    try {
      attempt();
      ADD_FAILURE() << "no error without a folder for temporary files";
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(missing + "/tangent-test-"), std::string::npos)
          << message;
      EXPECT_NE(message.find("No such file or directory"), std::string::npos)
          << message;
    }
  }
  EXPECT_TRUE(outer.files().empty());
}

TEST(FindProgramTest, TakesTheFirstExecutableFileOnThePath) {
  TempFolder folder;
  // bin1: a folder named like the program; bin2: a file that cannot be
  // run; bin3: the program; bin4: another one after it.
  for (const char* dir : {"bin1", "bin2", "bin3", "bin4"}) {
    std::filesystem::create_directory(folder / dir);
  }
  std::filesystem::create_directory(folder / "bin1/tool");
  for (const auto& [file, mode] : {std::pair{"bin2/tool", 0644},
                                   {"bin3/tool", 0755},
                                   {"bin4/tool", 0755}}) {
    std::ofstream(folder / file) << "#!/bin/sh\n";
    chmod((folder / file).c_str(), mode);
  }
  const std::string path = folder / "bin1" + ":" + folder / "bin2" +
                           "::" + folder / "bin3" + ":" + folder / "bin4";
  ScopedEnv pathVariable("PATH", path.c_str());
  EXPECT_EQ(findProgram("tool"), folder / "bin3/tool");
  EXPECT_EQ(findProgram("no-such-tool"), "");
  ScopedEnv noPath("PATH", nullptr);
  EXPECT_EQ(findProgram("tool"), "");
}

}  // namespace
}  // namespace tangent::testing
