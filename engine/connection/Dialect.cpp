// The SQL that differs between the staging databases.
#include "engine/connection/Dialect.h"

#include "Vyk6Lib/Database.h"
#include "engine/config/EmbeddedSql.h"
#include "platform/SqlScript.h"

namespace vyk6::dialect {

// Chooses script text, settings and queries by provider, and keeps no state between calls. The
// schema functions hand out embedded scripts, or null, which EnsureTable takes as nothing to run
// on the caller's open connection. TablesFoundQuery, Adapted and UpdatedBetween only build text,
// and CommitInDoubt judges a COMMIT that has already failed.
const char* StagingSchema(Provider provider) {
  switch (provider) {
    case Provider::SQLite: return embedded::kStagingSchemaSqlite;
    case Provider::PostgreSQL: return embedded::kStagingSchemaPostgresql;
    default: return nullptr;
  }
}

// SQL Server has a script here although StagingSchema gives null for it.
const char* JournalSchema(Provider provider) {
  switch (provider) {
    case Provider::SQLite: return embedded::kJournalSqlite;
    case Provider::SqlServer: return embedded::kJournalSqlServer;
    case Provider::PostgreSQL: return embedded::kJournalPostgresql;
    default: return nullptr;
  }
}

const char* HeldSchema(Provider provider) {
  switch (provider) {
    case Provider::SQLite: return embedded::kHeldSqlite;
    case Provider::SqlServer: return embedded::kHeldSqlServer;
    case Provider::PostgreSQL: return embedded::kHeldPostgresql;
    default: return nullptr;
  }
}

Status EnsureTable(Connection& staging, const QString& probe, const char* script) {
  RecordSet rs;
  // A probe that fails for another reason than a missing table also goes on to the script, so the
  // caller then sees the error of a later statement.
  if (staging.OpenRecordSet(probe, rs, {QString()}).ok()) return Status::Ok();
  if (script) {
    for (const QString& statement : SplitSqlScript(QString::fromUtf8(script)))
      if (const Status s = staging.Execute(statement); !s.ok()) return s;
  }
  // With a null script this repeats the first question, and its error is what the caller gets.
  return staging.OpenRecordSet(probe, rs, {QString()});
}

QStringList PassSettings(Provider provider) {
  // SQLite keeps this setting per connection, not in the file, so a re-opened connection needs it
  // again.
  if (provider == Provider::SQLite) return {QStringLiteral("PRAGMA synchronous=FULL")};
  return {};
}

// 2500 keys take 3 reads at 1000 and 13 at 200; SQL Server shares the 200 with SQLite.
qsizetype PageRows(Provider provider) { return provider == Provider::PostgreSQL ? 1000 : 200; }

QString TablesFoundQuery(Provider provider, qsizetype tables) {
  QString marks;
  // Three tables give "?,?,?". The count must be at least 1, since the servers reject an empty IN
  // (). The queries lower-case the column, so the names bound must be in lower case too.
  for (qsizetype i = 0; i < tables; ++i)
    marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
  switch (provider) {
    case Provider::SQLite:
      return QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type='table' AND "
                 "lower(name) IN (") +
             marks + u')';
    case Provider::PostgreSQL:
      return QStringLiteral(
                 "SELECT table_name FROM information_schema.tables WHERE "
                 "table_schema=current_schema() AND lower(table_name) IN (") +
             marks + u')';
    default:
      return QStringLiteral(
                 "SELECT TABLE_NAME FROM INFORMATION_SCHEMA.TABLES WHERE "
                 "LOWER(TABLE_NAME) IN (") +
             marks + u')';
  }
}

QString Adapted(Provider provider, const QString& sql) {
  if (provider != Provider::PostgreSQL || !sql.contains(u'[')) return sql;
  QString out;
  out.reserve(sql.size());
  bool inText = false;
  for (qsizetype i = 0; i < sql.size(); ++i) {
    const QChar c = sql[i];
    // A doubled apostrophe inside a text flips the flag twice, so the text goes on.
    if (c == u'\'') inText = !inText;
    if (!inText && c == u'[') {
      const qsizetype close = sql.indexOf(u']', i + 1);
      // A bracket that is never closed is copied as it stands. Otherwise "[Language]='[x]'"
      // becomes "Language='[x]'".
      if (close > i) {
        out += QStringView(sql).mid(i + 1, close - i - 1);
        i = close;
        continue;
      }
    }
    out += c;
  }
  return out;
}

QString UpdatedBetween(const QDate& from, const QDate& to) {
  return QStringLiteral("UpdateDate BETWEEN '") + from.toString(QStringLiteral("yyyyMMdd")) +
         QStringLiteral("' AND '") + to.toString(QStringLiteral("yyyyMMdd")) +
         QStringLiteral(" 23:59:00'");
}

bool CommitInDoubt(const Connection& staging, const ErrorInfo& error) {
  if (!staging.IsOpen()) return true;
  if (staging.provider() != Provider::SQLite) return false;
  // SQLITE_BUSY and SQLITE_LOCKED, with their extended codes: nothing was
  // committed, and the transaction is still there to be rolled back.
  const qint32 primary = error.number & 0xff;
  // The low byte is the primary code: 517, an extended busy code, gives 517 & 255 = 5.
  return primary != 5 && primary != 6;
}

}  // namespace vyk6::dialect
