// SQL scripts of sql/, compiled into the library.
#pragma once

namespace vyk6::embedded {
extern const char kConfigSchemaSqlite[];       // sql/config_sqlite.sql
extern const char kStagingSchemaSqlite[];      // sql/staging_sqlite.sql
extern const char kJournalSqlite[];            // sql/journal_sqlite.sql
extern const char kJournalSqlServer[];         // sql/journal_sqlserver.sql
extern const char kStagingSchemaPostgresql[];  // sql/staging_postgresql.sql
extern const char kJournalPostgresql[];        // sql/journal_postgresql.sql
extern const char kHeldSqlite[];               // sql/held_sqlite.sql
extern const char kHeldSqlServer[];            // sql/held_sqlserver.sql
extern const char kHeldPostgresql[];           // sql/held_postgresql.sql
}  // namespace vyk6::embedded
