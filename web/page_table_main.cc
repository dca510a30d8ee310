// Writes the page's table (page_table.h) to standard output; the build runs
// it under Node.js and puts what it writes into the page.
#include <cstdio>
#include <string>

#include "web/page_table.h"

int main() {
  const std::string table = tangent::web::pageTable();
  return std::fwrite(table.data(), 1, table.size(), stdout) == table.size() &&
                 std::fflush(stdout) == 0
             ? 0
             : 1;
}
