// Generates calculus exercises on tangents parallel to a given line, in a
// German console dialogue on standard input and output.
#include <fcntl.h>

#include <cstdio>

#include "app/console.h"
#include "app/dialogue.h"

int main() {
  // When standard output is a pipe, a larger one lets the reader take in a
  // long sheet while the program is making the rest of it. Elsewhere this
  // fails and changes nothing.
  fcntl(1, F_SETPIPE_SZ, 1 << 20);
  tangent::FileDescriptorSource input(0);
  tangent::FileDescriptorSink output(1);
  tangent::Console console(input, output);
  if (tangent::runDialogue(console)) return 0;
  std::fprintf(stderr,
               "tangent-exercises: Fehler beim Schreiben der Ausgabe: %s\n",
               console.error().c_str());
  return 1;
}
