// A connection over Qt SQL, for the providers of ConnectionString.h: the
// QSQLITE driver for SQLite files and the configuration store, QODBC for
// SQL Server (FreeTDS) and plain ODBC strings, QPSQL for PostgreSQL.
#pragma once

#include <memory>

#include <QSqlError>
#include <QStringList>

#include "Vyk6Lib/Database.h"

namespace vyk6::qtsql {

// A new connection, closed, with no connection string.
std::unique_ptr<Connection> NewConnection();

// Translates a Qt SQL error into a Status: the driver's native code as the
// number (or -2147467259 when it is not a number), its message as the
// description, the driver as the source; every text in `secrets` is masked.
Status FromSqlError(const QSqlError& error, const QString& driver, const QStringList& secrets = {});

}  // namespace vyk6::qtsql
