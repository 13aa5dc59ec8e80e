// vyk6_bench_pass_limit JOB FOLDER [set|rows]: the limit of the pass
// (PassLimit.cpp) as a program of its own, on the SQLite C API and POSIX
// alone, as vyk6_bench_pass times it. JOB is the file vyk6_bench_pass
// writes with the settings and statements; set (the default) marks each
// batch with one UPDATE, rows with an UPDATE per row. Prints the rows
// marked and its peak memory in kB (VmHWM).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/PassLimit.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: vyk6_bench_pass_limit JOB FOLDER [set|rows]\n");
    return 2;
  }
  bench::LimitJob job;
  if (!bench::LoadJob(argv[1], &job)) {
    std::fprintf(stderr, "vyk6_bench_pass_limit: cannot read %s\n", argv[1]);
    return 2;
  }
  std::string folder = argv[2];
  if (folder.empty() || folder.back() != '/') folder += '/';
  const bool rows = argc == 4 && std::strcmp(argv[3], "rows") == 0;
  const long long marked = bench::RunSqliteLimit(
      folder, job, rows ? bench::Marking::kRowByRow : bench::Marking::kSetBased);
  long peak = 0;
  if (FILE* f = std::fopen("/proc/self/status", "r")) {
    char line[256];
    while (std::fgets(line, sizeof line, f) != nullptr)
      if (std::strncmp(line, "VmHWM:", 6) == 0) peak = std::atol(line + 6);
    std::fclose(f);
  }
  std::printf("%lld %ld\n", marked, peak);
  return 0;
}
