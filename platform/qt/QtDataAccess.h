// Data access over Qt SQL: connections for the providers of ConnectionString.h
// on the QSQLITE, QODBC and QPSQL drivers, and the password-protected
// configuration store.
#pragma once

#include <memory>

#include <QSqlError>
#include <QStringList>

#include "platform/Database.h"

namespace vyk6 {

class VYK6_EXPORT QtDataAccess : public DataAccess {
 public:
  std::unique_ptr<Connection> NewConnection() override;
};

// Creates the configuration store: a new SQLite file at `path` readable and
// writable by its owner only, holding a salted, slow hash of `password`
// (never the password). A connection opens it only with the same password.
// Fails when the file exists.
VYK6_EXPORT Status CreateConfigStore(const QString& path, const QString& password);

// Translates a Qt SQL error into a Status: the driver's native code as the
// number (or -2147467259 when it is not a number), its message as the
// description, the driver as the source; every text in `secrets` is masked.
VYK6_EXPORT Status FromSqlError(const QSqlError& error, const QString& driver,
                                const QStringList& secrets = {});

}  // namespace vyk6
