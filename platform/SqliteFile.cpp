/*
 * Wraps a SQLite connection and its prepared statements so that each is released by a destructor.
 * A statement object either prepares and finalizes its own sqlite3_stmt or borrows one from the
 * file's kept list, and gives it back reset. Values are bound first, left to right, then Run or
 * Next steps the statement. Errors are read from the connection, which holds just its latest
 * failure, so they must be fetched before another call on it.
 */
#include "platform/SqliteFile.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QFile>

namespace vyk6 {

SqliteFile::~SqliteFile() {
  // Statements are finalized before the connection, since sqlite3_close_v2 puts off the real close
  // while one is outstanding.
  for (const auto& k : kept_) sqlite3_finalize(k->st);
  if (db_) sqlite3_close_v2(db_);
}

SqliteFile::Kept* SqliteFile::Take(const char* sql) {
  for (const auto& k : kept_)
    if (k->sql == sql) {
      // Sharing a statement in use would let the second user rebind it or move the first one's
      // cursor.
      if (k->taken) return nullptr;
      k->taken = true;
      return k.get();
    }
  sqlite3_stmt* st = nullptr;
  // Text with nothing but blanks or comments prepares as SQLITE_OK with a null statement, hence
  // the second test.
  if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK || !st) return nullptr;
  auto k = std::make_unique<Kept>();
  k->sql = sql;
  k->st = st;
  k->taken = true;
  kept_.push_back(std::move(k));
  return kept_.back().get();
}

Status SqliteFile::ExecKept(const char* sql) {
  SqliteFileStatement st(*this, sql, SqliteFileStatement::Keep::kYes);
  return st.Run();
}

bool SqliteFile::Open(const QString& path, bool write, int busyMs) {
  const int flags = write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // SQLite usually hands back a handle even when opening fails; it stays in db_ so that Failed can
  // read the message and the destructor can close it. NOMUTEX means that threads must not use the
  // connection at the same time.
  if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, flags | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK)
    return false;
  sqlite3_busy_timeout(db_, busyMs);
  return true;
}

Status SqliteFile::Exec(const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) == SQLITE_OK) return Status::Ok();
  const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(db_));
  sqlite3_free(message);
  return Status::Error(sqlite3_extended_errcode(db_), text, source_);
}

Status SqliteFile::Failed(const QString& path) const {
  return Status::Error(
      db_ ? sqlite3_extended_errcode(db_) : SQLITE_CANTOPEN,
      QStringLiteral("%1: %2").arg(
          path, db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("cannot be opened")),
      source_);
}

Status SqliteFile::LastError() const {
  return Status::Error(sqlite3_extended_errcode(db_), QString::fromUtf8(sqlite3_errmsg(db_)),
                       source_);
}

qint64 SqliteFile::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

SqliteFileStatement::SqliteFileStatement(SqliteFile& file, const char* sql, Keep keep)
    : file_(file) {
  if (keep == Keep::kYes && file.db_) {
    kept_ = file.Take(sql);
    if (kept_) {
      st_ = kept_->st;
      return;
    }
  }
  // Reached also when the kept statement is taken; kept_ is then null, which tells the destructor
  // to finalize this one.
  if (sqlite3_prepare_v2(file.db_, sql, -1, &st_, nullptr) != SQLITE_OK) st_ = nullptr;
}

SqliteFileStatement::~SqliteFileStatement() {
  if (!kept_) {
    sqlite3_finalize(st_);
    return;
  }
  // The reset ends the execution and its locks, but leaves the bindings, which are cleared
  // separately so that no value leaks into the next use.
  sqlite3_reset(st_);
  sqlite3_clear_bindings(st_);
  kept_->taken = false;
}

SqliteFileStatement& SqliteFileStatement::Bind(const QString& v) {
  if (v.isNull()) {
    sqlite3_bind_null(st_, ++n_);
  } else {
    const QByteArray utf8 = v.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, as utf8 dies at the end of this block.
    // Parameters count from 1, hence the increment before use.
    sqlite3_bind_text(st_, ++n_, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
  }
  return *this;
}

SqliteFileStatement& SqliteFileStatement::Bind(qint64 v) {
  sqlite3_bind_int64(st_, ++n_, v);
  return *this;
}

Status SqliteFileStatement::Run() {
  if (!st_) return file_.LastError();
  const int rc = sqlite3_step(st_);
  return rc == SQLITE_DONE || rc == SQLITE_ROW ? Status::Ok() : file_.LastError();
}

bool SqliteFileStatement::Next(Status* status) {
  if (!st_) {
    *status = file_.LastError();
    return false;
  }
  const int rc = sqlite3_step(st_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) *status = file_.LastError();
  return false;
}

QString SqliteFileStatement::Text(int i) const {
  const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, i));
  // The length is asked for after the text, because sqlite3_column_text may convert the value and
  // change its byte count. NULL gives a null string, empty text an empty one.
  return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, i)) : QString();
}

qint64 SqliteFileStatement::Int(int i) const { return sqlite3_column_int64(st_, i); }

bool SqliteFileStatement::IsNull(int i) const { return sqlite3_column_type(st_, i) == SQLITE_NULL; }

}  // namespace vyk6
