// Column types per Qt SQL driver.
#include "platform/qt/ColumnTypes.h"

#include <QRegularExpression>

#include "Vyk6Lib/Regional.h"

namespace vyk6::qtsql {

// The declared type of an SQLite column ("VARCHAR(50)") as a type code and size.
FieldInfo FromDeclaredType(const QString& name, const QString& declared) {
  // This is the result for a declaration that no prefix below matches, an empty one included: wide
  // text with size 0, meaning unknown.
  FieldInfo f{name, adtype::kVarWChar, 0};
  // Captures the first number in parentheses and lets a second one pass: "VARCHAR(50)" gives 50
  // and "DECIMAL(10, 2)" gives 10. Only the four character types that take a length use it; the
  // other branches set 0.
  static const QRegularExpression sizeRe(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))"));
  const QString d = declared.trimmed().toUpper();
  const auto m = sizeRe.match(d);
  // No parentheses, a word in them as in "VARCHAR(MAX)", or a number too large for an int all end
  // as 0.
  const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
  auto starts = [&](const char* p) { return d.startsWith(QLatin1String(p)); };
  // These are prefix tests and the first match wins, so a longer name must come before a shorter
  // one that begins it. "CHARACTER VARYING(20)" has to be caught before CHAR, DATETIME before DATE
  // and TIMESTAMP before TIME; the other way round, a DATETIME column would become kDBDate.
  if (starts("NVARCHAR") || starts("NATIONAL"))
    f = {name, adtype::kVarWChar, size};
  else if (starts("VARCHAR") || starts("CHARACTER VARYING"))
    f = {name, adtype::kVarChar, size};
  else if (starts("NCHAR"))
    f = {name, adtype::kWChar, size};
  else if (starts("CHAR"))
    f = {name, adtype::kChar, size};
  else if (starts("NTEXT"))
    f = {name, adtype::kLongVarWChar, 0};
  else if (starts("TEXT") || starts("CLOB"))
    f = {name, adtype::kLongVarChar, 0};
  else if (starts("BIGINT"))
    f = {name, adtype::kBigInt, 0};
  else if (starts("SMALLINT"))
    f = {name, adtype::kSmallInt, 0};
  else if (starts("TINYINT"))
    f = {name, adtype::kUnsignedTinyInt, 0};
  else if (starts("INT"))
    f = {name, adtype::kInteger, 0};
  else if (starts("BIT") || starts("BOOL"))
    f = {name, adtype::kBoolean, 0};
  else if (starts("REAL") || starts("FLOAT") || starts("DOUBLE"))
    f = {name, adtype::kDouble, 0};
  else if (starts("MONEY") || starts("SMALLMONEY"))
    f = {name, adtype::kCurrency, 0};
  else if (starts("DECIMAL"))
    f = {name, adtype::kDecimal, 0};
  else if (starts("NUMERIC"))
    f = {name, adtype::kNumeric, 0};
  else if (starts("DATETIME") || starts("TIMESTAMP") || starts("SMALLDATETIME"))
    f = {name, adtype::kDBTimeStamp, 0};
  else if (starts("DATE"))
    f = {name, adtype::kDBDate, 0};
  else if (starts("TIME"))
    f = {name, adtype::kDBTime, 0};
  else if (starts("BLOB") || starts("BINARY") || starts("VARBINARY"))
    f = {name, adtype::kBinary, 0};
  return f;
}

// A type code from the value type alone (expressions, unknown columns).
int FromMetaType(int metaType) {
  // An unsigned type shares the code of the signed type of the same width, so UInt is kInteger
  // just as Int is.
  switch (metaType) {
    case QMetaType::Bool: return adtype::kBoolean;
    case QMetaType::Short:
    case QMetaType::UShort: return adtype::kSmallInt;
    case QMetaType::Int:
    case QMetaType::UInt: return adtype::kInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return adtype::kBigInt;
    case QMetaType::Float: return adtype::kSingle;
    case QMetaType::Double: return adtype::kDouble;
    case QMetaType::QDate: return adtype::kDBDate;
    case QMetaType::QTime: return adtype::kDBTime;
    case QMetaType::QDateTime: return adtype::kDBTimeStamp;
    case QMetaType::QByteArray: return adtype::kBinary;
    // Besides QString, this takes every type not listed, an invalid one included, so a caller
    // always gets a usable code.
    default: return adtype::kVarWChar;
  }
}

// ODBC SQL type codes (SQLColAttribute) to type codes.
int FromOdbcType(int sqlType, int metaType) {
  // clang-format off
  switch (sqlType) {
    case 1: return adtype::kChar;                 // SQL_CHAR
    case 12: return adtype::kVarChar;             // SQL_VARCHAR
    case -1: return adtype::kLongVarChar;         // SQL_LONGVARCHAR
    case -8: return adtype::kWChar;               // SQL_WCHAR
    case -9: return adtype::kVarWChar;            // SQL_WVARCHAR
    case -10: return adtype::kLongVarWChar;       // SQL_WLONGVARCHAR
    case 2: return adtype::kNumeric;              // SQL_NUMERIC
    case 3: return adtype::kDecimal;              // SQL_DECIMAL
    case 4: return adtype::kInteger;              // SQL_INTEGER
    case 5: return adtype::kSmallInt;             // SQL_SMALLINT
    case -6: return adtype::kUnsignedTinyInt;     // SQL_TINYINT
    case -5: return adtype::kBigInt;              // SQL_BIGINT
    case -7: return adtype::kBoolean;             // SQL_BIT
    case 7: return adtype::kSingle;               // SQL_REAL
    case 6: case 8: return adtype::kDouble;       // SQL_FLOAT, SQL_DOUBLE
    // ODBC 2 and ODBC 3 number dates and times differently, and a driver may report either, so
    // both codes are accepted here and in the next two cases.
    case 9: case 91: return adtype::kDBDate;      // SQL_DATE, SQL_TYPE_DATE
    case 10: case 92: return adtype::kDBTime;     // SQL_TIME, SQL_TYPE_TIME
    case 11: case 93: return adtype::kDBTimeStamp;  // SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP
    // A code not listed is decided by the type of the value Qt delivers: -2 (SQL_BINARY) with a
    // QByteArray becomes kBinary.
    default: return FromMetaType(metaType);
  }
  // clang-format on
}

// PostgreSQL type OIDs to type codes.
int FromPgType(int oid, int metaType) {
  // Both PostgreSQL read paths come through here, QtConnection::Describe and PgDirect::Prepare, so
  // a column has the same type code whichever path reads it.
  switch (oid) {
    case 1043: return adtype::kVarChar;
    case 1042: return adtype::kChar;
    case 25: return adtype::kLongVarChar;
    case 21: return adtype::kSmallInt;
    case 23: return adtype::kInteger;
    case 20: return adtype::kBigInt;
    case 16: return adtype::kBoolean;
    case 700: return adtype::kSingle;
    case 701: return adtype::kDouble;
    case 790: return adtype::kCurrency;
    case 1700: return adtype::kNumeric;
    case 1082: return adtype::kDBDate;
    case 1083: return adtype::kDBTime;
    // Timestamps without and with a zone share one code, as Normalise keeps only the date and time
    // shown. PgDirect does not read 1184 itself and leaves such a column to the Qt SQL path.
    case 1114:
    case 1184: return adtype::kDBTimeStamp;
    default: return FromMetaType(metaType);
  }
}

// Describe and PgDirect::Prepare record a declared length only for these types.
bool IsText(int type) {
  return type == adtype::kChar || type == adtype::kVarChar || type == adtype::kWChar ||
         type == adtype::kVarWChar || type == adtype::kLongVarChar || type == adtype::kLongVarWChar;
}

// Times count as dates here, so the readers send them through Normalise too. A new date type code
// must be added here, or its texts would stay texts.
bool IsDate(int type) {
  return type == adtype::kDate || type == adtype::kDBDate || type == adtype::kDBTime ||
         type == adtype::kDBTimeStamp;
}

// Values as the engine sees them: dates as wall-clock date-times, texts of
// date columns read back as dates, Booleans as bool.
QVariant Normalise(const QVariant& v, int type) {
  // Must come before the switch: a typed Null still reports its type, say QDateTime, and would be
  // converted as if it held a value.
  if (v.isNull()) return QVariant();
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      // Only the date and time parts are carried over and the zone is dropped, not converted:
      // 14:30 at UTC+2 stays 14:30.
      const QDateTime dt = v.toDateTime();
      return regional::MakeDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate: return regional::MakeDateTime(v.toDate());
    // A bare time is placed on 1899-12-30, day zero of OLE Automation dates, so the date part adds
    // nothing to the value.
    case QMetaType::QTime: return regional::MakeDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString:
      if (IsDate(type)) {
        // A text that does not read as a date falls through to the return below and stays the text
        // it was.
        if (auto d = regional::TextToDate(v.toString())) return *d;
      } else if (type == adtype::kBoolean) {
        // Case and outer blanks do not matter, so " TRUE " is true. Any text other than these four
        // gives false, never an error.
        const QString s = v.toString().trimmed().toLower();
        return s == u"1" || s == u"true" || s == u"t" || s == u"-1";
      }
      return v;
    default:
      // Any whole number but 0 is true, so 1 and -1 give the same result.
      if (type == adtype::kBoolean) return v.toLongLong() != 0;
      if (IsDate(type)) {
        // SQLite keeps a date text like '20240316' in a DATETIME column as a number.
        if (auto d = regional::TextToDate(v.toString())) return *d;
      }
      return v;
  }
}

QString NameAsWritten(const QString& folded, const QString& sql) {
  qsizetype from = 0;
  // Looks for a hit that is a whole word. With `folded` "id" and "SELECT OrderId, Id FROM T", the
  // hit at 12 is rejected because an "r" stands before it; the search resumes at 14, finds 16
  // between blanks and returns "Id".
  while ((from = sql.indexOf(folded, from, Qt::CaseInsensitive)) >= 0) {
    const qsizetype end = from + folded.size();
    // The underscore counts as part of a word, so "id" is not found inside "order_id".
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    if ((from == 0 || !word(sql[from - 1])) && (end == sql.size() || !word(sql[end])))
      return sql.mid(from, folded.size());
    from = end;
  }
  // Reached, for example, when SELECT * brings in a column that the statement never spells out.
  return folded;
}

}  // namespace vyk6::qtsql
