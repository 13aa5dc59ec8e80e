// What a benchmark's limit is handed from the engine before the clock: a
// job of named texts (settings, statements), written by the benchmark on
// the Qt side and read by the limit, a program of its own without Qt.
#pragma once

#include <map>
#include <string>

namespace bench {

// Each limit names its entries (see PassLimit.h and ExportLimit.h); texts
// in UTF-8.
using LimitJob = std::map<std::string, std::string>;

// One entry a line, "name=value" with the value's bytes below 0x21, '%'
// and '=' written as %XX.
bool SaveJob(const std::string& path, const LimitJob& job);
bool LoadJob(const std::string& path, LimitJob* job);

// The job of a limit's command line, from the file its first argument
// names: `name` is the program's, `usage` its arguments (JOB first), of
// which there are `least` to `most`. Exits with 2, saying why, when there
// are fewer or more, or when the file does not read.
LimitJob CommandLineJob(int argc, char** argv, int least, int most, const char* name,
                        const char* usage);

}  // namespace bench
