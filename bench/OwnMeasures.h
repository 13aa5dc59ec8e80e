// What a process measures of itself, for a benchmark's child or a limit to
// print: its peak memory and its processor time. Without Qt, for the
// limits' programs too.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace bench {

// This process's peak memory in kB since its exec (VmHWM), for a child to
// print after its rows; 0 when it cannot be read.
inline long PeakKb() {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (f == nullptr) return 0;
  long kb = 0;
  char line[256];
  while (std::fgets(line, sizeof line, f) != nullptr)
    if (std::strncmp(line, "VmHWM:", 6) == 0) kb = std::atol(line + 6);
  std::fclose(f);
  return kb;
}

// The processor time of the process so far (user and system), in seconds.
inline double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

}  // namespace bench
