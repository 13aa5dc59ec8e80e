// The terminal of Terminal.h, on POSIX (termios).
#include <termios.h>
#include <unistd.h>

#include <csignal>

#include "Vyk6Lib/Terminal.h"

namespace vyk6::terminal {

namespace {

termios shownTerminal;  // the terminal's settings while a secret is typed unseen

void RestoreTerminalAndStop(int signal) {
  tcsetattr(STDIN_FILENO, TCSANOW, &shownTerminal);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

bool StdinIsTerminal() { return isatty(STDIN_FILENO); }

EchoOff::EchoOff() {
  active_ = StdinIsTerminal() && tcgetattr(STDIN_FILENO, &shownTerminal) == 0;
  if (!active_) return;
  std::signal(SIGINT, RestoreTerminalAndStop);
  std::signal(SIGTERM, RestoreTerminalAndStop);
  termios quiet = shownTerminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
}

void EchoOff::Restore() {
  if (!active_) return;
  active_ = false;
  tcsetattr(STDIN_FILENO, TCSAFLUSH, &shownTerminal);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace vyk6::terminal
