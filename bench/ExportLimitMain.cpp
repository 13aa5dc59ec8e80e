// vyk6_bench_export_limit JOB TABLE BUSINESS STAGING [BATCH]: the fair limit
// of one business-to-staging run (ExportLimit.cpp) as a program of its own,
// on the SQLite C API alone, as vyk6_bench_export times it. JOB is the file
// vyk6_bench_export writes with the settings and statements; TABLE the
// staging table of the run (Account, Customer, Supplier, Carrier, Driver,
// Vehicle or Delivery); BATCH the rows of each transaction (0, the default:
// each row its own). Prints the rows written, its peak memory in kB
// (VmHWM), and the wall and CPU seconds (user and system) of the run, from
// opening the databases to closing them.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/ExportLimit.h"

namespace {

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  const auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

long PeakKb() {
  long peak = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atol(line + 6);
    std::fclose(f);
  }
  return peak;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || argc > 6) {
    std::fprintf(stderr, "usage: vyk6_bench_export_limit JOB TABLE BUSINESS STAGING [BATCH]\n");
    return 2;
  }
  bench::LimitJob job;
  if (!bench::LoadJob(argv[1], &job)) {
    std::fprintf(stderr, "vyk6_bench_export_limit: cannot read %s\n", argv[1]);
    return 2;
  }
  const int batch = argc == 6 ? std::atoi(argv[5]) : 0;
  const double cpu = CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const long long rows = bench::RunExportLimit(job, argv[2], argv[3], argv[4], batch);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuUsed = CpuSeconds() - cpu;
  std::printf("%lld %ld %.6f %.6f\n", rows, PeakKb(), wall, cpuUsed);
  return 0;
}
