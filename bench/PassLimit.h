// The limit of the pass on SQLite: a bare program on the SQLite C API and
// POSIX that does the pass's work, no more and no less (see PassLimit.cpp).
// It is handed what it takes from the engine in a job, so that it runs as
// a program of its own, without Qt (vyk6_bench_pass_limit).
#pragma once

#include <map>
#include <string>

namespace bench {

// What the limit is handed, read from the engine before the clock:
// - the settings the records take, by the names of the engine's fields
//   (VkTerminal, DelTrailer, ...), texts in UTF-8, dates as yyyymmdd (empty
//   for an unset date), VkFilename the flat file's name in the folder;
// - the pass's own statements and layouts: "tables", the staging tables in
//   the pass's order separated by commas, and for each table T: "T.key",
//   its key column; "T.type", its record type; "T.select", the run's
//   SELECT with its condition (StatusFlag=0) and ORDER BY; "T.length", its
//   record's length;
// - "sql.journal" and "sql.held": the scripts that make the journal and the
//   list of held rows where they are missing.
using LimitJob = std::map<std::string, std::string>;

// One entry a line, "name=value" with the value's bytes below 0x21, '%'
// and '=' written as %XX.
bool SaveJob(const std::string& path, const LimitJob& job);
bool LoadJob(const std::string& path, LimitJob* job);

// How the limit marks a batch's rows: one UPDATE ... WHERE key IN (...)
// for the batch, or a prepared UPDATE ... WHERE key=? run for each row.
enum class Marking { kSetBased, kRowByRow };

// The pass over the staging database `folder`/staging.db (`folder` ends in
// '/') into the flat file `folder`/(VkFilename); the rows marked. Exits
// with 3, saying why, where the pass would stop or where this program does
// less than the pass (a date in a form only the long way reads, a row
// that waits behind a held row, a file taken away).
long long RunSqliteLimit(const std::string& folder, const LimitJob& job, Marking marking);

}  // namespace bench
