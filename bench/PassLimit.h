// The limit of the pass on SQLite: a bare program on the SQLite C API and
// POSIX that does the pass's work, no more and no less (see PassLimit.cpp).
// It is handed what it takes from the engine in a job, so that it runs as
// a program of its own, without Qt (vyk6_bench_pass_limit).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench/LimitJob.h"

namespace bench {

// What the limit is handed (a LimitJob), read from the engine before the
// clock:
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

// A value of a staging row as the records read it: its type (SQLite's
// codes), its text (a number's as the engine writes it) among the row's
// bytes, and a number's value.
struct Cell {
  enum Type { kInteger = 1, kReal = 2, kText = 3, kBlob = 4, kNull = 5 };
  int type = kNull;
  int n = 0;      // the bytes of its text
  size_t at = 0;  // where its text starts in the row's bytes
  double number = 0;
};

// The text of a real as a record has it (shortest digits, decimal comma,
// scientific from 1E+15 on) into `to` (64 bytes): its length.
int RealText(double v, char* to);

// The records of one staging table, built as the engine builds them, the
// bare-C way: the template record holds the constant fields (fillers, and
// the fields that come from the settings alone) and Fill puts each row's
// fields into a copy of it, from the UTF-8 bytes of its columns straight
// into Windows-1252, with the engine's checks. Exits with 3, saying why,
// where the pass would refuse the row.
class RecordBuilder {
 public:
  // `columns`: the names of the run's SELECT columns, in order.
  RecordBuilder(const std::string& table, const std::vector<std::string>& columns,
                const LimitJob& job);
  ~RecordBuilder();
  RecordBuilder(const RecordBuilder&) = delete;
  RecordBuilder& operator=(const RecordBuilder&) = delete;
  // The template record, CR LF included.
  const std::string& Template() const;
  // `rec`: a copy of the template; `cells`: the row's, in the SELECT's order.
  void Fill(const Cell* cells, const char* bytes, char* rec) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// What tells the flat file apart from another at its path.
struct FileIdentity {
  unsigned long long device = 0, inode = 0;
  long long birth = 0, size = 0;
};

// The flat file as a pass holds it: claimed (an exclusive flock on the
// lock file beside it, marked "pass PID" and the file's identity) and open
// for appending (its folder flushed when the file is new); the claim let go
// when it goes. A marker that another writer left, or a file taken away
// while it is written, is beyond the limit: it stops.
class PassFile {
 public:
  PassFile(const std::string& folder, const std::string& name);
  ~PassFile();
  PassFile(const PassFile&) = delete;
  PassFile& operator=(const PassFile&) = delete;
  const std::string& path() const { return path_; }
  // Whether the path still names the file written (lstat).
  bool Named() const;
  // Writes a record whole with one write(), then checks the path.
  void Write(const char* bytes, size_t size) const;
  void Sync() const;              // fdatasync
  FileIdentity Identity() const;  // statx
  // The SHA-256, in hex, of the last 4,096 bytes before `length` (pread).
  std::string TailDigest(long long length) const;
  // What a killed pass wrote past `committed` cut away, when the file is
  // the one `then` names and its end still has `digest`.
  bool CutBack(const FileIdentity& then, long long committed, const std::string& digest) const;

 private:
  void Mark(const std::string& text) const;
  std::string path_;
  int lock_ = -1;
  int fd_ = -1;
  unsigned long long device_ = 0, inode_ = 0;
};

// The time as the journal keeps it: yyyyMMdd HH:mm:ss.
std::string Now();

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
