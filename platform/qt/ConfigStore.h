// The configuration store on SQLite: a file readable by its owner only that
// holds a salted, slow hash of its password (PBKDF2-HMAC-SHA256), never the
// password itself; a connection opens it only with the same password.
#pragma once

#include <QString>

#include "Vyk6Lib/Status.h"

class QSqlDatabase;

namespace vyk6::qtsql {

// Source of the store's own errors.
inline const QString kStoreSource = QStringLiteral("Vyk6Lib.ConfigStore");

// Creates the store at `path` with the hash of `password`. Fails, changing
// nothing, when the file exists or `path` is a symbolic link (never followed).
Status CreateConfigStore(const QString& path, const QString& password);

// Checks `password` against the hash in the open store `db` (at `path`):
// "No es una contraseña válida." for a wrong one, an error naming the path
// for a file that is no store.
Status CheckStorePassword(QSqlDatabase& db, const QString& path, const QString& password);

}  // namespace vyk6::qtsql
