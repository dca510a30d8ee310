// The web page format as the page's preview and its copy for print take
// it. Both stand under the page's Content-Security-Policy, which lets no
// style in by markup: the sheet's <style> and its style attributes (a
// graph's small labels, the room to work in) come as one style sheet that
// the page adopts, each attribute renamed data-style and matched by a
// rule. The page writes a large sheet a part at a time, so the text comes
// cut: the head up to and with <main>, each part of <main> (what stands
// before the first <section>, then each section: a version's tasks, a
// version's answers), and the rest.
#ifndef TANGENT_WEB_VIEW_H_
#define TANGENT_WEB_VIEW_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tangent::web {

struct PageView {
  // The text of every <style>, then a rule for each distinct style
  // attribute, in the order they first appear.
  std::string css;
  // The page without its <style> elements, each style attribute renamed.
  std::string text;
  // Where the head ends and each part of <main> ends, in `text`; the rest
  // follows the last. Empty where the page has no <main> … </main>: then
  // all of it is one part.
  std::vector<std::size_t> cuts;
};

// The view of a page as formats/html.cc writes it. Its text escapes every
// quote and "<", so that those found here are its markup's.
PageView viewOf(std::string_view html);

// How many parts of <main> `later` begins with as `first` has them, its
// head the same: a page shown a part at a time while a fuller one of the
// same sheet was being made goes on with the fuller one's parts from
// there. 0 where the heads differ or either page has no <main>.
std::size_t partsInCommon(const PageView& first, const PageView& later);

}  // namespace tangent::web

#endif  // TANGENT_WEB_VIEW_H_
