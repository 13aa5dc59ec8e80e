// Column types per Qt SQL driver: the type code and declared size of a
// result column, from SQLite's declared types, ODBC's SQL types and
// PostgreSQL's type numbers, and values as the engine sees them.
#pragma once

#include <QString>
#include <QVariant>

#include "Vyk6Lib/Database.h"

namespace vyk6::qtsql {

// The declared type of an SQLite column ("VARCHAR(50)") as a type code and
// size; an unknown declaration is a wide text of unknown size.
FieldInfo FromDeclaredType(const QString& name, const QString& declared);
// A type code from the value's type alone (expressions, unknown columns).
int FromMetaType(int metaType);
// ODBC SQL type codes (SQLColAttribute) to type codes.
int FromOdbcType(int sqlType, int metaType);
// PostgreSQL type numbers (OIDs) to type codes.
int FromPgType(int oid, int metaType);

// The spelling of the column `folded` (a name the server gave in lower
// case) as the statement `sql` writes it: the first word of `sql` that is
// the same name in another case; `folded` itself when there is none.
QString NameAsWritten(const QString& folded, const QString& sql);

bool IsText(int type);

bool IsDate(int type);

// A value as the engine sees it: dates as wall-clock date-times, texts of
// date columns read back as dates, Booleans as bool; Null stays Null.
QVariant Normalise(const QVariant& v, int type);

}  // namespace vyk6::qtsql
