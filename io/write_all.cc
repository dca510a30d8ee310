/*
 * Writes a whole string to a descriptor and words failures in German. The short writeAll() hands
 * write(2) to the other one, which holds the loop: it cuts off what was accepted, repeats after a
 * signal, and on a full descriptor blocks in waitUntilReady() before trying again. Any other
 * failure ends the loop with a text, mostly from errorText().
 */
#include "io/write_all.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <string>

namespace tangent::io {

std::string errorText(int error) {
  // Ours rather than strerror(), whose English would stand in the middle of
  // a German sentence: the program sets no locale, and the system's German
  // texts need not be installed.
  switch (error) {
    case ENOSPC:
      return "kein Platz mehr auf dem Datenträger";
    case EDQUOT:
      return "das Speicherkontingent (Quota) ist erschöpft";
    case EFBIG:
      return "die Datei würde zu groß";
    case EACCES:
      return "keine Berechtigung";
    case EPERM:
      return "nicht erlaubt";
    case EROFS:
      return "das Dateisystem ist schreibgeschützt";
    case ETXTBSY:
      return "die Datei wird gerade ausgeführt";
    case EBUSY:
      return "die Datei oder das Gerät ist belegt";
    case ENOENT:
      return "Datei oder Ordner nicht gefunden";
    case ENOTDIR:
      return "ein Teil des Pfades ist kein Ordner";
    case EISDIR:
      return "das ist ein Ordner";
    case ENAMETOOLONG:
      return "der Dateiname ist zu lang";
    case ELOOP:
      return "zu viele symbolische Links hintereinander";
    case EEXIST:
      return "die Datei gibt es schon";
    case EXDEV:
      return "liegt auf einem anderen Dateisystem";
    case EIO:
      return "Ein-/Ausgabefehler des Datenträgers";
    case EPIPE:
      return "der Empfänger hat die Pipe geschlossen";
    case EBADF:
      return "nicht zum Schreiben geöffnet";
    case ENXIO:
    case ENODEV:
      return "kein solches Gerät";
    case EAGAIN:
      return "vorübergehend nicht verfügbar";
    case EINTR:
      return "durch ein Signal unterbrochen";
    case EINVAL:
      return "ungültiger Wert für diese Datei oder dieses Gerät";
    case ENOMEM:
      return "zu wenig Arbeitsspeicher";
    case EMFILE:
    case ENFILE:
      return "zu viele offene Dateien";
    case EOPNOTSUPP:
#if ENOTSUP != EOPNOTSUPP
    // Where both names have the same value, as on Linux, a second label would be a duplicate case
    // and not compile.
    case ENOTSUP:
#endif
      return "vom Dateisystem nicht unterstützt";
    case ENOLCK:
      return "die Datei lässt sich nicht sperren";
    case EDEADLK:
      return "gegenseitige Sperre mit einem anderen Programm";
    case ESTALE:
      return "die Datei im Netzwerk-Dateisystem ist nicht mehr gültig";
    case ETIMEDOUT:
      return "Zeitüberschreitung";
    case ECONNRESET:
      return "die Verbindung wurde zurückgesetzt";
    case EMLINK:
      return "zu viele Links";
  }
  return "Systemfehler Nr. " + std::to_string(error);
}

// Blocks without a time limit. An error or a hang-up counts as ready and gives true; false means
// that poll() itself failed or that `fd` is not an open descriptor (POLLNVAL).
bool waitUntilReady(int fd, short events) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int n = poll(&p, 1, -1);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // POLLHUP with POLLIN still leaves data to read; the read or write that
    // follows reports the end or the error itself.
    return (p.revents & (events | POLLHUP | POLLERR)) != 0 &&
           (p.revents & POLLNVAL) == 0;
  }
}

bool writeAll(int fd, std::string_view bytes, std::string* error) {
  return writeAll(fd, bytes, error,
                  [](int to, const char* data, std::size_t size) {
                    return ::write(to, data, size);
                  });
}

// `write` must behave as write(2): return the count taken, at most `size`, or a negative value
// with errno set. `error` must not be null, and is touched only on failure; by then part of
// `bytes` may already be out, and the caller is not told how much. Empty `bytes` succeed without a
// call.
bool writeAll(
    int fd, std::string_view bytes, std::string* error,
    const std::function<ssize_t(int, const char*, std::size_t)>& write) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // poll() may overwrite errno, and the message is to name the error of the write.
      const int saved = errno;
      // If the other end has closed, this also returns true, and the repeated write then reports
      // the actual error.
      if (waitUntilReady(fd, POLLOUT)) continue;
      *error = errorText(saved);
      return false;
    }
    // A result of 0 for a non-empty request counts as failure, since repeating it could loop
    // forever. It sets no errno, hence the fixed text.
    if (n <= 0) {
      *error = n < 0 ? errorText(errno) : "nichts geschrieben";
      return false;
    }
    // A short write is normal: if 4 of 10 bytes were taken, the next round offers the remaining 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace tangent::io
