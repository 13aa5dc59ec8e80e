// A test application folder made by the real initialisation (APPINI.ini,
// dbini.mdb, staging.db), with helpers to put rows into the staging tables
// and read the flat file back.
#pragma once

#include <memory>

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Platform.h"

namespace vyk6::test {

using Row = QList<QPair<QString, QVariant>>;

class StagingApp {
 public:
  explicit StagingApp(const Platform& platform);

  const QString& folder() const { return folder_; }  // ends with "/"
  QString flatFile() const { return folder_ + "Felsa40.mnt"; }

  // A row of `table` with every column a run reads as text filled in,
  // overridden and completed by `values`; returns its key.
  qint64 Insert(const QString& table, const Row& values = {});
  // Closes the connection to staging.db (the next call opens it again), as
  // before a fork: an SQLite connection must not cross one.
  void Release() { staging_.reset(); }
  // Runs a statement on staging.db.
  void Exec(const QString& sql, const QVariantList& bound = {});
  // The first column of the first row of a query.
  QVariant Scalar(const QString& sql);
  // Sets an option of the configuration store.
  void SetOption(int number, const QString& value);
  // Runs a statement on the configuration store (dbini.mdb).
  void ExecStore(const QString& sql, const QVariantList& bound = {});
  // The first column of the first row of a query on the configuration store.
  QVariant StoreScalar(const QString& sql, const QVariantList& bound = {});

  // The flat file's lines (Windows-1252 decoded, CR LF removed); empty when
  // the file does not exist. `complete` is false when the last line has no
  // line end.
  QStringList Lines(bool* complete = nullptr) const;

 private:
  Connection& Staging();
  std::unique_ptr<Connection> Store();

  QTemporaryDir dir_;
  QString folder_;
  Platform platform_;
  std::unique_ptr<Connection> staging_;
};

}  // namespace vyk6::test
