// A small SQLite file of the library's own (not one a connection string
// names): opened straight on SQLite, its statements bound and read in
// order, its errors SQLite's extended codes and messages under a source
// the caller names.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QByteArray>

#include <QString>

#include "Vyk6Lib/Status.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vyk6 {

class SqliteFile {
 public:
  // `source`: the source of the errors, as the user knows the file.
  explicit SqliteFile(QString source) : source_(std::move(source)) {}
  ~SqliteFile();
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  // Opens `path` for reading only, or for reading and writing (made when
  // missing); a statement waits up to `busyMs` for another process's write
  // lock. False on a failure, which Failed(path) words.
  bool Open(const QString& path, bool write, int busyMs);
  bool IsOpen() const { return db_ != nullptr; }
  // Runs statements that return no rows.
  Status Exec(const char* sql);
  // Runs one statement that returns no rows, prepared at its first run and
  // kept until the file closes (for those a writer runs again and again:
  // BEGIN IMMEDIATE, COMMIT).
  Status ExecKept(const char* sql);
  // The last failure, naming `path`: "PATH: SQLite's message".
  Status Failed(const QString& path) const;
  // The last failure, as SQLite words it.
  Status LastError() const;
  // The row id of the last row inserted.
  qint64 LastInsertId() const;

 private:
  friend class SqliteFileStatement;
  // A kept statement: its text, and whether a SqliteFileStatement holds it.
  struct Kept {
    QByteArray sql;
    sqlite3_stmt* st = nullptr;
    bool taken = false;
  };
  // The kept statement of `sql` (prepared now if it is not yet kept), taken;
  // null when it does not prepare, or when it is taken already (the caller
  // then prepares one of its own).
  Kept* Take(const char* sql);

  QString source_;
  sqlite3* db_ = nullptr;
  std::vector<std::unique_ptr<Kept>> kept_;
};

// A statement of a SqliteFile, its values bound in order.
class SqliteFileStatement {
 public:
  // A statement that does not prepare fails when it runs. A statement
  // `kept` is prepared once per file and kept for the next (reset and its
  // values cleared when this one ends): for those run again and again.
  enum class Keep { kNo, kYes };
  SqliteFileStatement(SqliteFile& file, const char* sql, Keep keep = Keep::kNo);
  ~SqliteFileStatement();
  SqliteFileStatement(const SqliteFileStatement&) = delete;
  SqliteFileStatement& operator=(const SqliteFileStatement&) = delete;

  // A null text binds Null.
  SqliteFileStatement& Bind(const QString& v);
  SqliteFileStatement& Bind(qint64 v);

  // Runs a statement that returns no rows.
  Status Run();
  // The next row; false at the end or on an error (*status then says it).
  bool Next(Status* status);
  QString Text(int i) const;
  qint64 Int(int i) const;
  bool IsNull(int i) const;

 private:
  SqliteFile& file_;
  sqlite3_stmt* st_ = nullptr;
  SqliteFile::Kept* kept_ = nullptr;  // st_ is this kept statement
  int n_ = 0;
};

}  // namespace vyk6
