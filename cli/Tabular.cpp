// Tables, CSV and JSON on standard output.
#include "Tabular.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Cli.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Format.h"

namespace vyk6::cli {

namespace {

// Turns rows of variants into text on standard output. PrintRecordSet reads the whole record set
// into memory and passes it to PrintRows, which converts values through AsText for table and CSV
// or AsJson for JSON, and writes with Out. The header list sets the column count: missing values
// in a short row count as null, and extra values are dropped.
QString AsText(const QVariant& v) {
  if (v.isNull()) return QString();
  if (v.typeId() == QMetaType::Bool)
    return v.toBool() ? QStringLiteral("YES") : QStringLiteral("NO");
  return ValueText(v);
}

// Quotes a field only when it holds a comma, a quote or a line break, doubling inner quotes. With
// decimal commas this affects plain numbers too: 1,5 is written as "1,5".
QString CsvField(const QString& s) {
  if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r')) return s;
  QString q = s;
  q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
  return u'"' + q + u'"';
}

// Null is tested before the type, so a null integer column gives null and not 0. Types outside the
// switch become strings.
QJsonValue AsJson(const QVariant& v) {
  if (v.isNull()) return QJsonValue::Null;
  switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short: return v.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: return v.toDouble();
    case QMetaType::QDateTime:
      return v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    default: return ValueText(v);
  }
}

}  // namespace

// The match is case-sensitive, and on false *format keeps its old value.
bool ParseFormat(const std::string& text, Format* format) {
  if (text == "table")
    *format = Format::Table;
  else if (text == "csv")
    *format = Format::Csv;
  else if (text == "json")
    *format = Format::Json;
  else
    return false;
  return true;
}

void PrintRows(const QStringList& headers, const QList<QVariantList>& rows, Format format) {
  if (format == Format::Json) {
    QJsonArray array;
    for (const QVariantList& row : rows) {
      QJsonObject o;
      // QJsonObject sorts its keys, so column order is not kept, and a repeated header leaves only
      // the last value.
      for (int i = 0; i < headers.size(); ++i) o.insert(headers[i], AsJson(row.value(i)));
      array.append(o);
    }
    Out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)).trimmed());
    return;
  }
  if (format == Format::Csv) {
    QStringList line;
    for (const QString& h : headers) line << CsvField(h);
    Out(line.join(u','));
    for (const QVariantList& row : rows) {
      line.clear();
      for (int i = 0; i < headers.size(); ++i) line << CsvField(AsText(row.value(i)));
      Out(line.join(u','));
    }
    return;
  }
  QList<qsizetype> widths;
  for (const QString& h : headers) widths << h.size();
  QList<QStringList> texts;
  for (const QVariantList& row : rows) {
    QStringList t;
    for (int i = 0; i < headers.size(); ++i) {
      t << AsText(row.value(i));
      widths[i] = std::max(widths[i], t.back().size());
    }
    texts << t;
  }
  auto print = [&](const QStringList& cells) {
    QString line;
    for (int i = 0; i < cells.size(); ++i) {
      if (i > 0) line += QStringLiteral("  ");
      // Widths cover the longest cell, so padding never cuts text; the loop below strips it at the
      // line end.
      line += cells[i].leftJustified(widths[i]);
    }
    while (line.endsWith(u' ')) line.chop(1);
    Out(line);
  };
  print(headers);
  QStringList rule;
  for (qsizetype w : widths) rule << QString(w, u'-');
  print(rule);
  for (const QStringList& t : texts) print(t);
}

void PrintRecordSet(RecordSet& rs, Format format) {
  QStringList headers;
  for (int i = 0; i < rs.FieldCount(); ++i) headers << rs.Field(i).name;
  QList<QVariantList> rows;
  // Leaves the record set past its last row.
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QVariantList row;
    for (int i = 0; i < rs.FieldCount(); ++i) row << rs.Value(i);
    rows << row;
  }
  PrintRows(headers, rows, format);
}

}  // namespace vyk6::cli
