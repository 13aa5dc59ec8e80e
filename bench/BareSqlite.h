// What the limits (PassLimit.cpp, ExportLimit.cpp) hold SQLite with, the
// bare-C way: a connection and a statement that go with their scope, and
// the statements run on them, a failure stopping the limit (Fail).
#pragma once

#include <sqlite3.h>

#include <string>
#include <utility>

namespace bench {

// A connection opened with `flags` and without SQLite's connection mutex
// (one thread), with a busy timeout of 10 s; closed when it goes. A
// statement that fails on it stops the limit, saying the statement, then
// `failed` (": ", " failed: ") and SQLite's reason.
class Db {
 public:
  Db(const std::string& path, int flags, const char* failed);
  ~Db();
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;
  sqlite3* handle() const { return db_; }
  void Exec(const char* sql) const;
  // A statement that is kept (SQLITE_PREPARE_PERSISTENT).
  sqlite3_stmt* Prepare(const std::string& sql) const;
  // Steps a statement that returns no row, and resets it.
  void Run(sqlite3_stmt* st) const;
  // Closes the connection now; false when it does not close.
  bool Close();

 private:
  sqlite3* db_ = nullptr;
  const char* failed_;
};

// A statement finalized when it goes.
struct Statement {
  sqlite3_stmt* st = nullptr;
  Statement() = default;
  explicit Statement(sqlite3_stmt* s) : st(s) {}
  ~Statement() { sqlite3_finalize(st); }
  Statement(const Statement&) = delete;
  Statement& operator=(Statement&& o) noexcept {
    std::swap(st, o.st);
    return *this;
  }
  operator sqlite3_stmt*() const { return st; }  // NOLINT(google-explicit-constructor)
};

}  // namespace bench
