// The seeds of the worksheet's fuzz target reach every option and every
// kind: a command line for each option of the table and each kind, and a
// code of each kind that this program still reads as that kind. A new
// option or kind, or a new format of the code, shows here until
// fuzz/make-sheet-seeds has written its seeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sheet/code.h"
#include "sheet/kind.h"
#include "sheet/options.h"
#include "sheet/request.h"

namespace tangent::sheet {
namespace {

const std::filesystem::path kCorpus = TANGENT_SHEET_CORPUS;
const char kRemake[] = "; fuzz/make-sheet-seeds build/sheet/tangent-sheet";

std::string seed(const std::string& name) {
  std::ifstream in(kCorpus / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The text after the title's NUL.
std::string tailOf(const std::string& input) {
  const std::size_t nul = input.find('\0', 4);
  return nul == std::string::npos ? std::string() : input.substr(nul + 1);
}

TEST(SheetCorpus, EveryOptionHasACommandLineThatNamesIt) {
  for (const Option& o : options()) {
    const std::string input = seed("option_" + std::string(o.name));
    ASSERT_FALSE(input.empty()) << "no seed for --" << o.name << kRemake;
    EXPECT_NE(tailOf(input).find(dashed(o)), std::string::npos) << o.name;
  }
}

TEST(SheetCorpus, EveryKindHasACommandLineAndACodeThatReadsAsIt) {
  for (const TaskKind* kind : taskKinds()) {
    const std::string name = kind->name();
    const std::string typed = seed("kind_" + name);
    ASSERT_FALSE(typed.empty()) << "no seed for --task " << name << kRemake;
    EXPECT_NE(tailOf(typed).find("--task=" + name), std::string::npos);

    const std::string code = tailOf(seed("code_" + name));
    const Result<SheetRequest> request = readRequest({{"--code", code}});
    ASSERT_TRUE(request.ok())
        << "the seed code_" << name << " is no code of this program ("
        << request.error() << ")" << kRemake;
    EXPECT_EQ(kindsOf(request.value().settings),
              (std::vector<const TaskKind*>{kind}))
        << "code_" << name;
  }
}

}  // namespace
}  // namespace tangent::sheet
