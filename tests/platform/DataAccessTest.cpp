// Data access over Qt SQL on real SQLite files: opening by connection string,
// record sets with their metadata, errors without secrets, the store password.
#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Regional.h"
#include "platform/qt/ColumnTypes.h"
#include "platform/qt/QtDataAccess.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

class DataAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("staging.db");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  std::unique_ptr<Connection> Open(const QString& cs) {
    auto c = data.NewConnection();
    c->SetConnectionString(cs);
    Status s = c->Open();
    EXPECT_TRUE(s.ok()) << s.ToString().toStdString();
    return c;
  }
  QTemporaryDir dir;
  QString path;
  QtDataAccess data;
};

TEST(ConnectionStringTest, ParsesPairsQuotesAndProviders) {
  ConnectionString cs("Provider=SQLOLEDB; Data Source = srv,1433 ;Password={a;b};User ID='u'");
  EXPECT_EQ(cs.Value("data source"), "srv,1433");
  EXPECT_EQ(cs.Value("Password"), "a;b");
  EXPECT_EQ(cs.Value("User ID"), "u");
  EXPECT_EQ(ProviderOf(cs), Provider::SqlServer);
  EXPECT_EQ(ProviderOf(ConnectionString("Provider=SQLite;Data Source=x")), Provider::SQLite);
  EXPECT_EQ(ProviderOf(ConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x")),
            Provider::ConfigStore);
  EXPECT_EQ(ProviderOf(ConnectionString("Provider=PostgreSQL;Host=h")), Provider::PostgreSQL);
  EXPECT_EQ(ProviderOf(ConnectionString("Driver=SQLite3;Database=x")), Provider::Odbc);
  EXPECT_EQ(ProviderOf(ConnectionString("Provider=Nope;Data Source=x")), Provider::Unknown);
}

// A value written with ConnectionValue reads back exactly, whatever it
// holds, and adds no key.
TEST(ConnectionStringTest, AnyValueWrittenReadsBackAsItWas) {
  for (const QString& value :
       {QString("plain"), QString("p;w"), QString("a=b"), QString("x;Password=evil"),
        QString("{brace"), QString("brace}"), QString("a}}b{"), QString("'quoted'"),
        QString("\"dq\""), QString("  spaced  "), QString("ñ€;é"), QString(""),
        QString("tab\there"), QString("}")}) {
    const QString text = "Provider=PostgreSQL;Password=" + ConnectionValue(value) +
                         ";User ID=" + ConnectionValue(value) + ";Database=d";
    const ConnectionString cs(text);
    EXPECT_EQ(cs.Value("Password"), value) << text.toStdString();
    EXPECT_EQ(cs.Value("User ID"), value) << text.toStdString();
    EXPECT_EQ(cs.Value("Database"), "d") << text.toStdString();
    EXPECT_EQ(cs.Pairs().size(), 4) << text.toStdString();
  }
  EXPECT_EQ(ConnectionValue("plain"), "plain");
  EXPECT_EQ(ConnectionValue("o'neil=x}"), "o'neil=x}");
  EXPECT_EQ(ConnectionValue("a}b;"), "{a}}b;}");
}

TEST_F(DataAccessTest, RecordSetHoldsTheWholeResultWithTypesAndSizes) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE Carrier (CarrierId INTEGER PRIMARY KEY, "
                         "CarrierName VARCHAR(50), Flag BIT, Amount FLOAT, "
                         "UpdateDate DATETIME, Note TEXT)")
                  .ok());
  ASSERT_TRUE(c->Execute("INSERT INTO Carrier VALUES (1, 'Transportes Ñandú', 1, 12.5, "
                         "'20240315 14:05:09', NULL)")
                  .ok());
  ASSERT_TRUE(c->Execute("INSERT INTO Carrier VALUES (2, '', 0, NULL, '20240316', 'x')").ok());
  RecordSet rs;
  ASSERT_TRUE(c->OpenRecordSet("SELECT * FROM Carrier ORDER BY CarrierId", rs).ok());
  EXPECT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Field(rs.IndexOf("carriername")).type, adtype::kVarChar);
  EXPECT_EQ(rs.Field(rs.IndexOf("CarrierName")).definedSize, 50);
  EXPECT_EQ(rs.Field(rs.IndexOf("Flag")).type, adtype::kBoolean);
  EXPECT_EQ(rs.Field(rs.IndexOf("Amount")).type, adtype::kDouble);
  EXPECT_EQ(rs.Field(rs.IndexOf("UpdateDate")).type, adtype::kDBTimeStamp);
  EXPECT_EQ(rs.Field(rs.IndexOf("CarrierId")).type, adtype::kInteger);
  EXPECT_EQ(rs.Value("CarrierName").toString(), "Transportes Ñandú");
  EXPECT_EQ(rs.Value("Flag"), QVariant(true));
  EXPECT_EQ(rs.Value("UpdateDate").toDateTime(),
            regional::MakeDateTime(QDate(2024, 3, 15), QTime(14, 5, 9)));
  EXPECT_TRUE(rs.Value("Note").isNull());
  rs.MoveNext();
  EXPECT_FALSE(rs.Value("CarrierName").isNull());  // empty text is not Null
  EXPECT_TRUE(rs.Value("Amount").isNull());
  EXPECT_EQ(rs.Value("UpdateDate").toDateTime(), regional::MakeDateTime(QDate(2024, 3, 16)));
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // Past the end, or a field it lacks: Value gives Null and never throws,
  // Get says why.
  QVariant v = 7;
  EXPECT_TRUE(rs.Value("CarrierName").isNull());
  EXPECT_EQ(rs.Get("CarrierName", &v).error().number, err::kInvalidCall);
  rs.MoveFirst();
  EXPECT_TRUE(rs.Value("Nope").isNull());
  EXPECT_TRUE(rs.Get("Nope", &v).error().description.contains("Nope"));
  EXPECT_EQ(v, QVariant(7));
  ASSERT_TRUE(rs.Get(0, &v).ok());
  EXPECT_EQ(v.toInt(), 1);
  rs.Close();
  EXPECT_EQ(rs.Get("CarrierName", &v).error().number, err::kObjectNotSet);
}

// SQLite results are read straight from SQLite for speed: every value must
// come back exactly as Qt SQL's own driver gives it (type and value), for
// stored values of every storage class, expressions and bound values of
// every type; what it cannot read it leaves to Qt SQL, errors included.
TEST_F(DataAccessTest, SqliteResultsReadAsQtSqlReadsThem) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Qty FLOAT, "
                         "Raw BLOB, Loose, Flag BIT, Day DATETIME, Num NUMERIC(10,2))")
                  .ok());
  const char* rows[] = {
      "INSERT INTO t VALUES (1, 'Peña', 2.5, x'00FF', 7, 1, '20240315 14:05:09', 12.5)",
      "INSERT INTO t VALUES (2, '', NULL, NULL, 'text', 'true', 20240316, '7')",
      "INSERT INTO t VALUES (3, NULL, 1e308, x'', 2.25, NULL, NULL, NULL)",
      "INSERT INTO t VALUES (9007199254740993, 'a' || char(0) || 'b', -0.0, 'blob?', x'41', 0, 'no "
      "date', 'x')",
      // Bytes that are no UTF-8, stored as text.
      "INSERT INTO t VALUES (9007199254740994, CAST(x'41C328FFE282' AS TEXT), 1, 2, 3, 4, 5, 6)",
      // UTF-8 of every length, ISO dates; U+FFFF, U+FFFE, an overlong form
      // and a surrogate, which SQLite reads its own way.
      "INSERT INTO t VALUES (20, 'Ñandú € 😀', 1, 2, 3, 4, '2024-03-15 10:30:00', 6)",
      "INSERT INTO t VALUES (21, CAST(x'41EFBFBF42EFBFBE' AS TEXT), 1, 2, "
      "CAST(x'C0AFEDA080' AS TEXT), 4, '2024-02-30', 6)",
      "INSERT INTO t VALUES (22, 'ü', 1, 2, 3, 4, '2024-03-15', 6)",
      // Longer texts, read eight bytes at a time: a character beyond ASCII
      // in the middle and at the end.
      "INSERT INTO t VALUES (23, 'abcdefgh€ijklmnop', 1, 2, 'abcdefghijklmnopqrñ', 4, 5, 6)"};
  for (const char* sql : rows) ASSERT_TRUE(c->Execute(QString::fromUtf8(sql)).ok()) << sql;
  const QString select =
      "SELECT t.*, Id * 2 AS Twice, Qty / 2, 'lit', NULL, COUNT(*) OVER () FROM t "
      "WHERE Id > ? AND Name IS NOT ? ORDER BY Id";
  const QVariantList bound{qlonglong{0}, QStringLiteral("zzz")};
  RecordSet rs;
  ASSERT_TRUE(c->OpenRecordSet(select, rs, bound).ok());

  QSqlDatabase qt = QSqlDatabase::addDatabase("QSQLITE", "reference");
  {
    qt.setDatabaseName(path);
    ASSERT_TRUE(qt.open());
    QSqlQuery q(qt);
    ASSERT_TRUE(q.prepare(select));
    for (const QVariant& v : bound) q.addBindValue(v);
    ASSERT_TRUE(q.exec());
    ASSERT_EQ(rs.FieldCount(), q.record().count());
    int row = 0;
    for (; q.next(); ++row) {
      ASSERT_FALSE(rs.Eof());
      for (int i = 0; i < rs.FieldCount(); ++i) {
        EXPECT_EQ(rs.Field(i).name, q.record().fieldName(i));
        // The engine sees dates and Booleans as such (qtsql::Normalise).
        const int type = rs.Field(i).type;
        const QVariant want = qtsql::IsDate(type) || type == adtype::kBoolean
                                  ? qtsql::Normalise(q.value(i), type)
                                  : q.value(i);
        const QVariant got = rs.Value(i);
        EXPECT_EQ(got.typeId(), want.typeId()) << row << ' ' << i;
        EXPECT_EQ(got, want) << row << ' ' << i;
        EXPECT_EQ(got.isNull(), want.isNull()) << row << ' ' << i;
      }
      rs.MoveNext();
    }
    EXPECT_EQ(row, 9);
    EXPECT_TRUE(rs.Eof());
  }
  qt = QSqlDatabase();
  QSqlDatabase::removeDatabase("reference");

  // A statement kept for the run reads the same values, made as they are
  // asked for, on its first run and on the next.
  RecordSet whole, kept;
  ASSERT_TRUE(c->OpenRecordSet(select, whole, bound).ok());
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(c->OpenPrepared(select, kept, bound).ok());
    ASSERT_EQ(kept.RecordCount(), whole.RecordCount());
    ASSERT_EQ(kept.FieldCount(), whole.FieldCount());
    for (whole.MoveFirst(), kept.MoveFirst(); !whole.Eof(); whole.MoveNext(), kept.MoveNext())
      for (int i = whole.FieldCount() - 1; i >= 0; --i) {
        EXPECT_EQ(kept.Value(i), whole.Value(i)) << run << ' ' << i;
        EXPECT_EQ(kept.Value(i).typeId(), whole.Value(i).typeId()) << run << ' ' << i;
      }
  }

  // A bound type Qt SQL converts first, and an empty result.
  ASSERT_TRUE(c->OpenRecordSet("SELECT Id FROM t WHERE Day = ?", rs,
                               {QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))})
                  .ok());
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(rs.Field(0).type, adtype::kInteger);
  // What only Qt SQL reads, it reads with its own errors.
  Status s = c->OpenRecordSet("SELECT 1; SELECT 2", rs);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(rs.State(), ObjectState::Closed);
  s = c->OpenRecordSet("SELECT * FROM Nope", rs);
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().description.contains("Nope"));
  EXPECT_EQ(s.error().source, "QSQLITE");

  // One statement for many values: a value that fails stops there, the
  // ones before it done, with Qt SQL's error.
  s = c->ExecuteForEach("INSERT INTO t (Id, Name) VALUES (?, 'n')",
                        {qlonglong{10}, 11, QStringLiteral("12"), qlonglong{10}, qlonglong{13}});
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().description.contains("UNIQUE")) << s.error().description.toStdString();
  ASSERT_TRUE(c->OpenRecordSet("SELECT Id FROM t WHERE Name = 'n' ORDER BY Id", rs).ok());
  EXPECT_EQ(rs.RecordCount(), 3);
}

// A streamed result gives the rows and values the whole result gives, a
// window at a time; a connection closed while it reads ends it with an
// error, never as if its rows were all read.
TEST_F(DataAccessTest, AStreamedResultReadsAsTheWholeOneAndSaysWhenItBreaks) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (Id INTEGER PRIMARY KEY, Name VARCHAR(20), Day DATETIME, "
                         "Flag BIT, Loose)")
                  .ok());
  // Texts plain, in UTF-8, with a NUL, and ones SQLite reads its own way;
  // dates in both forms; values of every storage class.
  ASSERT_TRUE(
      c->Execute(QString::fromUtf8(
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                     "WHERE i < 1234) INSERT INTO t SELECT i, CASE WHEN i % 7 = 0 THEN NULL "
                     "WHEN i % 5 = 0 THEN 'Ñandú ' || i "
                     "WHEN i % 11 = 0 THEN CAST(x'41EFBFBF' AS TEXT) || i "
                     "WHEN i % 13 = 0 THEN 'a' || char(0) || i "
                     "WHEN i % 17 = 0 THEN CAST(x'C0AF' AS TEXT) ELSE 'n' || i END, "
                     "CASE i % 3 WHEN 0 THEN '2024-03-15 10:30:00' WHEN 1 THEN "
                     "'20240315 14:05:09' ELSE NULL END, i % 2, "
                     "CASE i % 4 WHEN 0 THEN i * 1.5 WHEN 1 THEN x'00FF' WHEN 2 THEN i "
                     "ELSE 'x' END FROM n"))
          .ok());
  const QString select = "SELECT * FROM t ORDER BY Id";
  RecordSet whole, streamed;
  ASSERT_TRUE(c->OpenRecordSet(select, whole).ok());
  // A window of 0: the statement's own row, nothing held.
  for (const qsizetype window : {0, 1, 100, 1234, 5000}) {
    ASSERT_TRUE(c->OpenStream(select, streamed, window).ok());
    EXPECT_EQ(streamed.RecordCount(), window < 1234 ? -1 : 1234);  // known once read whole
    ASSERT_EQ(streamed.FieldCount(), whole.FieldCount());
    for (int i = 0; i < whole.FieldCount(); ++i) EXPECT_EQ(streamed.Field(i), whole.Field(i));
    qint64 rows = 0;
    for (whole.MoveFirst(); !streamed.Eof(); streamed.MoveNext(), whole.MoveNext(), ++rows)
      for (int i = whole.FieldCount() - 1; i >= 0; --i) {  // in any order, any number of times
        ASSERT_EQ(streamed.Value(i), whole.Value(i)) << "row " << rows << " window " << window;
        ASSERT_EQ(streamed.Value(i).typeId(), whole.Value(i).typeId());
      }
    EXPECT_EQ(rows, 1234);
    EXPECT_TRUE(streamed.StreamStatus().ok());
  }
  // Nothing selected: at its end at once.
  ASSERT_TRUE(c->OpenStream("SELECT * FROM t WHERE Id < 0", streamed, 10).ok());
  EXPECT_TRUE(streamed.Eof());
  EXPECT_EQ(streamed.FieldCount(), 5);

  ASSERT_TRUE(c->OpenStream(select, streamed, 100).ok());
  for (int i = 0; i < 150; ++i) streamed.MoveNext();
  c->Close();
  qint64 more = 0;
  for (; !streamed.Eof(); streamed.MoveNext()) ++more;
  EXPECT_EQ(more, 50);  // the rows of the window in hand, then the failure
  EXPECT_FALSE(streamed.StreamStatus().ok());
  streamed.Close();
  // A live set keeps the row it stands on, its values read as they were,
  // then ends with the failure.
  ASSERT_TRUE(c->Open().ok());
  ASSERT_TRUE(c->OpenStream(select, streamed, 0).ok());
  for (int i = 0; i < 150; ++i) streamed.MoveNext();
  (void)streamed.Value(0);  // one value made before the close, the others after
  c->Close();
  whole.MoveTo(150);
  for (int i = 0; i < whole.FieldCount(); ++i) {
    EXPECT_EQ(streamed.Value(i), whole.Value(i)) << i;
    QString text;
    if (RecordSetCursor(streamed).Text(i, &text)) {
      EXPECT_EQ(text, whole.Value(i).toString()) << i;
    }
  }
  streamed.MoveNext();
  EXPECT_TRUE(streamed.Eof());
  EXPECT_FALSE(streamed.StreamStatus().ok());
  streamed.Close();
  ASSERT_TRUE(c->Open().ok());  // the file was let go
  ASSERT_TRUE(c->Execute("DELETE FROM t").ok());
}

TEST_F(DataAccessTest, BoundValuesKeepQuotesOutOfTheStatement) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (name VARCHAR(20))").ok());
  ASSERT_TRUE(c->Execute("INSERT INTO t VALUES (?)", {QStringLiteral("O'Neil")}).ok());
  RecordSet rs;
  ASSERT_TRUE(
      c->OpenRecordSet("SELECT name FROM t WHERE name = ?", rs, {QStringLiteral("O'Neil")}).ok());
  EXPECT_EQ(rs.RecordCount(), 1);
}

// A prepared statement's texts are stored as given, byte for byte and as
// TEXT, whatever their characters, row after row on the kept statement;
// numbers and Null keep their types.
TEST_F(DataAccessTest, PreparedRowsStoreEveryTextAsGiven) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (n INTEGER, a VARCHAR(20), b VARCHAR(20), x)").ok());
  const QString insert = "INSERT INTO t VALUES (?,?,?,?)";
  const QList<QVariantList> rows{{1, QString("PLAIN"), QString(""), qlonglong{7}},
                                 {2, QString::fromUtf8("Ñandú €"), QString("ascii after"), 2.5},
                                 {3, QString("a") + QChar(0) + "b", QString::fromUtf8("😀x"),
                                  QVariant(QMetaType::fromType<QString>())},
                                 {4, QString(), QString("0"), QString("0")}};
  for (const QVariantList& r : rows) ASSERT_TRUE(c->ExecutePrepared(insert, r).ok());
  RecordSet rs;
  ASSERT_TRUE(c->OpenRecordSet("SELECT n, a, b, x, typeof(a), typeof(b), typeof(x), length(a) "
                               "FROM t ORDER BY n",
                               rs)
                  .ok());
  ASSERT_EQ(rs.RecordCount(), rows.size());
  const QStringList types{"integer", "real", "null", "text"};
  rs.MoveFirst();
  for (qsizetype i = 0; i < rows.size(); rs.MoveNext(), ++i) {
    EXPECT_EQ(rs.Value(1).toString(), rows[i][1].toString()) << i;
    EXPECT_EQ(rs.Value(2).toString(), rows[i][2].toString()) << i;
    EXPECT_EQ(rs.Value(4).toString(), "text") << i;
    EXPECT_EQ(rs.Value(5).toString(), "text") << i;
    EXPECT_EQ(rs.Value(6).toString(), types[i]) << i;
  }
  rs.MoveFirst();
  rs.MoveNext();
  rs.MoveNext();
  EXPECT_EQ(rs.Value(7).toInt(), 1);  // SQLite's length() stops at the NUL it keeps
}

// A run sends one list of values row after row, changing some of them in
// place; the statement keeps what the last row bound where a value stays
// the same. Every row must store its own values all the same, also after a
// row that failed.
TEST_F(DataAccessTest, ARowReusingTheLastRowsValuesStoresItsOwn) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (n INTEGER, a TEXT, b TEXT NOT NULL, x)").ok());
  const QString insert = "INSERT INTO t VALUES (?,?,?,?)";
  const QVariant nullText(QMetaType::fromType<QString>());
  QString shared = QString("AB") + QString::number(1);  // characters on the heap, shared below
  QVariantList row{1, shared, QString("const"), qlonglong{7}};
  ASSERT_TRUE(c->ExecutePrepared(insert, row).ok());
  struct Change {
    int index;
    QVariant value;
  };
  const QList<QList<Change>> changes{
      {{0, 2}},                                                    // all else kept
      {{0, 3}, {1, nullText}, {3, QString::fromUtf8("Ñandú €")}},  // text to Null
      {{0, 4}, {1, QString("AB1")}, {3, 2.5}},                     // equal, not shared
      {{0, 5}, {1, QString::fromUtf8("😀")}, {3, nullText}},        // Null to... Null
      {{0, 6}, {2, nullText}},                                     // fails: b NOT NULL
      {{0, 6}, {2, QString("back")}},                              // the same row again
      {{0, 7}, {1, QString("")}, {3, qlonglong{7}}},
      {{0, 8}, {1, nullText}, {3, 7.0}},   // empty to Null; the same number as a real
      {{0, 9}, {1, QString("")}, {3, 7}},  // and back; an int
  };
  QStringList expected{"1|AB1|const|7|integer"};
  const QStringList stored{"2|AB1|const|7|integer", "3||const|Ñandú €|text", "4|AB1|const|2.5|real",
                           "5|😀|const||null",       "6|😀|back||null",        "7||back|7|integer",
                           "8||back|7.0|real",      "9||back|7|integer"};
  int next = 0;
  for (const QList<Change>& change : changes) {
    for (const Change& ch : change) row[ch.index] = ch.value;
    const bool fails = row[2].isNull();
    EXPECT_EQ(c->ExecutePrepared(insert, row).ok(), !fails) << row[0].toInt();
    if (!fails) expected << stored[next++];
  }
  shared[0] = u'Z';  // the caller's own copy changes; what was bound stays
  row[0] = 10;
  ASSERT_TRUE(c->ExecutePrepared(insert, row).ok());
  expected << "10||back|7|integer";
  RecordSet rs;
  ASSERT_TRUE(c->OpenRecordSet("SELECT n || '|' || coalesce(a, '') || '|' || b || '|' || "
                               "coalesce(x, '') || '|' || typeof(x) FROM t ORDER BY n",
                               rs)
                  .ok());
  QStringList got;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) got << rs.Value(0).toString();
  EXPECT_EQ(got, expected);
  // Rows 3 and 8 bound a as Null, rows 7 and 9 as an empty text.
  ASSERT_TRUE(c->OpenRecordSet("SELECT group_concat(n) FROM t WHERE a IS NULL", rs).ok());
  EXPECT_EQ(rs.Value(0).toString(), "3,8");
}

// A kept statement binds texts as UTF-8 it makes itself: the stored bytes
// must be those Qt SQL stores for the same text, whatever it holds.
TEST_F(DataAccessTest, PreparedTextsStoreTheBytesQtSqlStores) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (n INTEGER, how TEXT, a TEXT)").ok());
  const QList<QString> texts{
      "plain",
      QString::fromUtf8("Peña ÿ"),                   // two bytes
      QString::fromUtf8("€ 中文 ﻿"),           // three bytes
      QString::fromUtf8("😀 and 𝄞"),                  // surrogate pairs, four bytes
      QString(QChar(0xFFFF)) + QChar(0xFFFE) + "x",  // noncharacters
      QString(QChar(0xD800)) + "lone high",          // surrogates without their pair
      QString("lone low ") + QChar(0xDC00),
      QString(QChar(0xDBFF)),
      QString("two highs ") + QChar(0xD800) + QChar(0xD801) + QChar(0xDC02),
      QString("nul ") + QChar(0) + QString::fromUtf8("ñ"),
      QString(300, QChar(0x20AC)),
  };
  const RowShape shape(QList<bool>{false, false});
  for (int i = 0; i < texts.size(); ++i) {
    ASSERT_TRUE(c->ExecutePrepared("INSERT INTO t VALUES (?,'kept',?)", {i, texts[i]}).ok());
    ASSERT_TRUE(c->Execute("INSERT INTO t VALUES (?,'qt',?)", {i, texts[i]}).ok());
    // In their bound forms: UTF-8 where the text has its own, else as given.
    const BoundValues row{BoundValue::Of(qlonglong{i}), BoundValue::Of(texts[i])};
    ASSERT_TRUE(c->ExecuteBound("INSERT INTO t VALUES (?,'bound',?)", row, shape).ok());
  }
  RecordSet rs;
  ASSERT_TRUE(c->OpenRecordSet("SELECT k.n, hex(k.a), hex(q.a), hex(b.a) FROM t AS k "
                               "JOIN t AS q ON k.n = q.n AND q.how = 'qt' "
                               "JOIN t AS b ON k.n = b.n AND b.how = 'bound' "
                               "WHERE k.how = 'kept' ORDER BY k.n",
                               rs)
                  .ok());
  int rows = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++rows) {
    EXPECT_EQ(rs.Value(1).toString(), rs.Value(2).toString()) << rs.Value(0).toInt();
    EXPECT_EQ(rs.Value(3).toString(), rs.Value(2).toString()) << rs.Value(0).toInt();
  }
  EXPECT_EQ(rows, texts.size());
}

// Values bound in place are read where they stand when the row is written:
// each row stores its own, the constant marks of a shape bound once, and a
// statement bound in place and then otherwise (or by another shape) binds
// every mark again.
TEST_F(DataAccessTest, ValuesBoundInPlaceStoreEachRowsOwn) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (n INTEGER, k TEXT, a TEXT NOT NULL, x)").ok());
  const QString insert = "INSERT INTO t VALUES (?,?,?,?)";
  const RowShape shape(QList<bool>{false, true, false, false});
  const auto text = [](const char* t) { return BoundValue::Of(QString::fromUtf8(t)); };
  BoundValues row{BoundValue::Of(qlonglong{1}), text("const"), text("a"), BoundValue::Of(7.5)};
  ASSERT_TRUE(c->ExecuteBound(insert, row, shape).ok());
  BoundValue null;
  // A text grown in place past its room, Null, a number, a lone surrogate
  // (left to SQLite to convert) and a blob at the varying marks.
  row[0] = BoundValue::Of(qlonglong{2});
  row[2].text.assign(300, 'y');
  row[3] = null;
  ASSERT_TRUE(c->ExecuteBound(insert, row, shape).ok());
  row[0] = BoundValue::Of(qlonglong{3});
  row[2] = BoundValue::Of(QString(QChar(0xD800)) + "x");
  EXPECT_EQ(row[2].kind, BoundValue::Kind::kOther);
  row[3] = BoundValue::Of(QByteArray("\x01\x02", 2));
  ASSERT_TRUE(c->ExecuteBound(insert, row, shape).ok());
  // The constant mark's value changed by another path on the same
  // statement, then this shape again: every mark bound again.
  ASSERT_TRUE(c->ExecuteRow(insert, {4, QString("other"), QString("b"), 1}, shape).ok());
  row[0] = BoundValue::Of(qlonglong{5});
  row[2] = text("c");
  row[3] = BoundValue::Of(qlonglong{-1});
  ASSERT_TRUE(c->ExecuteBound(insert, row, shape).ok());
  // Another shape (a new run's row) over the same statement.
  BoundValues next{BoundValue::Of(qlonglong{6}), text("next"), text("d"), text("Ñandú")};
  ASSERT_TRUE(c->ExecuteBound(insert, next, RowShape(QList<bool>{false, true, false, false})).ok());
  // A failed row (a Null where the table takes none) leaves nothing bound
  // for the next.
  next[2] = null;
  ASSERT_FALSE(c->ExecuteBound(insert, next, shape).ok());
  next[2] = text("d");
  next[0] = BoundValue::Of(qlonglong{7});
  ASSERT_TRUE(c->ExecuteBound(insert, next, shape).ok());
  RecordSet rs;
  // (Row 3's text as SQLite makes it of the lone surrogate: see
  // PreparedTextsStoreTheBytesQtSqlStores.)
  ASSERT_TRUE(c->OpenRecordSet("SELECT n || '|' || k || '|' || CASE WHEN n = 3 THEN typeof(a) "
                               "ELSE substr(a, 1, 3) || length(a) END || '|' || hex(x) || '|' || "
                               "typeof(x) FROM t ORDER BY n",
                               rs)
                  .ok());
  QStringList got;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) got << rs.Value(0).toString();
  EXPECT_EQ(got,
            (QStringList{"1|const|a1|372E35|real", "2|const|yyy300||null", "3|const|text|0102|blob",
                         "4|other|b1|31|integer", "5|const|c1|2D31|integer",
                         "6|next|d1|C391616E64C3BA|text", "7|next|d1|C391616E64C3BA|text"}));
}

// A run's statement texts are found again by their characters' address
// where the same text object comes back. A text changed in place between
// runs, and more texts than are found that way, must each run as itself:
// a kept read gives what the statement run once gives, a kept write
// changes what its own text says.
TEST_F(DataAccessTest, KeptStatementsFollowTheirTextsAsTheyChange) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Execute("CREATE TABLE t (n INTEGER, a TEXT, b TEXT, c TEXT, d TEXT, e TEXT, "
                         "f TEXT)")
                  .ok());
  ASSERT_TRUE(c->Execute("INSERT INTO t VALUES (1,'a1','b1','c1','d1','e1','f1'), "
                         "(2,'a2','b2','c2','d2','e2','f2'), (3,'','','','','','')")
                  .ok());
  const QString columns = "abcdef";  // more than the texts found by address
  QString select = "SELECT a FROM t WHERE n = ?";
  QString update = "UPDATE t SET a = ? WHERE n = 3";
  QStringList written(columns.size());
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < columns.size(); ++k) {
      select[7] = columns[k];  // the same objects, changed in place
      update[13] = columns[k];
      for (const int n : {1, 2}) {
        RecordSet kept, once;
        ASSERT_TRUE(c->OpenPrepared(select, kept, {n}).ok());
        ASSERT_TRUE(c->OpenRecordSet(select, once, {n}).ok());
        EXPECT_EQ(kept.Value(0), once.Value(0)) << select.toStdString() << ' ' << n;
      }
      written[k] = QString("r%1%2").arg(round).arg(columns[k]);
      ASSERT_TRUE(c->ExecutePrepared(update, {written[k]}).ok());
      RecordSet row;
      ASSERT_TRUE(c->OpenRecordSet("SELECT a, b, c, d, e, f FROM t WHERE n = 3", row).ok());
      for (int i = 0; i < columns.size(); ++i)
        EXPECT_EQ(row.Value(i).toString(), written[i]) << round << ' ' << k << ' ' << i;
    }
}

TEST_F(DataAccessTest, FailuresNameTheCauseButNeverTheSecret) {
  auto c = data.NewConnection();
  c->SetConnectionString("Provider=SQLite;Data Source=" + dir.filePath("missing.db"));
  Status s = c->Open();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().number, err::kFileNotFound);
  EXPECT_TRUE(s.error().description.contains("missing.db"));

  c->SetConnectionString("Provider=Oracle;Password=hunter22");
  s = c->Open();
  ASSERT_FALSE(s.ok());
  EXPECT_TRUE(s.error().description.contains("Oracle"));
  EXPECT_FALSE(s.error().description.contains("hunter22"));

  // SQL Server through ODBC, nothing listening: a quick, clear refusal.
  c->SetConnectionString(
      "Provider=SQLOLEDB;Data Source=127.0.0.1,1;Initial Catalog=d;"
      "User ID=u;Password=hunter22");
  s = c->Open();
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().source, "QODBC");
  EXPECT_FALSE(s.error().description.contains("hunter22")) << s.error().description.toStdString();

  auto open = Open("Provider=SQLite;Data Source=" + path);
  s = open->Execute("SELECT * FROM NoSuchTable");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().source, "QSQLITE");
  EXPECT_TRUE(s.error().description.contains("NoSuchTable"));
}

TEST_F(DataAccessTest, OpenCloseAndReopen) {
  auto c = Open("Provider=SQLite;Data Source=" + path);
  EXPECT_TRUE(c->IsOpen());
  EXPECT_FALSE(c->Open().ok());  // already open
  c->Close();
  EXPECT_FALSE(c->IsOpen());
  EXPECT_TRUE(c->Open().ok());
  EXPECT_FALSE(c->Execute("not sql").ok());
}

// The store's password hash is PBKDF2-HMAC-SHA256: a store written with the
// published test vectors opens with that password and no other, so stores
// made by earlier versions keep opening; so does one whose password is
// longer than an HMAC key (hashed first), with the hash any other
// implementation gives (Python's hashlib.pbkdf2_hmac).
TEST_F(DataAccessTest, TheConfigStoreHashIsPbkdf2HmacSha256) {
  struct Vector {
    QString password;
    QByteArray salt;
    int iterations;
    const char* hash;
  };
  const QString longPassword = QString("Peña").repeated(20);  // 100 bytes of UTF-8
  int n = 0;
  for (const Vector& v :
       {Vector{"password", "salt", 1,
               "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        Vector{"password", "salt", 4096,
               "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        Vector{"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
               "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1"},
        Vector{longPassword, "salt", 3,
               "d0283f12587dfc2b37159a68e06b3165bdbe1c315b6db0f0cfa9a6b81e9ed7c9"}}) {
    const QString store = dir.filePath(QString("vector%1.mdb").arg(++n));
    {
      QFile file(store);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.close();
      auto c = Open("Provider=SQLite;Data Source=" + store);
      ASSERT_TRUE(
          c->Execute("CREATE TABLE VykStore (Salt TEXT, Iterations INTEGER, Hash TEXT)").ok());
      ASSERT_TRUE(c->Execute("INSERT INTO VykStore VALUES (?,?,?)",
                             {QString(v.salt.toBase64()), v.iterations,
                              QString(QByteArray::fromHex(v.hash).toBase64())})
                      .ok());
      c->Close();
    }
    const QString base = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + store;
    EXPECT_TRUE(Open(base + ";Jet OLEDB:Database Password=" + v.password)->IsOpen()) << n;
    auto bad = data.NewConnection();
    bad->SetConnectionString(base + ";Jet OLEDB:Database Password=" + v.password.chopped(1) + "e");
    EXPECT_FALSE(bad->Open().ok()) << n;
  }
}

TEST_F(DataAccessTest, TheConfigStoreOpensOnlyWithItsPassword) {
  const QString store = dir.filePath("dbini.mdb");
  ASSERT_TRUE(data.CreateConfigStore(store, "KWT4827MB").ok());
  EXPECT_EQ(QFile::permissions(store) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
  EXPECT_FALSE(data.CreateConfigStore(store, "x").ok());  // never overwrites

  const QString base =
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + store + ";Persist Security Info=False";
  auto good = Open(base + ";Jet OLEDB:Database Password=KWT4827MB");
  EXPECT_TRUE(good->IsOpen());

  for (const QString& cs : {base + ";Jet OLEDB:Database Password=wrong", base}) {
    auto bad = data.NewConnection();
    bad->SetConnectionString(cs);
    const Status s = bad->Open();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().description, "No es una contraseña válida.");
    EXPECT_FALSE(bad->IsOpen());
  }
}

TEST(FabricatedRecordSet, AppendsAndFindsTheFirstMatchingRow) {
  RecordSet t;
  t.AppendField({"IdCia", adtype::kVarWChar, 3});
  t.AppendField({"EstOrden", adtype::kInteger, 0});
  t.Open();
  for (auto [cia, est] : {std::pair{"01", 0}, std::pair{"02", 1}, std::pair{"02", 0}}) {
    t.AddNew();
    t.SetValue("IdCia", QString::fromUtf8(cia));
    t.SetValue("EstOrden", est);
  }
  EXPECT_EQ(t.RecordCount(), 3);
  ASSERT_TRUE(t.Find("IdCia", "02"));
  EXPECT_EQ(t.Value("EstOrden").toInt(), 1);
  EXPECT_FALSE(t.Find("IdCia", "03"));
  EXPECT_TRUE(t.Eof());
  EXPECT_FALSE(t.SetValue("IdCia", "04").ok());  // no current row
  EXPECT_FALSE(t.Find("Nope", "02"));
  t.Close();
  EXPECT_FALSE(t.AddNew().ok());
}

}  // namespace
}  // namespace vyk6
