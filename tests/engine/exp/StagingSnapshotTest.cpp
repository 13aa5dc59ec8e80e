// Every run on the demo data against the staging rows it wrote when each
// value was still pasted into the INSERT text: the same values with the
// same storage types (SQLite's quote() tells 'text', 5, 5.0 and NULL
// apart), row by row. The snapshot is StagingSnapshot.txt beside this file;
// VYK6_WRITE_SNAPSHOT=1 writes it anew instead of comparing.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QRegularExpression>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "demo/DemoData.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

const char* const kTables[] = {"Account", "Customer", "Supplier", "Carrier",
                               "Driver",  "Vehicle",  "Delivery"};

// Every run as the business client calls them: orders one by one with the
// master data they miss, then whole entities.
void ExportAll(Vyk6Lib::clVyk6& e) {
  for (int order = 1001; order <= 1010; ++order) {
    ASSERT_TRUE(e.ExpOrdenes(QString("IdCia='01' AND OCargue=%1").arg(order)));
    ASSERT_TRUE(e.ExpParamOrd());
  }
  ASSERT_TRUE(e.ExpAgencias(""));
  ASSERT_TRUE(e.ExpClientes("EsCliente=1"));
  ASSERT_TRUE(e.ExpProveedores("EsProveedor=1"));
  ASSERT_TRUE(e.ExpEmpTransp("EsTransportador=1"));
  ASSERT_TRUE(e.ExpConductores(""));
  ASSERT_TRUE(e.ExpVehiculos(""));
  ASSERT_TRUE(e.ExpOrdenes(""));
}

// One line per staging row: the table, then quote() of every column, the
// moment of writing shown as (today) or (now).
QStringList Dump(Connection& staging) {
  const QString today = "'" + QDate::currentDate().toString("yyyyMMdd");
  static const QRegularExpression now("^'\\d{8} \\d{2}:\\d{2}:\\d{2}'$");
  QStringList lines;
  for (const char* table : kTables) {
    QStringList quoted;
    for (const QString& c : StagingColumns(staging, table)) quoted << "quote([" + c + "])";
    RecordSet rs;
    const Status s = staging.OpenRecordSet(
        "SELECT " + quoted.join(',') + " FROM " + table + " ORDER BY rowid", rs);
    EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
      QStringList row{table};
      for (int i = 0; i < rs.FieldCount(); ++i) {
        QString v = rs.Value(i).toString();
        if (v.startsWith(today) && now.match(v).hasMatch()) v = "(now)";
        if (v == today + "'") v = "(today)";
        row << v;
      }
      lines << row.join('|');
    }
  }
  return lines;
}

TEST(StagingSnapshot, EveryRunWritesTheSameValuesWithTheSameStorageTypes) {
  TestPlatform tp;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString business = dir.filePath("business.db");
  const QString stagingPath = dir.filePath("staging.db");
  Status s = demo::CreateBusinessDatabase(business, *tp.platform.data, demo::Options{40, 7});
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  ASSERT_TRUE(config::CreateStagingDatabase(stagingPath, tp.platform).ok());
  {
    Vyk6Lib::clVyk6 e(tp.platform);
    e.CnnOrigString(demo::SqliteConnectionString(business));
    e.CnnDestString(demo::SqliteConnectionString(stagingPath));
    e.VkFecha(regional::MakeDateTime(QDate(2024, 3, 15)));
    ExportAll(e);
    EXPECT_EQ(tp.box.count(), 0) << (tp.box.count() ? tp.box.last().text.toStdString() : "");
  }
  auto staging = tp.platform.data->NewConnection();
  staging->SetConnectionString(demo::SqliteConnectionString(stagingPath));
  ASSERT_TRUE(staging->Open().ok());
  const QStringList lines = Dump(*staging);

  QFile file(VYK6_SOURCE_DIR "/tests/engine/exp/StagingSnapshot.txt");
  if (qEnvironmentVariableIsSet("VYK6_WRITE_SNAPSHOT")) {
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write((lines.join('\n') + '\n').toUtf8());
    return;
  }
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  const QStringList expected = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), expected.size());
  for (qsizetype i = 0; i < lines.size(); ++i) ASSERT_EQ(lines[i], expected[i]) << "row " << i + 1;
}

}  // namespace
}  // namespace vyk6::test
