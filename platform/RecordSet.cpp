// The client-side record set: all rows in one flat list of cells.
#include "platform/Database.h"

#include <algorithm>

namespace vyk6 {

namespace {
Status ClosedSet() {
  return LibraryError(err::kObjectNotSet, QStringLiteral("el conjunto de registros está cerrado"));
}
Status NoField(const QString& name) {
  return LibraryError(err::kInvalidCall,
                      QStringLiteral("el elemento no se encuentra en la colección: ") + name);
}
}  // namespace

void RecordSet::DropRaw() {
  make_ = nullptr;
  raw_ = RawRows();
  made_.clear();
}

void RecordSet::Close() {
  feed_ = nullptr;
  DropRaw();
  streamStatus_ = Status::Ok();
  open_ = false;
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
  asked_ = 0;
}

void RecordSet::AppendField(const FieldInfo& field) {
  fields_.append(field);
  lookup_.clear();
  sequence_.clear();
  asked_ = 0;
}

void RecordSet::Open() {
  feed_ = nullptr;
  DropRaw();
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
  asked_ = 0;
  open_ = true;
}

Status RecordSet::AddNew() {
  if (!open_) return ClosedSet();
  cells_.resize(cells_.size() + fields_.size());
  pos_ = rowCount_++;
  asked_ = 0;
  return Status::Ok();
}

Status RecordSet::SetValue(const QString& field, const QVariant& value) {
  const int i = IndexOf(field);
  if (i < 0) return NoField(field);
  qsizetype first = 0;
  const Status s = CurrentRow(field, &first);
  if (s.ok()) {
    cells_[first + i] = value;
    if (make_) made_[static_cast<size_t>(first + i)] = true;
  }
  return s;
}

bool RecordSet::Find(const QString& field, const QVariant& value) {
  const int i = IndexOf(field);
  if (i < 0) {
    pos_ = rowCount_;
    return false;
  }
  asked_ = 0;
  const QString wanted = value.toString();
  for (pos_ = 0; pos_ < rowCount_; ++pos_) {
    const QVariant& v = At(pos_ * fields_.size() + i);
    if (!v.isNull() && v.toString() == wanted) return true;
  }
  return false;
}

int RecordSet::IndexOf(const QString& name) const {
  constexpr qsizetype kLongestSequence = 256;
  if (asked_ < sequence_.size() && sequence_[asked_].name == name) return sequence_[asked_++].index;
  int found = -1;
  if (auto it = lookup_.constFind(name); it != lookup_.cend()) {
    found = it.value();
  } else {
    for (int i = 0; i < fields_.size() && found < 0; ++i)
      if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
    lookup_.insert(name, found);
  }
  if (asked_ < sequence_.size())
    sequence_[asked_++] = {name, found};
  else if (asked_ < kLongestSequence)
    sequence_.append({name, found}), ++asked_;
  return found;
}

Status RecordSet::CurrentRow(const QString& what, qsizetype* first) const {
  if (!open_) return ClosedSet();
  if (pos_ >= rowCount_)
    return LibraryError(err::kInvalidCall,
                        QStringLiteral("no hay registro actual (") + what + u')');
  *first = pos_ * fields_.size();
  return Status::Ok();
}

QVariant RecordSet::Value(const QString& field) const {
  QVariant v;
  Get(field, &v);
  return v;
}

QVariant RecordSet::Value(int index) const {
  QVariant v;
  Get(index, &v);
  return v;
}

Status RecordSet::Get(const QString& field, QVariant* value) const {
  const QVariant* held = nullptr;
  const Status s = Peek(field, &held);
  if (s.ok()) *value = *held;
  return s;
}

Status RecordSet::Get(int index, QVariant* value) const {
  const QVariant* held = nullptr;
  const Status s = Peek(index, &held);
  if (s.ok()) *value = *held;
  return s;
}

Status RecordSet::Peek(const QString& field, const QVariant** value) const {
  const int i = IndexOf(field);
  if (i < 0) return NoField(field);
  return Peek(i, value);
}

Status RecordSet::Peek(int index, const QVariant** value) const {
  if (index < 0 || index >= fields_.size())
    return LibraryError(err::kInvalidCall, QStringLiteral("índice de campo fuera del intervalo"));
  qsizetype first = 0;
  const Status s = CurrentRow(fields_[index].name, &first);
  if (s.ok()) *value = &At(first + index);
  return s;
}

void RecordSet::Stream(QList<FieldInfo> fields, RowFeed feed, MakeValue make, qsizetype window) {
  Fill(std::move(fields), {});
  feed_ = std::move(feed);
  make_ = std::move(make);
  window_ = std::max<qsizetype>(window, 1);
  ReadOn();
}

void RecordSet::ReadOn() {
  raw_.cells.clear();
  raw_.bytes.resize(0);
  raw_.made.clear();
  bool end = true;
  streamStatus_ = fields_.isEmpty() ? Status::Ok() : feed_(window_, &raw_, &end);
  if (!streamStatus_.ok()) {
    raw_.cells.clear();
    end = true;
  }
  HoldRaw();
  if (end) feed_ = nullptr;
}

void RecordSet::HoldRaw() {
  cells_ = QList<QVariant>(static_cast<qsizetype>(raw_.cells.size()));
  made_.assign(raw_.cells.size(), false);
  rowCount_ = fields_.isEmpty() ? 0 : cells_.size() / fields_.size();
  pos_ = 0;
  asked_ = 0;
}

void RecordSet::FillRaw(QList<FieldInfo> fields, RawRows raw, MakeValue make) {
  Fill(std::move(fields), {});
  make_ = std::move(make);
  raw_ = std::move(raw);
  HoldRaw();
}

void RecordSet::Fill(QList<FieldInfo> fields, QList<QVariant> cells) {
  feed_ = nullptr;
  DropRaw();
  streamStatus_ = Status::Ok();
  if (fields_ != fields) {
    fields_ = std::move(fields);
    lookup_.clear();
    sequence_.clear();
  }
  asked_ = 0;
  cells_ = std::move(cells);
  rowCount_ = fields_.isEmpty() ? 0 : cells_.size() / fields_.size();
  pos_ = 0;
  open_ = true;
}

}  // namespace vyk6
