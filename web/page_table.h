// The option table, with the kinds of task as the choices of --task, and
// the file formats, as the page builds its form from them: one JSON object
// that web/assemble.cmake puts into the page, so that the form is there
// before the worker has started and says what the command's --help says.
#ifndef TANGENT_WEB_PAGE_TABLE_H_
#define TANGENT_WEB_PAGE_TABLE_H_

#include <string>

namespace tangent::web {

// {"options": [{"name", "type", "group", "label", "hint", "help",
// "fallback", "fallbackFrom", "unset", "beside", "min", "max", "choices":
// [{"value", "label"}], "decidesTasks", "negated"}, …], "formats": [{"name",
// "extension", "label", "mediaType", "binary"}, …]}, in the tables' order.
// No "<" appears in it, so that it may stand inside a script element.
std::string pageTable();

}  // namespace tangent::web

#endif  // TANGENT_WEB_PAGE_TABLE_H_
