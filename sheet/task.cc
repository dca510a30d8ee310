/*
 * Turns what a task gives into named table columns and evaluates f and f′ exactly. The full column
 * list is read off the types in Givens, so a type added there brings its columns along.
 */
#include "sheet/task.h"

#include <algorithm>
#include <utility>

namespace tangent::sheet {

std::vector<GivenColumn> columnsOf(const Givens& g) {
  return std::visit(
      [](const auto& given) {
        std::vector<GivenColumn> out;
        const auto values = given.values();
        for (std::size_t i = 0; i < values.size(); ++i) {
          out.push_back({given.kColumns[i], values[i]});
        }
        return out;
      },
      g);
}

namespace {

template <std::size_t... I>
std::vector<std::string_view> columnsOfTypes(std::index_sequence<I...>) {
  std::vector<std::string_view> out;
  const auto add = [&out](const auto& names) {
    for (const std::string_view name : names) {
      // GivenSlope and GivenLine both have "slope"; it keeps its first place.
      if (std::find(out.begin(), out.end(), name) == out.end()) {
        out.push_back(name);
      }
    }
  };
  (add(std::variant_alternative_t<I, Givens>::kColumns), ...);
  return out;
}

}  // namespace

std::vector<std::string_view> givenColumns() {
  return columnsOfTypes(
      std::make_index_sequence<std::variant_size_v<Givens>>());
}

Wide valueOf(const Task& t, Wide x) {
  // Horner's scheme: 2x³ − 2x − 5 at 2 runs 4, 6, 7.
  return t.a0 + x * (t.a1 + x * (t.a2 + x * Wide{t.a3}));
}

Wide slopeOf(const Task& t, Wide x) {
  return t.a1 + x * (2 * Wide{t.a2} + 3 * x * Wide{t.a3});
}

}  // namespace tangent::sheet
