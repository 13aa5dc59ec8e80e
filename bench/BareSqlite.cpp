// The limits' connections (see BareSqlite.h).
#include "bench/BareSqlite.h"

#include "bench/BareText.h"

namespace bench {

Db::Db(const std::string& path, int flags, const char* failed) : failed_(failed) {
  if (sqlite3_open_v2(path.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
    Fail("cannot open %s", path.c_str());
  sqlite3_busy_timeout(db_, 10000);
}

Db::~Db() { sqlite3_close(db_); }

void Db::Exec(const char* sql) const {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    Fail("%s%s%s", sql, failed_, sqlite3_errmsg(db_));
}

sqlite3_stmt* Db::Prepare(const std::string& sql) const {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) !=
      SQLITE_OK)
    Fail("%s%s%s", sql.c_str(), failed_, sqlite3_errmsg(db_));
  return st;
}

void Db::Run(sqlite3_stmt* st) const {
  // A row returned (SQLITE_ROW) stops the limit just as an error does.
  if (sqlite3_step(st) != SQLITE_DONE)
    Fail("%s%s%s", sqlite3_sql(st), failed_, sqlite3_errmsg(db_));
  // SQLite keeps the bound values over a reset, so the next run needs only the changed ones bound.
  sqlite3_reset(st);
}

bool Db::Close() {
  const int rc = sqlite3_close(db_);
  // The destructor still runs after this; sqlite3_close does nothing with a null pointer, so the
  // handle is not closed twice.
  db_ = nullptr;
  return rc == SQLITE_OK;
}

}  // namespace bench
