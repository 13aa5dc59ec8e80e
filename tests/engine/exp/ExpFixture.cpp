/*
 * Builds the two databases a test runs on, fills them with rows, and reads back what a run wrote.
 * SetUp must create the files and schemas before the connections open, and it hands the engine
 * connection strings only, so the test's own connections stay apart from the engine's. Business
 * rows go in through Add and its wrappers; staging results come out through Rows, Value and Count.
 * Rows and Columns share the free functions StagingRows and StagingColumns, and since both leave
 * out the first column, an index found in one fits the other.
 */
#include "tests/engine/exp/ExpFixture.h"

#include <QFile>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "demo/DemoData.h"

namespace vyk6::test {

void ExpFixture::SetUp() {
  ASSERT_TRUE(dir.isValid());
  const QString businessPath = dir.filePath("business.db");
  const QString stagingPath = dir.filePath("staging.db");
  {
    // Opening for writing creates an empty file, which SQLite accepts as a database with no
    // tables; the block closes it before the connection opens it. CreateSchema then adds the
    // tables.
    QFile f(businessPath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(config::CreateStagingDatabase(stagingPath, tp.platform).ok());
  businessCs = "Provider=SQLite;Data Source=" + businessPath;
  stagingCs = "Provider=SQLite;Data Source=" + stagingPath;
  business = tp.platform.data->NewConnection();
  business->SetConnectionString(businessCs);
  ASSERT_TRUE(business->Open().ok());
  const Status s = demo::CreateSchema(*business);
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
  staging = tp.platform.data->NewConnection();
  staging->SetConnectionString(stagingCs);
  ASSERT_TRUE(staging->Open().ok());

  engine = std::make_unique<Vyk6Lib::clVyk6>(tp.platform);
  engine->CnnOrigString(businessCs);
  engine->CnnDestString(stagingCs);
  engine->VkFecha(regional::MakeDateTime(QDate(2024, 3, 15)));
}

// Runs even when an ASSERT ended SetUp early, so either connection may still be null. The engine
// goes before the connections and the folder.
void ExpFixture::TearDown() {
  engine.reset();
  if (business) business->Close();
  if (staging) staging->Close();
}

void ExpFixture::Add(const QString& table, const QVariantMap& values) {
  // One "?" for each value. QVariantMap is sorted by key, so keys() and values() come in the same
  // order and each value meets its column.
  QStringList marks(values.size(), "?");
  const Status s = business->Execute(QString("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(table, values.keys().join(','), marks.join(',')),
                                     values.values());
  // A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
}

void ExpFixture::Business(const QString& sql) {
  const Status s = business->Execute(sql);
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
}

void ExpFixture::Staging(const QString& sql) {
  const Status s = staging->Execute(sql);
  ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
}

void ExpFixture::AddPlace(const QString& code, const QString& name) {
  Add("Localidades", {{"IdLocal", code}, {"Localidad", name}, {"IdDep", code.left(2)}});
}

void ExpFixture::AddParty(const QString& id, const QVariant& name, QVariantMap more) {
  QVariantMap row{{"IdTercero", id}, {"RazonSocial", name}, {"Codigo", ""}, {"IdLocal", "05001"}};
  // insert replaces a value already there, so the caller's columns win over the defaults:
  // {"Codigo", "45"} takes the place of the blank code.
  for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
  Add("Terceros", row);
}

void ExpFixture::AddAgency(int id, const QString& customer, const QString& code, QVariantMap more) {
  QVariantMap row{{"IdAgencia", id},
                  {"IdClie", customer},
                  {"CodAgencia", code},
                  {"Agencia", "EDS " + code},
                  {"IdLocal", "05001"}};
  for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
  Add("Agencias", row);
}

QList<QStringList> ExpFixture::Rows(const QString& table) { return StagingRows(*staging, table); }

QString ExpFixture::Value(const QString& table, const QString& column, int row) {
  const QList<QStringList> rows = Rows(table);
  const qsizetype index = Columns(table).indexOf(column);
  // The key column is not in Columns, so asking for it also ends here.
  if (row >= rows.size() || index < 0) return "(no such value)";
  return rows[row][index];
}

qint64 ExpFixture::Count(const QString& table) {
  RecordSet rs;
  const Status s = staging->OpenRecordSet("SELECT COUNT(*) FROM " + table, rs);
  EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
  // -1 can't be mistaken for a real count, not even that of an empty table.
  return s.ok() ? rs.Value(0).toLongLong() : -1;
}

QStringList ExpFixture::Columns(const QString& table) { return StagingColumns(*staging, table); }

QStringList StagingColumns(Connection& staging, const QString& table) {
  RecordSet rs;
  const Status s =
      staging.OpenRecordSet("SELECT name FROM pragma_table_info('" + table + "') ORDER BY cid", rs);
  EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
  QStringList names;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) names << rs.Value(0).toString();
  // Relies on the key being the table's first column. An unknown table gives no names at all,
  // hence the check.
  if (!names.isEmpty()) names.removeFirst();  // the key
  return names;
}

QList<QStringList> StagingRows(Connection& staging, const QString& table) {
  // Every column as stored, as text (dates too); reals that hold whole
  // numbers without their ".0".
  QString select;
  // For example, a real 3000.0 reads "3000", while 1500.5 fails the comparison with its integer
  // part and reads "1500.5".
  for (const QString& c : StagingColumns(staging, table))
    select += (select.isEmpty() ? "" : ",") +
              QString(
                  "CASE WHEN typeof([%1])='real' AND [%1]=CAST([%1] AS INTEGER) THEN "
                  "CAST(CAST([%1] AS INTEGER) AS TEXT) ELSE CAST([%1] AS TEXT) END")
                  .arg(c);
  RecordSet rs;
  const Status s =
      staging.OpenRecordSet("SELECT " + select + " FROM " + table + " ORDER BY rowid", rs);
  EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
  QList<QStringList> rows;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QStringList row;
    for (int i = 0; i < rs.FieldCount(); ++i) {
      const QVariant v = rs.Value(i);
      row << (v.isNull() ? QString("Null") : v.toString());
    }
    rows << row;
  }
  return rows;
}

}  // namespace vyk6::test
