// What every connection shares: reading rows through a record set, and
// statements over lists of keys.
#include "Vyk6Lib/Database.h"

namespace vyk6 {

Status Connection::ReadRows(const QString& sql, const QVariantList& bound, RowReader& reader) {
  RecordSet rs;
  if (const Status s = OpenPrepared(sql, rs, bound); !s.ok()) return s;
  QList<FieldInfo> fields;
  fields.reserve(rs.FieldCount());
  for (int i = 0; i < rs.FieldCount(); ++i) fields.append(rs.Field(i));
  reader.Fields(fields);
  const RecordSetCursor row(rs);
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) reader.Row(row);
  return Status::Ok();
}

const QString& Connection::KeyListStatement(const QString& head, qsizetype count) {
  if (head != keyListHead_) {
    keyListHead_ = head;
    keyLists_.clear();
  }
  for (const auto& [marks, sql] : keyLists_)
    if (marks == count) return sql;
  QString sql = head;
  sql.reserve(head.size() + 6 + count * 2);
  sql += QStringLiteral(" IN (?");
  for (qsizetype i = 1; i < count; ++i) sql += QStringLiteral(",?");
  keyLists_.append({count, sql + u')'});
  return keyLists_.last().second;
}

Status Connection::ExecuteForKeys(const QString& head, const QList<qint64>& keys) {
  // A list of keys is padded with its last key up to 1, 10, 100 or
  // kKeysPerStatement keys, so that a few statements, each prepared once,
  // serve lists of any length (a key twice in a list changes nothing).
  QVariantList bound;
  for (qsizetype from = 0; from < keys.size();) {
    const qsizetype n = std::min(keys.size() - from, kKeysPerStatement);
    qsizetype marks = 1;
    while (marks < n) marks = std::min(marks * 10, kKeysPerStatement);
    bound.resize(0);
    bound.reserve(marks);
    for (qsizetype i = 0; i < marks; ++i) bound.append(keys[from + std::min(i, n - 1)]);
    if (const Status s = ExecutePrepared(KeyListStatement(head, marks), bound); !s.ok()) return s;
    from += n;
  }
  return Status::Ok();
}

}  // namespace vyk6
