// The client-side record set: all rows in one flat list of cells.
#include "platform/Database.h"

namespace vyk6 {

namespace {
Failure ClosedSet() {
  return LibraryFailure(err::kObjectNotSet, QStringLiteral("el conjunto de registros está cerrado"));
}
Failure NoField(const QString& name) {
  return LibraryFailure(err::kInvalidCall,
                        QStringLiteral("el elemento no se encuentra en la colección: ") + name);
}
}  // namespace

void RecordSet::Close() {
  open_ = false;
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
}

void RecordSet::AppendField(const FieldInfo& field) {
  fields_.append(field);
  lookup_.clear();
}

void RecordSet::Open() {
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
  open_ = true;
}

void RecordSet::AddNew() {
  if (!open_) throw ClosedSet();
  cells_.resize(cells_.size() + fields_.size());
  pos_ = rowCount_++;
}

void RecordSet::SetValue(const QString& field, const QVariant& value) {
  const int i = IndexOf(field);
  if (i < 0) throw NoField(field);
  cells_[CurrentRow(field) + i] = value;
}

bool RecordSet::Find(const QString& field, const QVariant& value) {
  const int i = IndexOf(field);
  if (i < 0) throw NoField(field);
  const QString wanted = value.toString();
  for (pos_ = 0; pos_ < rowCount_; ++pos_) {
    const QVariant& v = cells_[pos_ * fields_.size() + i];
    if (!v.isNull() && v.toString() == wanted) return true;
  }
  return false;
}

int RecordSet::IndexOf(const QString& name) const {
  if (auto it = lookup_.constFind(name); it != lookup_.cend()) return it.value();
  int found = -1;
  for (int i = 0; i < fields_.size() && found < 0; ++i)
    if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
  lookup_.insert(name, found);
  return found;
}

qsizetype RecordSet::CurrentRow(const QString& what) const {
  if (!open_) throw ClosedSet();
  if (pos_ >= rowCount_)
    throw LibraryFailure(err::kInvalidCall,
                         QStringLiteral("no hay registro actual (") + what + u')');
  return pos_ * fields_.size();
}

QVariant RecordSet::Value(const QString& field) const {
  const int i = IndexOf(field);
  if (i < 0) throw NoField(field);
  return cells_.at(CurrentRow(field) + i);
}

QVariant RecordSet::Value(int index) const {
  if (index < 0 || index >= fields_.size())
    throw LibraryFailure(err::kInvalidCall, QStringLiteral("índice de campo fuera del intervalo"));
  return cells_.at(CurrentRow(fields_[index].name) + index);
}

void RecordSet::Fill(QList<FieldInfo> fields, QList<QVariant> cells) {
  fields_ = std::move(fields);
  lookup_.clear();
  cells_ = std::move(cells);
  rowCount_ = fields_.isEmpty() ? 0 : cells_.size() / fields_.size();
  pos_ = 0;
  open_ = true;
}

}  // namespace vyk6
