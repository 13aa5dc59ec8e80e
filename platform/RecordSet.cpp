// The client-side record set: all rows in one flat list of cells.
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"

#include <algorithm>

#include <QHash>

#include "platform/RecordSetFill.h"
#include "platform/TextInto.h"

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

// Four kinds of set share this state. Plain cells have neither make_ nor live_; raw rows have
// make_; a streamed set also has feed_ until its last window is read; a live set has live_ and
// holds one row at a time. In each, pos_ counts within the rows held now, not within the whole
// result, and pos_ == rowCount_ means there is no current row.
struct RecordSet::Rows {
  // Index of the current row's first cell; fails when there is none.
  Status CurrentRow(const QString& what, qsizetype* first) const;
  // The next window of a streamed set.
  void ReadOn();
  // The next row of a live set.
  void StepLive();
  // Opens the rows in raw_ at the first, none of their values made yet.
  void HoldRaw();
  // Forgets a streamed set's raw window.
  void DropRaw();
  // Cell `i` of the rows held, made from its raw form when first asked for.
  const QVariant& At(qsizetype i) const {
    // A live set holds a single row, so `i` is the column itself.
    if (live_ && !made_[static_cast<size_t>(i)]) {
      cells_[i] = live_->Current().Value(static_cast<int>(i));
      made_[static_cast<size_t>(i)] = true;
    } else if (make_ && !made_[static_cast<size_t>(i)]) {
      // The remainder gives the column: with 4 fields, cell 9 is column 1 of row 2.
      cells_[i] =
          make_(raw_.cells[static_cast<size_t>(i)], raw_, static_cast<int>(i % fields_.size()));
      made_[static_cast<size_t>(i)] = true;
    }
    // The reference points into cells_, so it holds only until the set moves to another window or
    // live row, or is filled, closed or extended.
    return cells_.at(i);
  }

  void Close();
  void AppendField(const FieldInfo& field);
  void Open();
  Status AddNew();
  Status SetValue(const QString& field, const QVariant& value);
  bool Find(const QString& field, const QVariant& value);
  int IndexOf(const QString& name) const;
  Status Peek(int index, const QVariant** value) const;
  void Stream(QList<FieldInfo> fields, RowFeed feed, MakeValue make, qsizetype window);
  void FillRaw(QList<FieldInfo> fields, RawRows raw, MakeValue make);
  // The cell of field `index` of the current row as it is stored, when the
  // field's values are made as they are stored and this one is not made
  // yet; null otherwise (the value is then read as it is made).
  // The current row of a live set, when field `index` of it is not made
  // yet (nor set); null otherwise.
  const RowCursor* LiveRow(int index) const {
    // A cell already made is left to cells_, so that both ways of reading it agree.
    if (!live_ || index < 0 || index >= fields_.size() || pos_ >= rowCount_ ||
        made_[static_cast<size_t>(index)])
      return nullptr;
    return &live_->Current();
  }
  // Lets the cursor skip the QVariant for a raw cell. Fields beyond the end of plain_ count as not
  // plain, so a set filled without that list is always read through At.
  const RawCell* PlainCell(int index) const {
    if (!make_ || index < 0 || index >= plain_.size() || !plain_[index] || pos_ >= rowCount_)
      return nullptr;
    const auto i = static_cast<size_t>(pos_ * fields_.size() + index);
    return made_[i] ? nullptr : &raw_.cells[i];
  }
  void Fill(QList<FieldInfo> fields, QList<QVariant> cells);

  RowFeed feed_;                    // a streamed set's further rows; empty once they are all read
  std::unique_ptr<LiveRows> live_;  // a live set's statement; empty once it has ended
  MakeValue make_;                  // a streamed set's values from their raw form
  QList<bool> plain_;               // the fields whose values make_ makes as they are stored
  RawRows raw_;                     // the window of a streamed set, as read
  mutable std::vector<bool> made_;  // which cells of the window are made
  // Rows asked of feed_ at each read, at least 1.
  qsizetype window_ = 0;
  // How the last read of a streamed or live set went; tells an early end by failure from a real
  // one.
  Status streamStatus_;

  bool open_ = false;
  QList<FieldInfo> fields_;
  mutable QHash<QString, int> lookup_;  // names as asked for -> index
  // The names asked for since the current row was made current, in the
  // order asked: a reader that asks for the same columns in the same order
  // on every row finds each by one comparison instead of a hash lookup.
  struct Asked {
    QString name;
    int index;
  };
  mutable QList<Asked> sequence_;
  // The place in sequence_ that the next name is compared with. Whatever changes the current row
  // sets it back to 0.
  mutable qsizetype asked_ = 0;
  mutable QList<QVariant> cells_;
  qsizetype rowCount_ = 0;
  qsizetype pos_ = 0;
};

// With make_ gone, At and PlainCell stop consulting made_, and the values in cells_ stand as they
// are.
void RecordSet::Rows::DropRaw() {
  make_ = nullptr;
  plain_.clear();
  raw_ = RawRows();
  made_.clear();
}

// The fields and the names looked up stay, so that a later Fill with the same fields can use them
// again.
void RecordSet::Rows::Close() {
  feed_ = nullptr;
  live_.reset();
  DropRaw();
  streamStatus_ = Status::Ok();
  open_ = false;
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
  asked_ = 0;
}

void RecordSet::Rows::AppendField(const FieldInfo& field) {
  fields_.append(field);
  // Names that were not found are remembered as -1, so a new field must clear them or it could
  // stay unseen.
  lookup_.clear();
  sequence_.clear();
  asked_ = 0;
}

void RecordSet::Rows::Open() {
  feed_ = nullptr;
  live_.reset();
  DropRaw();
  cells_.clear();
  rowCount_ = 0;
  pos_ = 0;
  asked_ = 0;
  open_ = true;
}

Status RecordSet::Rows::AddNew() {
  if (!open_) return ClosedSet();
  cells_.resize(cells_.size() + fields_.size());
  // The new row becomes the current one: with 3 fields and 2 rows, cells_ grows from 6 to 9, pos_
  // becomes 2 and rowCount_ 3. Its values are null until SetValue gives them.
  pos_ = rowCount_++;
  asked_ = 0;
  return Status::Ok();
}

Status RecordSet::Rows::SetValue(const QString& field, const QVariant& value) {
  // The name is looked up first, so an unknown field is reported as such even when the set is
  // closed.
  const int i = IndexOf(field);
  if (i < 0) return NoField(field);
  qsizetype first = 0;
  const Status s = CurrentRow(field, &first);
  if (s.ok()) {
    cells_[first + i] = value;
    // Without this mark At would make the cell from its raw form later and overwrite the value
    // just set.
    if (make_) made_[static_cast<size_t>(first + i)] = true;
  }
  return s;
}

// Compares values as text, case included, from the first row held; a Null never matches, not even
// an empty text. It reads no further window. Without a match the set is left past its last row, so
// Eof is true.
bool RecordSet::Rows::Find(const QString& field, const QVariant& value) {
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

int RecordSet::Rows::IndexOf(const QString& name) const {
  constexpr qsizetype kLongestSequence = 256;
  // The comparison is exact; a name spelled in another case goes on to the hash, which keeps one
  // entry for each spelling.
  if (asked_ < sequence_.size() && sequence_[asked_].name == name) return sequence_[asked_++].index;
  int found = -1;
  if (auto it = lookup_.constFind(name); it != lookup_.cend()) {
    found = it.value();
  } else {
    // Where names differ only in case, the first field wins.
    for (int i = 0; i < fields_.size() && found < 0; ++i)
      if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) found = i;
    lookup_.insert(name, found);
  }
  // A name out of turn replaces the one expected in its place. If the last row asked for A, B, C
  // and this one asks for A, C, the list becomes A, C, C, and the next row asking for A, C finds
  // both at the first comparison. Past 256 names the list stops growing and the hash answers.
  if (asked_ < sequence_.size())
    sequence_[asked_++] = {name, found};
  else if (asked_ < kLongestSequence)
    sequence_.append({name, found}), ++asked_;
  return found;
}

Status RecordSet::Rows::CurrentRow(const QString& what, qsizetype* first) const {
  if (!open_) return ClosedSet();
  if (pos_ >= rowCount_)
    return LibraryError(err::kInvalidCall,
                        QStringLiteral("no hay registro actual (") + what + u')');
  *first = pos_ * fields_.size();
  return Status::Ok();
}

Status RecordSet::Rows::Peek(int index, const QVariant** value) const {
  if (index < 0 || index >= fields_.size())
    return LibraryError(err::kInvalidCall, QStringLiteral("índice de campo fuera del intervalo"));
  qsizetype first = 0;
  const Status s = CurrentRow(fields_[index].name, &first);
  if (s.ok()) *value = &At(first + index);
  return s;
}

void RecordSet::Rows::Stream(QList<FieldInfo> fields, RowFeed feed, MakeValue make,
                             qsizetype window) {
  // Fill comes first because it clears feed_, make_ and the raw window; set before it, they would
  // be lost.
  Fill(std::move(fields), {});
  feed_ = std::move(feed);
  make_ = std::move(make);
  window_ = std::max<qsizetype>(window, 1);
  ReadOn();
}

// Puts the next row in place of the current one. At the end, or on a failure, the statement is
// released and no row is left; streamStatus_ keeps the reason.
void RecordSet::Rows::StepLive() {
  bool end = true;
  streamStatus_ = live_->Step(&end);
  if (end) {
    live_.reset();
    cells_.clear();
    made_.clear();
    rowCount_ = 0;
  } else {
    // The list is reused from row to row. It still holds the last row's values, which the cleared
    // marks in made_ keep from being read.
    if (cells_.size() != fields_.size()) cells_ = QList<QVariant>(fields_.size());
    made_.assign(static_cast<size_t>(fields_.size()), false);
    rowCount_ = 1;
  }
  pos_ = 0;
  asked_ = 0;
}

// Replaces the window held, emptying its buffers rather than dropping them. The rows before it are
// gone, so a streamed set cannot go back to them.
void RecordSet::Rows::ReadOn() {
  raw_.cells.clear();
  raw_.bytes.resize(0);
  raw_.made.clear();
  bool end = true;
  // A set without fields can hold no rows, so its feed is not asked and the set ends at once.
  streamStatus_ = fields_.isEmpty() ? Status::Ok() : feed_(window_, &raw_, &end);
  if (!streamStatus_.ok()) {
    // Rows that came before the failure are dropped too: the set ends here and StreamStatus says
    // why.
    raw_.cells.clear();
    end = true;
  }
  HoldRaw();
  if (end) feed_ = nullptr;
}

void RecordSet::Rows::HoldRaw() {
  cells_ = QList<QVariant>(static_cast<qsizetype>(raw_.cells.size()));
  made_.assign(raw_.cells.size(), false);
  // Every field of every row has a cell, so the division gives the rows: 12 cells of 4 fields are
  // 3 rows.
  rowCount_ = fields_.isEmpty() ? 0 : cells_.size() / fields_.size();
  pos_ = 0;
  asked_ = 0;
}

void RecordSet::Rows::FillRaw(QList<FieldInfo> fields, RawRows raw, MakeValue make) {
  Fill(std::move(fields), {});
  make_ = std::move(make);
  raw_ = std::move(raw);
  HoldRaw();
}

void RecordSet::Rows::Fill(QList<FieldInfo> fields, QList<QVariant> cells) {
  feed_ = nullptr;
  live_.reset();
  DropRaw();
  streamStatus_ = Status::Ok();
  // Filling again with the same fields, as when one query is repeated, keeps the names already
  // looked up.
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

RecordSet::RecordSet() : rows_(std::make_unique<Rows>()) {}

RecordSet::~RecordSet() = default;

ObjectState RecordSet::State() const {
  return rows_->open_ ? ObjectState::Open : ObjectState::Closed;
}

void RecordSet::Close() { rows_->Close(); }

void RecordSet::AppendField(const FieldInfo& field) { rows_->AppendField(field); }

void RecordSet::Open() { rows_->Open(); }

Status RecordSet::AddNew() { return rows_->AddNew(); }

Status RecordSet::SetValue(const QString& field, const QVariant& value) {
  return rows_->SetValue(field, value);
}

bool RecordSet::Find(const QString& field, const QVariant& value) {
  return rows_->Find(field, value);
}

// While a feed or a statement may still bring rows the total is unknown, and the answer is -1, as
// for a closed set.
qint64 RecordSet::RecordCount() const {
  return rows_->open_ && !rows_->feed_ && !rows_->live_ ? rows_->rowCount_ : -1;
}

bool RecordSet::Eof() const { return !rows_->open_ || rows_->pos_ >= rows_->rowCount_; }

// Goes to the first row held, which in a streamed set is the first of the current window.
void RecordSet::MoveFirst() {
  rows_->pos_ = 0;
  rows_->asked_ = 0;
}

void RecordSet::MoveTo(qint64 row) {
  Rows& r = *rows_;
  // A row outside those held leaves the set at its end: with 10 rows, 3 goes to row 3, while -1,
  // 10 and 11 all give 10, where Eof is true.
  r.pos_ = row < 0 || row > r.rowCount_ ? r.rowCount_ : row;
  r.asked_ = 0;
}

void RecordSet::MoveNext() {
  Rows& r = *rows_;
  if (r.pos_ < r.rowCount_) ++r.pos_;
  r.asked_ = 0;
  // Reading on sets pos_ back to 0. With a window of 100, the step from row 99 makes pos_ 100, and
  // the next window opens at its own row 0.
  if (r.pos_ >= r.rowCount_ && r.feed_) r.ReadOn();
  if (r.pos_ >= r.rowCount_ && r.live_) r.StepLive();
}

const Status& RecordSet::StreamStatus() const { return rows_->streamStatus_; }

int RecordSet::FieldCount() const { return rows_->fields_.size(); }

const FieldInfo& RecordSet::Field(int index) const { return rows_->fields_.at(index); }

int RecordSet::IndexOf(const QString& name) const { return rows_->IndexOf(name); }

// Drops the status: an unknown field or a missing current row gives an invalid QVariant, which
// also reads as null. Use Get or Peek to tell them apart.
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
  // On failure the caller's value stays untouched.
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
  const int i = rows_->IndexOf(field);
  if (i < 0) return NoField(field);
  return rows_->Peek(i, value);
}

Status RecordSet::Peek(int index, const QVariant** value) const {
  return rows_->Peek(index, value);
}

// Reads any row held without moving the current one; outside the rows or fields it gives an
// invalid QVariant.
QVariant RecordSet::Cell(qint64 row, int index) const {
  const Rows& r = *rows_;
  if (!r.open_ || row < 0 || row >= r.rowCount_ || index < 0 || index >= r.fields_.size())
    return {};
  return r.At(row * r.fields_.size() + index);
}

void RecordSetFill::Fill(RecordSet& rs, QList<FieldInfo> fields, QList<QVariant> cells) {
  rs.rows_->Fill(std::move(fields), std::move(cells));
}

void RecordSetFill::FillRaw(RecordSet& rs, QList<FieldInfo> fields, RawRows raw, MakeValue make,
                            QList<bool> plain) {
  rs.rows_->FillRaw(std::move(fields), std::move(raw), std::move(make));
  // Set after FillRaw, which clears plain_ on its way through Fill.
  rs.rows_->plain_ = std::move(plain);
}

void RecordSetFill::StreamLive(RecordSet& rs, QList<FieldInfo> fields,
                               std::unique_ptr<LiveRows> rows) {
  RecordSet::Rows& r = *rs.rows_;
  // Fill releases any earlier statement, so the new one is handed over only after it.
  r.Fill(std::move(fields), {});
  r.live_ = std::move(rows);
  // The statement has stepped to its first row already: its Step then
  // stays there once.
  r.StepLive();
}

void RecordSetFill::Stream(RecordSet& rs, QList<FieldInfo> fields, RowFeed feed, MakeValue make,
                           qsizetype window, QList<bool> plain) {
  rs.rows_->Stream(std::move(fields), std::move(feed), std::move(make), window);
  rs.rows_->plain_ = std::move(plain);
}

// A record set's current row read from its cells as they are stored, where
// they are.

bool RecordSetCursor::IsNull(int index) const {
  if (const RowCursor* live = rs_.rows_->LiveRow(index)) return live->IsNull(index);
  if (const RawCell* c = rs_.rows_->PlainCell(index)) return c->kind == RawCell::kNull;
  const QVariant* v = nullptr;
  // A cell that cannot be read, for want of a current row or field, counts as null.
  return !rs_.Peek(index, &v).ok() || v->isNull();
}

bool RecordSetCursor::Text(int index, QString* text) const {
  if (const RowCursor* live = rs_.rows_->LiveRow(index)) return live->Text(index, text);
  if (const RawCell* c = rs_.rows_->PlainCell(index)) {
    const char* bytes = rs_.rows_->raw_.bytes.data() + c->offset;
    switch (c->kind) {
      case RawCell::kAscii: Latin1Into(bytes, c->size, text); return true;
      case RawCell::kUtf8: Utf8Into(bytes, c->size, text); return true;
      case RawCell::kNull:
      case RawCell::kInteger:
      case RawCell::kReal:
      case RawCell::kBlob: return false;
      // The feed made this value itself, so it is read below as a QVariant.
      case RawCell::kMade: break;
    }
  }
  const QVariant* v = nullptr;
  // Only a real QString is taken, since its data is read in place; a number is refused, not turned
  // into text.
  if (!rs_.Peek(index, &v).ok() || v->isNull() || v->typeId() != QMetaType::QString) return false;
  *text = *static_cast<const QString*>(v->constData());
  return true;
}

bool RecordSetCursor::Integer(int index, qint64* number) const {
  if (const RowCursor* live = rs_.rows_->LiveRow(index)) return live->Integer(index, number);
  // A raw cell of another kind settles the answer here: a real such as 3.0 is refused, not
  // rounded.
  if (const RawCell* c = rs_.rows_->PlainCell(index); c && c->kind != RawCell::kMade) {
    if (c->kind != RawCell::kInteger) return false;
    *number = c->integer;
    return true;
  }
  const QVariant* v = nullptr;
  if (!rs_.Peek(index, &v).ok() || v->isNull()) return false;
  // Each of these types fits a qint64 whole; others, such as a double or an unsigned 64-bit
  // number, are refused.
  switch (v->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UInt: *number = v->toLongLong(); return true;
    default: return false;
  }
}

// Only a live row answers here. For other sets false says nothing about the cell, which has to be
// read as a value instead.
bool RecordSetCursor::DateTime(int index, QDateTime* date) const {
  const RowCursor* live = rs_.rows_->LiveRow(index);
  return live && live->DateTime(index, date);
}

bool RecordSetCursor::DateParts(int index, regional::DayTime* parts) const {
  const RowCursor* live = rs_.rows_->LiveRow(index);
  return live && live->DateParts(index, parts);
}

// Gives the stored bytes without decoding them. False can mean a Null, but also a text already
// made into a QVariant or held by a field that is not plain.
bool RecordSetCursor::Utf8(int index, std::string* bytes) const {
  if (const RowCursor* live = rs_.rows_->LiveRow(index)) return live->Utf8(index, bytes);
  if (const RawCell* c = rs_.rows_->PlainCell(index);
      c != nullptr && (c->kind == RawCell::kAscii || c->kind == RawCell::kUtf8)) {
    bytes->assign(rs_.rows_->raw_.bytes.data() + c->offset, static_cast<size_t>(c->size));
    return true;
  }
  return false;
}

// For cursors with no shorter way of their own: goes through DateTime and keeps whole seconds,
// dropping any milliseconds.
bool RowCursor::DateParts(int index, regional::DayTime* parts) const {
  QDateTime date;
  if (!DateTime(index, &date)) return false;
  *parts = regional::DayTimeOf(date);
  return true;
}

bool RecordSetCursor::Real(int index, double* number) const {
  if (const RowCursor* live = rs_.rows_->LiveRow(index)) return live->Real(index, number);
  if (const RawCell* c = rs_.rows_->PlainCell(index)) {
    // A whole number is accepted as a real; beyond 2^53 it may be rounded.
    if (c->kind == RawCell::kInteger) {
      *number = static_cast<double>(c->integer);
      return true;
    }
    if (c->kind == RawCell::kReal) {
      *number = c->real;
      return true;
    }
  }
  return false;
}

}  // namespace vyk6
