// The real programs a test checks its output with, found on the PATH, and
// what else a test needs of the machine. A test that lacks one is skipped
// and says which, unless TANGENT_REQUIRE_ALL_TESTS=1 (as in CI) makes that
// a failure, so that a green run there means every check ran.
#ifndef TANGENT_TESTS_NEED_PROGRAMS_H_
#define TANGENT_TESTS_NEED_PROGRAMS_H_

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "tests/run_program.h"

namespace tangent::testing {

// Skips the running test, saying why, or fails it where every test must
// run: for what this machine lacks or does not permit. In SetUp() that ends
// the test; in a test's body, return when IsSkipped() or HasFatalFailure().
inline void cannotRunHere(const std::string& why) {
  const char* required = std::getenv("TANGENT_REQUIRE_ALL_TESTS");
  if (required != nullptr && std::string(required) == "1") {
    FAIL() << why << " (TANGENT_REQUIRE_ALL_TESTS=1)";
  }
  GTEST_SKIP() << why;
}

// Skips the running test, or fails it where every test must run, when one
// of `names` is not on the PATH. In SetUp() that ends the test; in a test's
// body, return when IsSkipped() or HasFatalFailure().
inline void needPrograms(std::initializer_list<const char*> names) {
  std::string missing;
  int count = 0;
  for (const char* name : names) {
    if (!findProgram(name).empty()) continue;
    missing += (count++ == 0 ? "" : ", ") + std::string(name);
  }
  if (count == 0) return;
  cannotRunHere(missing + (count == 1 ? " fehlt" : " fehlen"));
}

}  // namespace tangent::testing

#endif  // TANGENT_TESTS_NEED_PROGRAMS_H_
