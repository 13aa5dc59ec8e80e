// Staging rows and the shared value forms.
#include "engine/exp/StagingRow.h"

#include "engine/format/Format.h"
#include "engine/runs/RowValues.h"
#include "platform/Regional.h"

namespace vyk6::exp {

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

QString StagingRow::ValuesText() const {
  qsizetype length = 10;
  for (const QString& v : values_) length += v.size() + 1;
  QString text;
  text.reserve(length);
  text += QStringLiteral(" VALUES (");
  for (qsizetype i = 0; i < values_.size(); ++i) {
    if (i > 0) text += u',';
    text += values_[i];
  }
  return text + u')';
}

namespace sql {

QString Quoted(const QString& text) {
  QString value = text;
  value.replace(u'\'', QStringLiteral("''"));
  value.replace(QChar(0), u' ');  // a NUL would end the statement's text
  return u'\'' + value + u'\'';
}

QString DateOr(const QVariant& value, const QDateTime& fallback) {
  if (rows::ToDate(value)) return SqlFecha(rows::ToText(value));
  return EngineDate(fallback);
}

QString EngineDate(const QDateTime& date) {
  if (!date.isValid()) return QStringLiteral("Null");
  return SqlFecha(date.date().toString(QStringLiteral("dd/MM/yyyy")));
}

QString Now() {
  return SqlFecha(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

QString Real(double value) { return PuntoDecimal(regional::RealToText(value)); }

}  // namespace sql

}  // namespace vyk6::exp
