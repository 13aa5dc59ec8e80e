// vyk6_bench_export_limit JOB TABLE BUSINESS STAGING [BATCH]: the fair limit
// of one business-to-staging run (ExportLimit.cpp) as a program of its own,
// on the SQLite C API alone, as vyk6_bench_export times it. JOB is the file
// vyk6_bench_export writes with the settings and statements; TABLE the
// staging table of the run (Account, Customer, Supplier, Carrier, Driver,
// Vehicle or Delivery); BATCH the rows of each transaction (0, the default:
// each row its own). Prints the rows written, its peak memory in kB
// (VmHWM), and the wall and CPU seconds (user and system) of the run, from
// opening the databases to closing them.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/ExportLimit.h"
#include "bench/OwnMeasures.h"

int main(int argc, char** argv) {
  const bench::LimitJob job = bench::CommandLineJob(argc, argv, 4, 5, "vyk6_bench_export_limit",
                                                    "JOB TABLE BUSINESS STAGING [BATCH]");
  const int batch = argc == 6 ? std::atoi(argv[5]) : 0;
  const double cpu = bench::CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const long long rows = bench::RunExportLimit(job, argv[2], argv[3], argv[4], batch);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpuUsed = bench::CpuSeconds() - cpu;
  std::printf("%lld %ld %.6f %.6f\n", rows, bench::PeakKb(), wall, cpuUsed);
  return 0;
}
