// The terminal of standard input, for a secret typed without being shown.
#pragma once

#include "Vyk6Lib/Export.h"

namespace vyk6::terminal {

// Whether standard input is a terminal.
VYK6_EXPORT bool StdinIsTerminal();

// While it lives, what is typed on the terminal of standard input is not
// echoed: when standard input is a terminal whose settings can be read,
// and otherwise nothing changes. An interrupt or a termination meanwhile
// turns the echo on again before the process stops as the signal stops it.
// One at a time.
class VYK6_EXPORT EchoOff {
 public:
  EchoOff();
  ~EchoOff() { Restore(); }
  EchoOff(const EchoOff&) = delete;
  EchoOff& operator=(const EchoOff&) = delete;
  // Turns the echo on again now (and the signals back to their default).
  void Restore();

 private:
  bool active_ = false;
};

}  // namespace vyk6::terminal
