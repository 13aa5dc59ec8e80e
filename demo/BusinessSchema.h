// The business schema scripts of sql/, compiled into the demo module.
#pragma once

namespace vyk6::embedded {
extern const char kBusinessSchemaSqlite[];      // sql/business_sqlite.sql
extern const char kBusinessSchemaPostgresql[];  // sql/business_postgresql.sql
}  // namespace vyk6::embedded
