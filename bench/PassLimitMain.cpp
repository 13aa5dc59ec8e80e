// vyk6_bench_pass_limit JOB FOLDER [set|rows]: the limit of the pass
// (PassLimit.cpp) as a program of its own, on the SQLite C API and POSIX
// alone, as vyk6_bench_pass times it. JOB is the file vyk6_bench_pass
// writes with the settings and statements; set (the default) marks each
// batch with one UPDATE, rows with an UPDATE per row. Prints the rows
// marked and its peak memory in kB (VmHWM).
#include <cstdio>
#include <cstring>
#include <string>

#include "bench/OwnMeasures.h"
#include "bench/PassLimit.h"

int main(int argc, char** argv) {
  const bench::LimitJob job =
      bench::CommandLineJob(argc, argv, 2, 3, "vyk6_bench_pass_limit", "JOB FOLDER [set|rows]");
  std::string folder = argv[2];
  if (folder.empty() || folder.back() != '/') folder += '/';
  const bool rows = argc == 4 && std::strcmp(argv[3], "rows") == 0;
  const long long marked = bench::RunSqliteLimit(
      folder, job, rows ? bench::Marking::kRowByRow : bench::Marking::kSetBased);
  std::printf("%lld %ld\n", marked, bench::PeakKb());
  return 0;
}
