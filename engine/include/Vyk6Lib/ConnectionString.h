// Connection strings: "Key=Value;Key=Value". Keys in any letter case; a value
// may be enclosed in "...", '...' or {...} to hold a semicolon, and inside
// them the closing character is written twice to stand for itself
// ({a}}b} is "a}b"). A value enclosed is taken exactly; one that is not is
// trimmed.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

class VYK6_EXPORT ConnectionString {
 public:
  explicit ConnectionString(const QString& text);

  bool Has(const QString& key) const;
  // The value of the first pair with `key`; empty when absent.
  QString Value(const QString& key) const;
  // The first non-empty value among `keys`.
  QString ValueOf(std::initializer_list<const char*> keys) const;
  const QList<QPair<QString, QString>>& Pairs() const { return pairs_; }

 private:
  QList<QPair<QString, QString>> pairs_;
};

// Which kind of database a connection string opens.
enum class Provider {
  Unknown,
  SQLite,       // Provider=SQLite;Data Source=PATH
  SqlServer,    // Provider=SQLOLEDB;... through ODBC (FreeTDS unless Driver= is given)
  ConfigStore,  // Provider=Microsoft.Jet.OLEDB.4.0;Data Source=PATH;...;Jet OLEDB:Database
                // Password=P
  PostgreSQL,   // Provider=PostgreSQL;Host=H;Port=N;Database=D;User ID=U;Password=P
  Odbc,         // any other string with Driver= or DSN=, passed to ODBC as it stands
};

VYK6_EXPORT Provider ProviderOf(const ConnectionString& cs);

// `value` as a connection string writes it after "Key=": as it is when it
// reads back the same (an = or a quote inside a value is part of it), else
// enclosed in {...}, so that no ;, opening brace or quote, or blank at
// either end can end the value or add a key.
//   ConnectionValue("o'neil") == "o'neil"    ConnectionValue("p;w}") == "{p;w}}}"
VYK6_EXPORT QString ConnectionValue(const QString& value);

// The TLS modes (sslmode) a PostgreSQL connection takes, weakest first.
VYK6_EXPORT const QStringList& PostgresTlsModes();

}  // namespace vyk6
