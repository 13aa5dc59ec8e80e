// Staging rows and the shared value forms.
#include "engine/exp/StagingRow.h"

#include "engine/format/Format.h"
#include "engine/runs/RowValues.h"
#include "platform/Regional.h"

namespace vyk6::exp {

// Collects a staging row as column names and SQL literals, then gives the two halves of a prepared
// INSERT: the head with the names and the list of values to bind. Both lists grow only in Add, one
// entry each, so a position means the same column in both. The sql functions write literals and
// Bound turns them back into values, so a change to a written form must be matched there.
void StagingRow::Add(const char16_t* column, const QString& value) {
  columns_.append(column);
  values_.append(value);
}

void StagingRow::Add(std::initializer_list<const char16_t*> columns, const QString& value) {
  for (const char16_t* c : columns) Add(c, value);
}

QString StagingRow::InsertHead(const QString& table) const {
  QString head = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (");
  for (qsizetype i = 0; i < columns_.size(); ++i) {
    if (i > 0) head += u',';
    head += QStringView(columns_[i]);
  }
  return head + u')';
}

QVariantList StagingRow::BoundValues(bool typed) const {
  QVariantList bound;
  bound.reserve(values_.size());
  for (const QString& v : values_) bound.append(sql::Bound(v, typed));
  return bound;
}

namespace sql {

QString Quoted(const QString& text) {
  QString value = text;
  // Done before the outer apostrophes are added, since those must stay single.
  value.replace(u'\'', QStringLiteral("''"));
  value.replace(QChar(0), u' ');  // a NUL would end the statement's text
  return u'\'' + value + u'\'';
}

QString DateOr(const QVariant& value, const QDateTime& fallback) {
  if (rows::ToDate(value)) return SqlFecha(rows::ToText(value));
  return EngineDate(fallback);
}

QString EngineDate(const QDateTime& date) {
  // Unquoted, so Bound makes it a database null rather than the text Null.
  if (!date.isValid()) return QStringLiteral("Null");
  return SqlFecha(date.date().toString(QStringLiteral("dd/MM/yyyy")));
}

QString Now() {
  return SqlFecha(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

QVariant Bound(const QString& literal, bool typed) {
  // Tested first, so 'Null' or '12' in apostrophes stays text.
  if (literal.startsWith(u'\'')) {
    QString text = literal.mid(1, literal.size() - 2);
    text.replace(QStringLiteral("''"), QStringLiteral("'"));
    return text;
  }
  if (literal.compare(QStringLiteral("Null"), Qt::CaseInsensitive) == 0)
    return QVariant(QMetaType::fromType<QString>());
  if (!typed) return literal;
  bool whole = false;
  // 12 becomes an integer; 9223372036854775808 is one past the signed 64-bit range, so it fails
  // here and becomes a real below.
  const qlonglong n = literal.toLongLong(&whole);
  if (whole) return n;
  bool real = false;
  const double d = literal.toDouble(&real);
  return real ? QVariant(d) : QVariant(literal);
}

QString Real(double value) { return PuntoDecimal(regional::RealToText(value)); }

}  // namespace sql

}  // namespace vyk6::exp
