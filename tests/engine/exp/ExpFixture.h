// A business database and a staging database, both real SQLite files in a
// temporary folder, and an engine set up to read the one and write the
// other, with a scripted message box.
#pragma once

#include <memory>

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"
#include "tests/TestSupport.h"

namespace vyk6::test {

// The columns of a staging table in order, without its key column.
QStringList StagingColumns(Connection& staging, const QString& table);
// The rows of a staging table in key order, each as its column texts (key
// column left out; reals holding whole numbers without ".0"); a Null reads
// "Null".
QList<QStringList> StagingRows(Connection& staging, const QString& table);

class ExpFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Inserts one row into a business table (column -> value; a null QVariant
  // is Null).
  void Add(const QString& table, const QVariantMap& values);
  // Runs a statement on the business database.
  void Business(const QString& sql);
  // Runs a statement on the staging database.
  void Staging(const QString& sql);

  // Common business rows: a place, a third party (on place 05001 unless
  // given), an agency.
  void AddPlace(const QString& code = "05001", const QString& name = "Villa Ñuñoa");
  void AddParty(const QString& id, const QVariant& name, QVariantMap more = {});
  void AddAgency(int id, const QString& customer, const QString& code, QVariantMap more = {});

  // The staging rows of a table in key order, each as its column texts
  // (key column left out); a Null reads "Null".
  QList<QStringList> Rows(const QString& table);
  // One column of one staging row ("Null" for Null).
  QString Value(const QString& table, const QString& column, int row = 0);
  qint64 Count(const QString& table);
  // The staging table's columns in order, without the key column.
  QStringList Columns(const QString& table);

  Engine& State() { return EngineAccess::Of(*engine); }

  QTemporaryDir dir;
  TestPlatform tp;
  QString businessCs, stagingCs;
  std::unique_ptr<Connection> business;  // the test's own connection to the business database
  std::unique_ptr<Connection> staging;   // and to the staging database
  std::unique_ptr<Vyk6Lib::clVyk6> engine;
};

}  // namespace vyk6::test
