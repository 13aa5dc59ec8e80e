// What differs between the databases that hold the staging tables: the
// scripts that make the tables and the journal of the passes, the settings
// a pass gives its connection, and the queries that ask the database about
// itself. Everything else the runs say is the same SQL on every one of
// them (SQLite, SQL Server, PostgreSQL).
#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Status.h"

namespace vyk6 {
class Connection;
struct ErrorInfo;
}  // namespace vyk6

namespace vyk6::dialect {

// The script that makes the seven staging tables and the journal, for the
// databases `vyk6 init` sets up; null for the others.
const char* StagingSchema(Provider provider);

// The script that makes the journal of the passes where it is missing; null
// where the journal is looked for but never made.
const char* JournalSchema(Provider provider);
// The script that makes the table of held-back rows (sql/held_*.sql);
// nullptr for a database that has none.
const char* HeldSchema(Provider provider);

// Makes one of the passes' own tables where it is missing: `probe` (a
// statement with one "?" bound to an empty text) is asked first, so a
// table that is there needs no right to create tables; else `script` runs
// (nullptr: the database must have the table made beforehand), and the
// probe must answer.
Status EnsureTable(Connection& staging, const QString& probe, const char* script);

// The statements a pass runs on its staging connection first (SQLite: each
// commit reaches the disk before the pass goes on).
QStringList PassSettings(Provider provider);

// How many selected rows a pass reads at once, by their keys (each a bound
// value): on a server each read is a round trip and a plan, so it reads
// more at a time than from a file.
qsizetype PageRows(Provider provider);

// The query listing which of `tables` the database already has, in the
// case the database gives them; the tables are bound in the order given.
QString TablesFoundQuery(Provider provider, qsizetype tables);

// `sql` as the database takes it: a name in brackets ([Language], a name
// that is a keyword elsewhere) is written bare for PostgreSQL, whose
// statements have no brackets; text between apostrophes is left as it is.
// Other databases take `sql` as it stands.
QString Adapted(Provider provider, const QString& sql);

// The criterion on UpdateDate of a date range, the whole last day included:
//   UpdatedBetween(1/12/2026, 13/12/2026)
//     == "UpdateDate BETWEEN '20261201' AND '20261213 23:59:00'"
QString UpdatedBetween(const QDate& from, const QDate& to);

// Whether a COMMIT that failed with `error` on `staging` may still have
// committed: the connection was lost in it (a server's reply never came),
// or on SQLite any failure but a busy database (a commit whose flush failed
// may be replayed when the file is opened again). A busy SQLite database,
// or a server that answered with an error, committed nothing.
bool CommitInDoubt(const Connection& staging, const ErrorInfo& error);

}  // namespace vyk6::dialect
