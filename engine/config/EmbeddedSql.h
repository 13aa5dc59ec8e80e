// SQL scripts of sql/, compiled into the library.
#pragma once

namespace vyk6::embedded {
extern const char kConfigSchemaSqlite[];   // sql/config_sqlite.sql
extern const char kStagingSchemaSqlite[];  // sql/staging_sqlite.sql
extern const char kJournalSqlite[];        // sql/journal_sqlite.sql
extern const char kJournalSqlServer[];     // sql/journal_sqlserver.sql
}  // namespace vyk6::embedded
