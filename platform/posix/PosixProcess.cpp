// The processes of Process.h, on POSIX.
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Process.h"

namespace vyk6::process {

qint64 CurrentId() { return ::getpid(); }

bool Alive(qint64 pid) {
  // Signal 0 only asks whether the process is there; EPERM: it is, and
  // another user runs it.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace vyk6::process
