// What a user can cause, as every part of the sheet says it: a value, or
// one German line that says what is wrong (an option out of range, a code
// mistyped or of another version, settings that hold too few tasks). The
// command prints the line with exit status 2, the page shows it at its
// field. Exceptions are left for what no user can cause: a mistake of the
// program itself.
#ifndef TANGENT_SHEET_RESULT_H_
#define TANGENT_SHEET_RESULT_H_

#include <string>
#include <utility>
#include <variant>

namespace tangent::sheet {

// The line that says what is wrong.
struct Failure {
  std::string message;
};

template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure)
      : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  // The value, of a result that is ok().
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  // The line, of a result that is not ok().
  const std::string& error() const { return std::get<1>(state_).message; }
  // The failure, to pass on from a result of another type.
  Failure failure() const { return std::get<1>(state_); }

 private:
  std::variant<T, Failure> state_;
};

// What a step gives that has nothing to give but may fail.
struct Done {};
using Status = Result<Done>;
inline Status done() { return Done{}; }

}  // namespace tangent::sheet

#endif  // TANGENT_SHEET_RESULT_H_
