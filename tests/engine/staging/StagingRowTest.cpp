// The values bound in place of the inserts' SQL literals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/Regional.h"
#include "engine/format/Format.h"
#include "engine/staging/StagingRow.h"
#include "platform/TextInto.h"
#include "platform/qt/QtDataAccess.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// Runs Bound over literals with the typed flag on and off. Quotes make a value text either way, so
// '0012' keeps its zeros, and Null is Null either way. Only bare numbers depend on the flag:
// 1500.5 is a double when typed and the text "1500.5" when not. 99999999999999999999 is past the
// 64-bit range, so it is expected as the double 1e20.
TEST(BoundValue, EachLiteralBecomesTheValueItStandsFor) {
  struct Row {
    QString literal;
    bool typed;
    QVariant bound;
  };
  // A Null that still has the QString type; a plain QVariant() has no type and would fail the
  // typeId check.
  const QVariant null(QMetaType::fromType<QString>());
  for (const Row& r : {Row{"'D''Ávila'", true, QString("D'Ávila")}, Row{"''", true, QString("")},
                       Row{"''''", false, QString("'")}, Row{"'0012'", true, QString("0012")},
                       Row{"Null", true, null}, Row{"Null", false, null},
                       Row{"0", true, qlonglong{0}}, Row{"-45", true, qlonglong{-45}},
                       Row{"1500.5", true, 1500.5}, Row{"99999999999999999999", true, 1e20},
                       Row{"1500.5", false, QString("1500.5")}, Row{"0", false, QString("0")}}) {
    const QVariant v = staging::sql::Bound(r.literal, r.typed);
    // Equality alone is too weak here: QVariant finds qlonglong 0 equal to double 0.0, and a Null
    // QString equal to an empty one. Type and nullness are therefore compared on their own.
    EXPECT_EQ(v.typeId(), r.bound.typeId()) << r.literal.toStdString();
    EXPECT_EQ(v.isNull(), r.bound.isNull()) << r.literal.toStdString();
    EXPECT_EQ(v, r.bound) << r.literal.toStdString();
  }
}

// The values given straight in their bound form are the values their
// literals gave, type and all.
void ExpectSame(const QVariant& direct, const QVariant& literal, const std::string& what) {
  EXPECT_EQ(direct.typeId(), literal.typeId()) << what;
  EXPECT_EQ(direct.isNull(), literal.isNull()) << what;
  if (direct.typeId() == QMetaType::Double && std::isnan(direct.toDouble()))
    EXPECT_TRUE(std::isnan(literal.toDouble())) << what;  // NaN equals nothing
  else
    EXPECT_EQ(direct, literal) << what;
}

// The value a staging row's own form gives a column, as QVariant.
template <typename Put>
QVariant RowForm(Put put, bool typed = true) {
  staging::StagingRow row(typed);
  put(row);
  row.End();
  return row.values().at(0);
}

TEST(BoundValue, DirectFormsAreWhatTheirLiteralsGive) {
  for (const QString& text :
       {QString(), QString(""), QString("  "), QString(" D'Ávila "), QString("''"),
        QString("a") + QChar(0) + "b", QString("0123456789ABC"), QString::fromUtf8("Ñandú €"),
        QString("ab") + QChar(0xD83D) + QChar(0xDE00), QString(QChar(0xDC00)) + " lone"}) {
    for (int maximum : {0, 3, 10}) {
      const std::string what = text.toStdString() + " / " + std::to_string(maximum);
      const QVariant literal = staging::sql::Bound(SqlCadena(text, maximum), true);
      ExpectSame(staging::sql::Text(text, maximum), literal, what);
      ExpectSame(RowForm([&](auto& r) { r.Text(u"C", text, maximum); }), literal, what);
    }
  }
  // A text read as its UTF-8, trimmed and cut on the bytes: what its text
  // gives, also where the cut falls within a pair of UTF-16 units; and the
  // reads on it are those of the text.
  for (const QString& text :
       {QString(""), QString("   "), QString(" Peña  "), QString::fromUtf8("€uro 中文 x"),
        QString::fromUtf8("ab😀cd"), QString::fromUtf8("😀😀😀😀😀😀"), QString(" 0 "), QString("0"),
        QString("00"), QString::fromUtf8(" 𝄞 ")}) {
    rows::Utf8Text bytes;
    ASSERT_TRUE(Utf8Of(text, &bytes.bytes));
    rows::Utf8Text held;  // the same text held as itself
    held.utf8 = false;
    held.text = text;
    for (int maximum : {0, 1, 2, 3, 4, 5, 10}) {
      const std::string what = text.toStdString() + " / " + std::to_string(maximum);
      const QVariant want = staging::sql::Text(text, maximum);
      ExpectSame(RowForm([&](auto& r) { r.Text(u"C", bytes, maximum); }), want, what);
      ExpectSame(RowForm([&](auto& r) { r.Text(u"C", held, maximum); }), want, what);
      rows::Utf8Text cut = bytes;
      rows::Truncate(&cut, maximum);
      QString decoded;
      rows::TextInto(cut, &decoded);
      EXPECT_EQ(decoded, QString(text).left(maximum)) << what;
    }
    EXPECT_EQ(rows::IsBlank(bytes), regional::IsBlank(text)) << text.toStdString();
    EXPECT_EQ(rows::IsBlankOrZero(bytes), regional::IsBlankOrZero(text)) << text.toStdString();
  }
  for (qint64 n : {qint64{0}, qint64{7}, qint64{-12}, qint64{1234567890123},
                   std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()})
    for (int maximum : {0, 3, 10})
      ExpectSame(RowForm([&](auto& r) { r.Number(u"C", n, maximum); }),
                 staging::sql::Text(QString::number(n), maximum), std::to_string(n));
  const QDate day(2024, 3, 15);
  for (const QDateTime& d :
       {regional::MakeDateTime(day), regional::MakeDateTime(day, QTime(14, 5, 9, 700)),
        regional::MakeDateTime(day, QTime(0, 0, 1)), regional::MakeDateTime(QDate(999, 1, 2)),
        regional::MakeDateTime(QDate(1, 1, 1), QTime(23, 59, 59)),
        regional::MakeDateTime(QDate(10000, 1, 1)), QDateTime(day, QTime(8, 0), Qt::LocalTime),
        QDateTime()}) {
    const std::string what = d.toString(Qt::ISODateWithMs).toStdString();
    ExpectSame(staging::sql::DateValue(d, false),
               staging::sql::Bound(SqlFecha(d.date().toString("dd/MM/yyyy")), true), what);
    ExpectSame(staging::sql::DateValue(d, true),
               staging::sql::Bound(SqlFecha(d.toString("dd/MM/yyyy HH:mm:ss")), true), what);
    for (bool time : {false, true})
      ExpectSame(RowForm([&](auto& r) { r.Date(u"C", d, time); }), staging::sql::DateValue(d, time),
                 what);
    ExpectSame(RowForm([&](auto& r) { r.DayText(u"C", d); }), staging::sql::DayTextValue(d), what);
  }
  // The present moment: the same second read twice, unless it just turned.
  for (int tries = 0; tries < 3; ++tries) {
    const QVariant now = staging::sql::NowValue(), today = staging::sql::TodayValue();
    const QVariant rowNow = RowForm([](auto& r) { r.Now(u"C"); });
    const QVariant rowToday = RowForm([](auto& r) { r.Today(u"C"); });
    if (rowNow != now && tries < 2) continue;
    ExpectSame(rowNow, now, "now");
    ExpectSame(rowToday, today, "today");
    EXPECT_EQ(now.toString().size(), 17);
    EXPECT_EQ(today.toString(), now.toString().left(8));
    break;
  }
  const QDateTime fallback = regional::MakeDateTime(QDate(2030, 12, 31));
  for (const QVariant& v :
       {QVariant(regional::MakeDateTime(day)), QVariant(regional::MakeDateTime(day, QTime(9, 1))),
        QVariant(QDateTime()), QVariant(QMetaType::fromType<QDateTime>()), QVariant(day),
        QVariant(QString("15/03/2024 10:00")), QVariant(QString("15 de marzo de 2024")),
        QVariant(QString("no date")), QVariant(QMetaType::fromType<QString>())})
    ExpectSame(staging::sql::DateOrValue(v, fallback),
               staging::sql::Bound(staging::sql::DateOr(v, fallback), true),
               v.toString().toStdString());
  for (double v :
       {0.0, -0.0, 5000.0, 1500.5, 0.1, -3.25, 1e-300, 123456789012345.0, 1e15, 1e20,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()})
    for (bool typed : {true, false}) {
      ExpectSame(staging::sql::RealValue(v, typed),
                 staging::sql::Bound(staging::sql::Real(v), typed),
                 staging::sql::Real(v).toStdString());
      ExpectSame(RowForm([&](auto& r) { r.Real(u"C", v); }, typed),
                 staging::sql::RealValue(v, typed), staging::sql::Real(v).toStdString());
    }
  // The literals most columns take, bound once, as each alone gives it.
  for (bool typed : {true, false}) {
    staging::StagingRow row(typed);
    const QStringList literals{"''", "0", "1", "Null", "'0'", "'1'", "NULL", "01", "'x'", "2.5"};
    for (const QString& l : literals) row.Add(u"C", l);
    row.Add({u"D", u"E"}, QStringLiteral("0"));
    for (qsizetype i = 0; i < literals.size(); ++i)
      ExpectSame(row.values()[i], staging::sql::Bound(literals[i], typed),
                 literals[i].toStdString());
    ExpectSame(row.values().last(), staging::sql::Bound("0", typed), "0 twice");
    EXPECT_EQ(row.size(), literals.size() + 2);
  }
}

// A row built over the last holds what the new row gave each column, and
// only the columns it reached.
TEST(StagingRowReuse, EachRowHoldsItsOwnValues) {
  staging::StagingRow row(true);
  // Positions change type from row to row: the first goes number, text, number, number, Null. The
  // fourth row is shorter than the third, so a leftover 1 would show as a third value.
  const QList<QStringList> rows{{"0", "'a'", "Null"},
                                {"'x'", "0", "Null"},
                                {"0", "0", "1"},
                                {"0", "''"},
                                {"Null", "'b'", "0", "1"}};
  for (const QStringList& literals : rows) {
    // Each pass goes Rewind, the Adds, then End, and the row is read only after End.
    row.Rewind();
    for (const QString& l : literals) row.Add(u"C", l);
    row.End();
    ASSERT_EQ(row.size(), literals.size());
    for (qsizetype i = 0; i < literals.size(); ++i)
      ExpectSame(row.values()[i], staging::sql::Bound(literals[i], true),
                 literals.join(',').toStdString());
  }
  // Literals written in the code are made once, each where it stands;
  // characters that change under a text (raw data) give the new value.
  char16_t buffer[] = u"'p'";
  // fromRawData does not copy: raw keeps the same address and length 3 while buffer changes under
  // it, so a value remembered by address alone would stay 'p'.
  const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), 3);
  for (const char16_t c : {u'p', u'q', u'q', u'r'}) {
    buffer[1] = c;
    row.Rewind();
    row.Add(u"C", QStringLiteral("'B'"));
    row.Add(u"D", raw);
    // The third literal goes C, B, B, C over the passes, so the same columns meet another text
    // object as well as the same one again. For q the row is B, q, B, B.
    row.Add({u"E", u"F"}, c == u'q' ? QStringLiteral("'B'") : QStringLiteral("'C'"));
    row.End();
    const QString e = c == u'q' ? "B" : "C";
    EXPECT_EQ(row.values(), (QVariantList{QString("B"), QString(QChar(c)), e, e})) << char(c);
  }
  row.Rewind();
  // A QVariant is taken as it is, without quotes to strip, in a place that last held a literal;
  // the row also shrinks from four values to two.
  row.Add(u"C", QVariant(QString("direct")));
  row.Add(u"D", QStringLiteral("0"));
  row.End();
  EXPECT_EQ(row.values(), (QVariantList{QString("direct"), qlonglong{0}}));
}

// Rows written through one statement, a column taking a common literal on
// some rows and a value of its own on others: a mark whose cell the row did
// not write again stays bound, and every row stores exactly what it was
// given.
TEST(StagingRowReuse, RowsWrittenInPlaceStoreWhatEachWasGiven) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("staging.db");
  QFile file(path);  // an SQLite database is opened, not made
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  QtDataAccess data;
  auto c = data.NewConnection();
  c->SetConnectionString("Provider=SQLite;Data Source=" + path);
  ASSERT_TRUE(c->Open().ok());
  ASSERT_TRUE(c->Execute("CREATE TABLE t (n INTEGER, a, b, k)").ok());
  staging::StagingRow row(true);
  // Per row: a's text ("" for the common ''), b's text (Null for Null).
  const QList<QPair<QString, QString>> rows{{"", "x"},       {"", "x"},
                                            {"own", ""},     {"", ""},
                                            {"", QString()}, {"long text " + QString(40, 'z'), "y"},
                                            {"", "y"},       {"é", QString()}};
  QString insert;
  for (int n = 0; n < rows.size(); ++n) {
    row.Rewind();
    row.Number(u"n", n, 0);
    if (rows[n].first.isEmpty())
      row.Add(u"a", staging::Literal::kEmpty);
    else
      row.Text(u"a", rows[n].first, 0);
    if (rows[n].second.isNull())
      row.Add(u"b", staging::Literal::kNull);
    else if (rows[n].second.isEmpty())
      row.Add(u"b", staging::Literal::kEmpty);
    else
      row.Text(u"b", rows[n].second, 0);
    row.Constant(u"k", QStringLiteral("'kept'"));
    row.End();
    if (insert.isEmpty()) insert = row.InsertHead("t") + " VALUES (?,?,?,?)";
    ASSERT_TRUE(c->ExecuteBound(insert, row.cells(), row.shape()).ok()) << n;
  }
  RecordSet rs;
  ASSERT_TRUE(c->OpenRecordSet("SELECT a, coalesce(b, 'NULL'), k FROM t ORDER BY n", rs).ok());
  int n = 0;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext(), ++n) {
    ASSERT_LT(n, rows.size());
    EXPECT_EQ(rs.Value(0).toString(), rows[n].first) << n;
    EXPECT_EQ(rs.Value(1).toString(), rows[n].second.isNull() ? "NULL" : rows[n].second) << n;
    EXPECT_EQ(rs.Value(2).toString(), "kept") << n;
  }
  EXPECT_EQ(n, rows.size());
}

}  // namespace
}  // namespace vyk6::test
