// The program on a pseudo-terminal, answered the way a person would: each
// reply is typed only once its question is on the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

const std::string kProgram = TANGENT_PROGRAM;
const std::string kSlowSearchProgram = TANGENT_SLOW_SEARCH_PROGRAM;
const std::string kSheetProgram = TANGENT_SHEET_PROGRAM;

// The program's screen, with the terminal's carriage returns taken out.
class Screen {
 public:
  // Starts `program` with one optional argument; with `nonBlockingInput`
  // its terminal input is in non-blocking mode, as another program that
  // shares the terminal may leave it.
  explicit Screen(const std::string& program = kProgram,
                  const std::string& argument = "",
                  bool nonBlockingInput = false)
      : Screen(program,
               argument.empty() ? std::vector<std::string>{}
                                : std::vector<std::string>{argument},
               nonBlockingInput) {}
  // Starts `program` with `arguments`, where "{tty}" stands for the path of
  // the terminal it runs on.
  Screen(const std::string& program, std::vector<std::string> arguments,
         bool nonBlockingInput = false) {
    pid_ = forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      if (nonBlockingInput) fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (std::string& a : arguments) {
        if (a == "{tty}") a = ttyname(0);
        argv.push_back(a.data());
      }
      argv.push_back(nullptr);
      execv(program.c_str(), argv.data());
      _exit(127);
    }
  }
  ~Screen() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads until `text` has appeared `times` times, or for at most `ms`.
  bool waitFor(const std::string& text, int times = 1, int ms = 10000) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (count(text) < times) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) {
        return false;
      }
    }
    return true;
  }

  // True when nothing more is shown for `ms`: the program is waiting.
  bool staysQuiet(int ms = 300) {
    const std::size_t before = text_.size();
    readSome(ms);
    return text_.size() == before;
  }

  void type(const std::string& keys) {
    ASSERT_EQ(write(master_, keys.data(), keys.size()),
              static_cast<ssize_t>(keys.size()));
  }

  int count(const std::string& text) const {
    int n = 0;
    for (std::size_t at = text_.find(text); at != std::string::npos;
         at = text_.find(text, at + text.size())) {
      ++n;
    }
    return n;
  }

  // The exit status, or -1 if the program has not ended within `ms`.
  int exitStatus(int ms = 10000) {
    // Time, not turns: once the terminal has hung up, reads return at once,
    // a little before the ended program can be waited for.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (!readSome(10)) usleep(1000);
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        if (WIFSIGNALED(status)) {
          ADD_FAILURE() << "ended by signal " << WTERMSIG(status);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }

  const std::string& text() const { return text_; }

 private:
  bool readSome(int ms) {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t i = 0; i < n; ++i) {
      if (buffer[i] != '\r') text_ += buffer[i];
    }
    return true;
  }

  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
  std::string text_;
};

TEST(Terminal, EachQuestionIsShownBeforeItsReplyIsAwaited) {
  Screen screen;
  ASSERT_TRUE(screen.started());
  ASSERT_TRUE(screen.waitFor("Wollen Sie die Grenzen aendern (j/n)?\n"))
      << screen.text();
  EXPECT_TRUE(screen.staysQuiet());
  screen.type("j\n");
  ASSERT_TRUE(screen.waitFor("untere Grenze eingeben\n")) << screen.text();
  screen.type("-2\n");
  ASSERT_TRUE(screen.waitFor("obere Grenze eingeben\n")) << screen.text();
  screen.type("2\n");
  ASSERT_TRUE(screen.waitFor("Geben Sie j oder n ein\n")) << screen.text();
  screen.type("j\n");

  // Six exercises at -2..2; one Enter releases exactly one pause.
  const std::string pause =
      "Weitere Aufgabe mit Loesung: Bitte Taste druecken\n";
  for (int shown = 1; shown <= 6; ++shown) {
    ASSERT_TRUE(screen.waitFor(pause, shown)) << screen.text();
    EXPECT_TRUE(screen.staysQuiet()) << "exercise " << shown;
    EXPECT_EQ(screen.count(pause), shown);
    screen.type("\n");
  }
  ASSERT_TRUE(
      screen.waitFor("Es gibt 6 Aufgaben zum Ueben\n\n\n"
                     "Bitte Programm beenden mit ENTER\n"))
      << screen.text();
  EXPECT_TRUE(screen.staysQuiet());
  EXPECT_EQ(screen.exitStatus(100), -1) << "ended before the last Enter";
  screen.type("\n");
  EXPECT_EQ(screen.exitStatus(), 0);
}

TEST(Terminal, NonBlockingInputWaitsForTheReplies) {
  Screen screen(kProgram, "", true);
  ASSERT_TRUE(screen.started());
  ASSERT_TRUE(screen.waitFor("Wollen Sie die Grenzen aendern (j/n)?\n"));
  EXPECT_TRUE(screen.staysQuiet(500)) << screen.text();
  screen.type("n\n");
  ASSERT_TRUE(screen.waitFor("Geben Sie j oder n ein\n")) << screen.text();
  EXPECT_TRUE(screen.staysQuiet(500)) << screen.text();
  screen.type("j\n");
  ASSERT_TRUE(screen.waitFor("B(-1 | -4)\n")) << screen.text();
  EXPECT_TRUE(screen.staysQuiet()) << "went on without a key";
  EXPECT_EQ(screen.count("Weitere Aufgabe"), 1);
}

TEST(Terminal, PleaseWaitShowsWhileTheSearchLooks) {
  char dir[] = "/tmp/tangent-slow-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string release = std::string(dir) + "/go";
  {
    Screen screen(kSlowSearchProgram, release);
    ASSERT_TRUE(screen.started());
    ASSERT_TRUE(screen.waitFor("(j/n)?\n"));
    screen.type("n\n");
    ASSERT_TRUE(screen.waitFor("Geben Sie j oder n ein\n")) << screen.text();
    screen.type("j\n");
    // The search holds back until the file exists: what shows now was
    // sent before the first exercise was found.
    EXPECT_TRUE(screen.waitFor("Bitte warten ........\n")) << screen.text();
    EXPECT_EQ(screen.count("Weitere Aufgabe"), 0);
    std::fclose(std::fopen(release.c_str(), "w"));
    EXPECT_TRUE(screen.waitFor("Weitere Aufgabe")) << screen.text();
  }
  unlink(release.c_str());
  rmdir(dir);
}

// An office document's bytes would only garble the terminal: the command
// refuses them there, however the terminal is named, and says how to get
// the file; nothing else is written either.
TEST(Terminal, AnOfficeDocumentIsNotWrittenToTheTerminalByAnyName) {
  char folder[] = "/tmp/tangent-terminal-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/blatt";
  const std::vector<std::vector<std::string>> names = {
      {},  // standard output
      {"-o", "/dev/stdout"},
      {"-o", "/dev/fd/1"},
      {"-o", "/proc/self/fd/1"},
      {"-o", "{tty}"},
      {"-o", "/dev/tty"},
      {"-o", "/dev/stderr"},
      {"--key-file", "/dev/tty"},
      {"--key-file", "{tty}"},
  };
  for (const char* format : {"odt", "docx"}) {
    for (std::vector<std::string> args : names) {
      const std::string where =
          std::string(format) + " " + (args.empty() ? "-" : args[1]);
      args.insert(args.begin(), std::string("--format=") + format);
      if (args.size() > 1 && args[1] == "--key-file") {
        args.insert(args.end(), {"-o", file + "." + format});
      }
      Screen screen(kSheetProgram, args);
      ASSERT_TRUE(screen.started());
      EXPECT_TRUE(screen.waitFor(std::string("-o blatt.") + format))
          << where << "\n"
          << screen.text();
      EXPECT_EQ(screen.exitStatus(), 2) << where << "\n" << screen.text();
      EXPECT_NE(screen.text().find("ist ein Terminal"), std::string::npos)
          << where << "\n"
          << screen.text();
      EXPECT_EQ(screen.text().find("PK"), std::string::npos) << where;
      EXPECT_EQ(access((file + "." + format).c_str(), F_OK), -1) << where;
    }
  }
  rmdir(folder);
}

// Text goes there as before.
TEST(Terminal, TextIsWrittenToTheTerminal) {
  Screen text(kSheetProgram, "--format=text");
  ASSERT_TRUE(text.started());
  EXPECT_TRUE(text.waitFor("Code: ")) << text.text();
  EXPECT_EQ(text.exitStatus(), 0) << text.text();
}

}  // namespace
