// Statements run straight on SQLite for a QSQLITE connection.
//
// Map of this file, in order:
//   helpers (anonymous namespace)
//     PrepareOne               one statement prepared, or none
//     IsAscii, PlainUtf8       which stored texts are read as they are
//     Bind                     a value bound as Qt SQL's driver binds it
//     NormalisedColumns        the columns read through Normalise
//     AppendRaw, MakeRaw       a row kept as stored; a value made from it
//     Utf8Of, BindText,        texts bound as the UTF-8 SQLite makes of them
//     BindValue
//     SameBytes,               whether a value is the one a mark holds
//     CopyBindsAlike
//   SqliteDirect
//     HandleOf, DeclaredTypeOf the handles Qt SQL's driver holds
//     Drop, ForgetKept         statements let go before the handle goes
//     Read, ExecuteEach        whole results; one statement for many values
//     DeclaredField,           the fields of a result
//     DescribeColumns
//     ReadStatement            the rows of a bound statement
//     OpenStream               a result read a window at a time
//     BindAll, BindChanged,    binding, all marks or only those that changed
//     BindMarks, BindSlot,
//     UnbindKept
//     Kept                     the statements kept for the connection
//     ExecuteKept, ReadKept,   running them
//     ExecuteRow
#include "platform/qt/SqliteDirect.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include <sqlite3.h>

#include <QStringView>

#include "Vyk6Lib/Regional.h"
#include "platform/TextInto.h"
#include "platform/qt/ColumnTypes.h"

namespace vyk6::qtsql {

namespace {

using Statement = SqliteStatement;

// Prepares one statement; null when it does not prepare or is followed by
// another (which Qt SQL refuses with its own message).
Statement PrepareOne(sqlite3* db, const QString& sql) {
  sqlite3_stmt* raw = nullptr;
  const void* tail = nullptr;
  const auto bytes = static_cast<int>(sql.size() * sizeof(QChar));
  if (sqlite3_prepare16_v2(db, sql.utf16(), bytes, &raw, &tail) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  Statement st(raw);
  const auto* rest = static_cast<const QChar*>(tail);
  const qsizetype left = rest == nullptr ? 0 : sql.size() - (rest - sql.constData());
  if (st == nullptr || !QStringView(rest, left).trimmed().isEmpty()) return nullptr;
  return st;
}

// True when every byte is ASCII and none is a NUL; read eight at a time.
bool IsAscii(const char* text, int size) {
  if (text == nullptr) return false;
  constexpr quint64 kHigh = 0x8080808080808080ULL, kOnes = 0x0101010101010101ULL;
  int i = 0;
  for (; i + 8 <= size; i += 8) {
    quint64 w;
    std::memcpy(&w, text + i, sizeof w);
    // A byte of 0x80 or more sets its high bit in w; a NUL (and only a
    // NUL, among bytes below 0x80) sets it in w - kOnes.
    if (((w | (w - kOnes)) & kHigh) != 0) return false;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == 0) return false;
  return true;
}

// Binds a value as Qt SQL's SQLite driver does; false for the types it
// converts first, left to it. Texts and byte arrays are bound without a
// copy: `v` outlives the statement's step.
bool Bind(sqlite3_stmt* st, int index, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(st, index) == SQLITE_OK;
  int rc = SQLITE_MISUSE;
  switch (v.typeId()) {
    case QMetaType::QByteArray: {
      const auto* ba = static_cast<const QByteArray*>(v.constData());
      rc = sqlite3_bind_blob(st, index, ba->constData(), static_cast<int>(ba->size()),
                             SQLITE_STATIC);
      break;
    }
    case QMetaType::Int:
    case QMetaType::Bool: rc = sqlite3_bind_int(st, index, v.toInt()); break;
    case QMetaType::Double: rc = sqlite3_bind_double(st, index, v.toDouble()); break;
    case QMetaType::UInt:
    case QMetaType::LongLong: rc = sqlite3_bind_int64(st, index, v.toLongLong()); break;
    case QMetaType::QString: {
      const auto* text = static_cast<const QString*>(v.constData());
      rc = sqlite3_bind_text16(st, index, text->utf16(),
                               static_cast<int>(text->size() * sizeof(QChar)), SQLITE_STATIC);
      break;
    }
    default: return false;
  }
  return rc == SQLITE_OK;
}

// Which columns are read through Normalise: dates and Booleans.
QList<bool> NormalisedColumns(const QList<FieldInfo>& fields) {
  QList<bool> normalised;
  normalised.reserve(fields.size());
  for (const FieldInfo& f : fields) normalised.append(IsDate(f.type) || f.type == adtype::kBoolean);
  return normalised;
}

// The columns whose cells MakeRaw makes as they are stored: those not read
// through Normalise.
QList<bool> PlainColumns(const QList<bool>& normalised) {
  QList<bool> plain;
  plain.reserve(normalised.size());
  for (const bool n : normalised) plain.append(!n);
  return plain;
}

// UTF-8 that SQLite's own UTF-16 conversion reads as any decoder does:
// valid, with no NUL and no U+FFFE or U+FFFF (which SQLite makes U+FFFD).
bool PlainUtf8(const char* text, int size) {
  if (text == nullptr || !QByteArrayView(text, size).isValidUtf8()) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto* end = b + size;
  if (std::memchr(b, 0, static_cast<size_t>(size)) != nullptr) return false;
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  for (const auto* p = b; (p = static_cast<const unsigned char*>(
                               std::memchr(p, 0xEF, static_cast<size_t>(end - p)))) != nullptr;
       ++p)
    if (end - p > 2 && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return false;
  return true;
}

// The current row of `st` appended to *raw as it is stored; MakeRaw makes
// each value as Qt SQL reads it. A text that only SQLite's own UTF-16
// conversion reads as Qt SQL does is made now.
void AppendRaw(sqlite3_stmt* st, int columns, RawRows* raw) {
  using Cell = RawCell;
  for (int i = 0; i < columns; ++i) {
    Cell c;
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER:
        c.kind = Cell::kInteger;
        c.integer = sqlite3_column_int64(st, i);
        break;
      case SQLITE_FLOAT:
        c.kind = Cell::kReal;
        c.real = sqlite3_column_double(st, i);
        break;
      case SQLITE_BLOB: {
        c.kind = Cell::kBlob;
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, i));
        c.size = sqlite3_column_bytes(st, i);
        c.offset = static_cast<qsizetype>(raw->bytes.size());
        raw->bytes.append(blob, static_cast<size_t>(c.size));
        break;
      }
      default: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int size = sqlite3_column_bytes(st, i);
        const bool ascii = IsAscii(utf8, size);
        if (ascii || PlainUtf8(utf8, size)) {
          c.kind = ascii ? Cell::kAscii : Cell::kUtf8;
          c.offset = static_cast<qsizetype>(raw->bytes.size());
          c.size = size;
          raw->bytes.append(utf8, static_cast<size_t>(size));
        } else {
          const auto* text = static_cast<const QChar*>(sqlite3_column_text16(st, i));
          c.kind = Cell::kMade;
          c.integer = raw->made.size();
          raw->made.append(QString(text, sqlite3_column_bytes16(st, i) / qsizetype{sizeof(QChar)}));
        }
        break;
      }
    }
    raw->cells.push_back(c);
  }
}

// A value held by AppendRaw, as Qt SQL reads it: plain ASCII as it is
// stored, plain UTF-8 decoded, any other text as SQLite converted it.
QVariant MakeRaw(const RawCell& c, const RawRows& raw, const QList<FieldInfo>& fields,
                 const QList<bool>& normalised, int field) {
  using Cell = RawCell;
  static const QVariant kNull{QMetaType::fromType<QString>()};
  QVariant v;
  const char* bytes = raw.bytes.data() + c.offset;
  switch (c.kind) {
    case Cell::kNull: v = kNull; break;
    case Cell::kInteger: v = qlonglong{c.integer}; break;
    case Cell::kReal: v = c.real; break;
    case Cell::kBlob: v = QByteArray(bytes, c.size); break;
    case Cell::kAscii: v = QString::fromLatin1(bytes, c.size); break;
    case Cell::kUtf8: v = QString::fromUtf8(bytes, c.size); break;
    case Cell::kMade: v = raw.made.at(c.integer); break;
  }
  if (normalised[field]) v = Normalise(v, fields[field].type);
  return v;
}

// Binds `text` as Bind does, as the UTF-8 bytes Utf8Of makes of it into
// *bytes where it can; `text` and *bytes are read until the mark is bound
// again.
bool BindText(sqlite3_stmt* st, int index, const QString& text, std::string* bytes) {
  if (Utf8Of(text, bytes))
    return sqlite3_bind_text(st, index, bytes->c_str(), static_cast<int>(bytes->size()),
                             SQLITE_STATIC) == SQLITE_OK;
  return sqlite3_bind_text16(st, index, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
                             SQLITE_STATIC) == SQLITE_OK;
}

// Binds `v` to mark `index` as Bind does, a text as the UTF-8 bytes Utf8Of
// makes of it, into *bytes, which the binding reads until the mark is bound
// again.
bool BindValue(sqlite3_stmt* st, int index, const QVariant& v, std::string* bytes) {
  if (v.isNull()) return Bind(st, index, v);
  switch (v.typeId()) {
    case QMetaType::LongLong:
      return sqlite3_bind_int64(st, index, *static_cast<const qlonglong*>(v.constData())) ==
             SQLITE_OK;
    case QMetaType::Double:
      return sqlite3_bind_double(st, index, *static_cast<const double*>(v.constData())) ==
             SQLITE_OK;
    case QMetaType::QString:
      return BindText(st, index, *static_cast<const QString*>(v.constData()), bytes);
    default: return Bind(st, index, v);
  }
}

// True when `v` holds the bytes of `image`: a copy of the value they were
// taken from, of the same type and value, a text's characters shared.
bool SameBytes(const quint64 (&image)[sizeof(QVariant) / sizeof(quint64)], const QVariant& v) {
  quint64 b[sizeof(QVariant) / sizeof(quint64)];
  std::memcpy(b, static_cast<const void*>(&v), sizeof b);
  quint64 differ = 0;
  for (size_t i = 0; i < std::size(b); ++i) differ |= image[i] ^ b[i];
  return differ == 0;
}

// True when a copy of `v` binds as `v` did (see Slot::copyBindsAlike).
bool CopyBindsAlike(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double: return true;
    case QMetaType::QString: {
      const auto* text = static_cast<const QString*>(v.constData());
      return text->isEmpty() || text->capacity() > 0;
    }
    default: return v.isNull();
  }
}

const QString kDriver = QStringLiteral("QSQLITE");

// A statement read whole is reset and its bindings cleared as the read
// ends, however it ends.
struct ReadDone {
  explicit ReadDone(sqlite3_stmt* statement) : st(statement) {}
  sqlite3_stmt* st;
  ReadDone(const ReadDone&) = delete;
  ReadDone& operator=(const ReadDone&) = delete;
  ~ReadDone() {
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
  }
};

// The current row of a stepped statement, each value read as AppendRaw and
// MakeRaw read it, without holding the row.
class StatementCursor final : public RowCursor {
 public:
  StatementCursor(sqlite3_stmt* st, const QList<FieldInfo>& fields, const QList<bool>& normalised)
      : st_(st), fields_(fields), normalised_(normalised) {}
  // The same fields, of another statement (or the same stepped on).
  void At(sqlite3_stmt* st) { st_ = st; }

  int FieldCount() const override { return static_cast<int>(fields_.size()); }
  const FieldInfo& Field(int index) const override { return fields_.at(index); }
  QVariant Value(int index) const override {
    if (!InRange(index)) return QVariant();
    static const QVariant kNull{QMetaType::fromType<QString>()};
    QVariant v;
    sqlite3_value* value = V(index);
    switch (sqlite3_value_type(value)) {
      case SQLITE_NULL: v = kNull; break;
      case SQLITE_INTEGER: v = qlonglong{sqlite3_value_int64(value)}; break;
      case SQLITE_FLOAT: v = sqlite3_value_double(value); break;
      case SQLITE_BLOB:
        v = QByteArray(static_cast<const char*>(sqlite3_value_blob(value)),
                       sqlite3_value_bytes(value));
        break;
      default: {
        QString text;
        TextOf(value, &text);
        v = std::move(text);
        break;
      }
    }
    if (normalised_[index]) v = Normalise(v, fields_[index].type);
    return v;
  }
  bool IsNull(int index) const override {
    // Normalise keeps a Null Null and makes no other value one.
    return !InRange(index) || sqlite3_value_type(V(index)) == SQLITE_NULL;
  }
  bool Text(int index, QString* text) const override {
    if (!InRange(index) || normalised_[index]) return false;
    sqlite3_value* value = V(index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
    TextOf(value, text);
    return true;
  }
  bool Integer(int index, qint64* number) const override {
    if (!InRange(index) || normalised_[index]) return false;
    sqlite3_value* value = V(index);
    if (sqlite3_value_type(value) != SQLITE_INTEGER) return false;
    *number = sqlite3_value_int64(value);
    return true;
  }
  bool Real(int index, double* number) const override {
    if (!InRange(index) || normalised_[index]) return false;
    sqlite3_value* value = V(index);
    switch (sqlite3_value_type(value)) {
      case SQLITE_INTEGER: *number = static_cast<double>(sqlite3_value_int64(value)); return true;
      case SQLITE_FLOAT: *number = sqlite3_value_double(value); return true;
      default: return false;
    }
  }
  bool DateTime(int index, QDateTime* date) const override {
    // A date text of a date column, read as Normalise reads it.
    if (!InRange(index) || !normalised_[index] || !IsDate(fields_[index].type)) return false;
    sqlite3_value* value = V(index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
    TextOf(value, &scratch_);
    const auto d = regional::TextToDate(scratch_);
    if (!d) return false;
    *date = *d;
    return true;
  }
  bool Utf8(int index, std::string* bytes) const override {
    if (!InRange(index) || normalised_[index]) return false;
    sqlite3_value* value = V(index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    // The bytes TextOf decodes as they stand.
    if (!IsAscii(utf8, size) && !PlainUtf8(utf8, size)) return false;
    bytes->assign(utf8, static_cast<size_t>(size));
    return true;
  }
  bool DateParts(int index, regional::DayTime* parts) const override {
    if (!InRange(index) || !normalised_[index] || !IsDate(fields_[index].type)) return false;
    sqlite3_value* value = V(index);
    if (sqlite3_value_type(value) != SQLITE_TEXT) return false;
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    if (IsAscii(utf8, size)) return regional::Utf8ToDayTime(utf8, size, parts);
    TextOf(value, &scratch_);
    const auto d = regional::TextToDate(scratch_);
    if (!d) return false;
    *parts = regional::DayTimeOf(*d);
    return true;
  }

 private:
  bool InRange(int index) const { return index >= 0 && index < fields_.size(); }
  // The column's value as the statement holds it, read with the value
  // functions, which skip the statement's locking: the connection is used
  // by one thread, and the value is read before the statement steps on.
  sqlite3_value* V(int index) const { return sqlite3_column_value(st_, index); }
  // A text column's value as Qt SQL reads it (see AppendRaw).
  static void TextOf(sqlite3_value* value, QString* text) {
    const auto* utf8 = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int size = sqlite3_value_bytes(value);
    if (IsAscii(utf8, size)) {
      Latin1Into(utf8, size, text);
    } else if (PlainUtf8(utf8, size)) {
      Utf8Into(utf8, size, text);
    } else {
      const auto* wide = static_cast<const QChar*>(sqlite3_value_text16(value));
      *text = QString(wide, sqlite3_value_bytes16(value) / qsizetype{sizeof(QChar)});
    }
  }

  sqlite3_stmt* st_;
  const QList<FieldInfo>& fields_;
  const QList<bool>& normalised_;
  mutable QString scratch_;  // a date's text, its room kept from row to row
};

}  // namespace

// The statement of a streamed record set, stepped a window at a time (or,
// live, a row at a time, its current row read from it).
struct SqliteDirect::Stream {
  Statement st;  // null once read to its end, or when its connection closed
  sqlite3* db = nullptr;
  int rc = SQLITE_DONE;  // the last step's result
  QList<FieldInfo> fields;
  QList<bool> normalised;
  bool live = false;
  // A live set's current row as it stood when its connection closed.
  bool holding = false;
  RawRows held;
};

namespace {

// The current row of a live set: its statement's, or the row held when the
// connection closed under it.
class LiveCursor final : public RowCursor {
 public:
  explicit LiveCursor(const SqliteDirect::Stream& stream)
      : stream_(stream), statement_(nullptr, stream.fields, stream.normalised) {}
  void At(sqlite3_stmt* st) { statement_.At(st); }

  int FieldCount() const override { return static_cast<int>(stream_.fields.size()); }
  const FieldInfo& Field(int index) const override { return stream_.fields.at(index); }
  QVariant Value(int index) const override {
    if (!stream_.holding) return statement_.Value(index);
    if (index < 0 || index >= stream_.fields.size()) return QVariant();
    return MakeRaw(stream_.held.cells[static_cast<size_t>(index)], stream_.held, stream_.fields,
                   stream_.normalised, index);
  }
  bool IsNull(int index) const override {
    if (!stream_.holding) return statement_.IsNull(index);
    return index < 0 || index >= stream_.fields.size() ||
           stream_.held.cells[static_cast<size_t>(index)].kind == RawCell::kNull;
  }
  bool Text(int index, QString* text) const override {
    if (!stream_.holding) return statement_.Text(index, text);
    const QVariant v = Value(index);
    if (v.isNull() || v.typeId() != QMetaType::QString) return false;
    *text = v.toString();
    return true;
  }
  bool Integer(int index, qint64* number) const override {
    if (!stream_.holding) return statement_.Integer(index, number);
    const QVariant v = Value(index);
    if (v.isNull() || v.typeId() != QMetaType::LongLong) return false;
    *number = v.toLongLong();
    return true;
  }
  bool Real(int index, double* number) const override {
    return !stream_.holding && statement_.Real(index, number);
  }
  bool DateTime(int index, QDateTime* date) const override {
    return !stream_.holding && statement_.DateTime(index, date);
  }
  bool DateParts(int index, regional::DayTime* parts) const override {
    return !stream_.holding && statement_.DateParts(index, parts);
  }
  bool Utf8(int index, std::string* bytes) const override {
    return !stream_.holding && statement_.Utf8(index, bytes);
  }

 private:
  const SqliteDirect::Stream& stream_;
  StatementCursor statement_;
};

// A live set's rows: its statement stepped a row at a time.
class LiveStatement final : public LiveRows {
 public:
  explicit LiveStatement(std::shared_ptr<SqliteDirect::Stream> stream)
      : stream_(std::move(stream)), cursor_(*stream_) {}
  Status Step(bool* end) override {
    SqliteDirect::Stream& s = *stream_;
    *end = true;
    if (s.holding) {  // the row the closed connection left is read: the set ends
      s.holding = false;
      s.held = RawRows();
      return Closed();
    }
    if (first_) {  // opened at its first row
      first_ = false;
    } else if (s.st != nullptr) {
      s.rc = sqlite3_step(s.st.get());
    }
    if (s.st == nullptr) return s.rc == SQLITE_DONE ? Status::Ok() : Closed();
    if (s.rc == SQLITE_ROW) {
      cursor_.At(s.st.get());
      *end = false;
      return Status::Ok();
    }
    const Status failed = s.rc == SQLITE_DONE
                              ? Status::Ok()
                              : Status::Error(sqlite3_extended_errcode(s.db),
                                              QString::fromUtf8(sqlite3_errmsg(s.db)), kDriver);
    s.st.reset();
    return failed;
  }
  const RowCursor& Current() const override { return cursor_; }

 private:
  static Status Closed() {
    return Status::Error(err::kObjectClosed,
                         QStringLiteral("La conexión se cerró mientras se leían sus filas"),
                         kDriver);
  }

  std::shared_ptr<SqliteDirect::Stream> stream_;
  LiveCursor cursor_;
  bool first_ = true;
};

}  // namespace

void SqliteStatementDeleter::operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }

SqliteDirect::SqliteDirect() = default;
SqliteDirect::~SqliteDirect() { Drop(); }

sqlite3* SqliteDirect::HandleOf(const QVariant& driverHandle) {
  if (!driverHandle.isValid() || qstrcmp(driverHandle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(driverHandle.constData());
}

const char* SqliteDirect::DeclaredTypeOf(const QVariant& resultHandle, int column) {
  if (!resultHandle.isValid() || qstrcmp(resultHandle.typeName(), "sqlite3_stmt*") != 0)
    return nullptr;
  return sqlite3_column_decltype(*static_cast<sqlite3_stmt* const*>(resultHandle.constData()),
                                 column);
}

void SqliteDirect::ForgetKept() {
  kept_.clear();
  described_.clear();
  bound_.clear();
  shapes_.clear();
  boundShapes_.clear();
  recent_ = {};
}

void SqliteDirect::Drop() {
  ForgetKept();
  keptDb_ = nullptr;
  db_ = nullptr;
  for (const std::weak_ptr<Stream>& w : streams_)
    if (const auto stream = w.lock()) {
      // A live set keeps the row it stands on.
      if (stream->live && stream->st != nullptr && stream->rc == SQLITE_ROW) {
        AppendRaw(stream->st.get(), static_cast<int>(stream->fields.size()), &stream->held);
        stream->holding = true;
      }
      stream->st.reset();
    }
  streams_.clear();
}

void SqliteDirect::ExecuteEach(const QString& sql, const QVariantList& values, qsizetype* done) {
  if (db_ == nullptr) return;
  const Statement st = PrepareOne(db_, sql);
  if (st == nullptr || sqlite3_bind_parameter_count(st.get()) != 1) return;
  for (; *done < values.size(); ++*done) {
    if (!Bind(st.get(), 1, values[*done])) return;
    const int rc = sqlite3_step(st.get());
    sqlite3_reset(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return;  // its statement changed nothing
  }
}

FieldInfo SqliteDirect::DeclaredField(const QString& name, const char* declared) {
  const QByteArray key(declared);
  auto it = declared_.constFind(key);
  if (it == declared_.cend())
    it = declared_.insert(key, FromDeclaredType(QString(), QString::fromUtf8(key)));
  FieldInfo f = it.value();
  f.name = name;
  return f;
}

bool SqliteDirect::Read(const QString& sql, const QVariantList& bound, QList<FieldInfo>* fields,
                        QList<QVariant>* cells) {
  if (db_ == nullptr) return false;
  const Statement owned = PrepareOne(db_, sql);
  return owned != nullptr && ReadStatement(owned.get(), bound, fields, cells, false);
}

void SqliteDirect::DescribeColumns(sqlite3_stmt* st, int rc, QList<FieldInfo>* fields) {
  const int n = sqlite3_column_count(st);
  fields->clear();
  fields->reserve(n);
  for (int i = 0; i < n; ++i) {
    QString name = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, i)));
    name.remove(u'"');
    if (const char* decl = sqlite3_column_decltype(st, i)) {
      fields->append(DeclaredField(name, decl));
      continue;
    }
    // No declared type: the first row's value type, as Qt SQL reads it.
    int meta = QMetaType::UnknownType;
    switch (rc == SQLITE_ROW ? sqlite3_column_type(st, i) : SQLITE_NULL) {
      case SQLITE_INTEGER: meta = QMetaType::Int; break;
      case SQLITE_FLOAT: meta = QMetaType::Double; break;
      case SQLITE_BLOB: meta = QMetaType::QByteArray; break;
      case SQLITE_TEXT: meta = QMetaType::QString; break;
      default: break;
    }
    fields->append(FieldInfo{name, FromMetaType(meta), 0});
  }
}

void SqliteDirect::Describe(sqlite3_stmt* st, int rc, bool kept, QList<FieldInfo>* fields,
                            QList<bool>* normalised) {
  if (auto known = kept ? described_.find(st) : described_.end(); known != described_.end()) {
    *fields = known->second.fields;
    *normalised = known->second.normalised;
    return;
  }
  DescribeColumns(st, rc, fields);
  *normalised = NormalisedColumns(*fields);
  // Declared types hold for every run; the others come from the first row.
  bool declared = true;
  for (int i = 0; declared && i < fields->size(); ++i)
    declared = sqlite3_column_decltype(st, i) != nullptr;
  if (kept && declared) described_.emplace(st, Described{*fields, *normalised});
}

bool SqliteDirect::StartRead(sqlite3_stmt* st, const QVariantList& bound, int* rc) {
  if (!sqlite3_stmt_readonly(st) || sqlite3_bind_parameter_count(st) != bound.size()) return false;
  if (!bound_.empty() || !boundShapes_.empty()) UnbindKept(st);
  if (!BindAll(st, bound)) return false;
  *rc = sqlite3_step(st);
  return *rc == SQLITE_ROW || *rc == SQLITE_DONE;
}

bool SqliteDirect::ReadStatement(sqlite3_stmt* st, const QVariantList& bound,
                                 QList<FieldInfo>* fields, QList<QVariant>* cells, bool kept,
                                 RawRows* raw, QList<bool>* normalisedOut) {
  const ReadDone done{st};
  int rc = SQLITE_DONE;
  if (!StartRead(st, bound, &rc)) return false;
  QList<bool> normalised;
  Describe(st, rc, kept, fields, &normalised);
  const int columns = static_cast<int>(fields->size());
  if (raw != nullptr) {
    *normalisedOut = normalised;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) AppendRaw(st, columns, raw);
    return rc == SQLITE_DONE;
  }
  cells->clear();
  RawRows row;  // one row at a time, its room kept
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    row.cells.clear();
    row.bytes.resize(0);
    row.made.clear();
    AppendRaw(st, columns, &row);
    for (int i = 0; i < columns; ++i)
      cells->append(MakeRaw(row.cells[static_cast<size_t>(i)], row, *fields, normalised, i));
  }
  return rc == SQLITE_DONE;
}

bool SqliteDirect::OpenStream(const QString& sql, RecordSet& rs, qsizetype window, Status* status) {
  if (db_ == nullptr) return false;
  auto stream = std::make_shared<Stream>();
  stream->st = PrepareOne(db_, sql);
  sqlite3_stmt* st = stream->st.get();
  if (st == nullptr || !sqlite3_stmt_readonly(st) || sqlite3_bind_parameter_count(st) != 0)
    return false;
  stream->rc = sqlite3_step(st);
  if (stream->rc != SQLITE_ROW && stream->rc != SQLITE_DONE) {
    stream->st.reset();
    return false;  // the Qt SQL path words the failure as every statement's
  }
  stream->db = db_;
  DescribeColumns(st, stream->rc, &stream->fields);
  stream->normalised = NormalisedColumns(stream->fields);
  streams_.erase(std::remove_if(streams_.begin(), streams_.end(),
                                [](const std::weak_ptr<Stream>& w) { return w.expired(); }),
                 streams_.end());
  streams_.push_back(stream);
  if (window == 0) {
    stream->live = true;
    RecordSetFill::StreamLive(rs, stream->fields, std::make_unique<LiveStatement>(stream));
    *status = rs.StreamStatus();
    return true;
  }
  RowFeed feed = [stream](qsizetype rows, RawRows* raw, bool* end) -> Status {
    *end = true;
    if (stream->st == nullptr)
      return stream->rc == SQLITE_DONE
                 ? Status::Ok()
                 : Status::Error(err::kObjectClosed,
                                 QStringLiteral("La conexión se cerró mientras se leían sus filas"),
                                 kDriver);
    for (qsizetype n = 0; n < rows && stream->rc == SQLITE_ROW; ++n) {
      AppendRaw(stream->st.get(), static_cast<int>(stream->fields.size()), raw);
      stream->rc = sqlite3_step(stream->st.get());
    }
    if (stream->rc != SQLITE_ROW && stream->rc != SQLITE_DONE) {
      const Status failed = Status::Error(sqlite3_extended_errcode(stream->db),
                                          QString::fromUtf8(sqlite3_errmsg(stream->db)), kDriver);
      stream->st.reset();
      return failed;
    }
    *end = stream->rc == SQLITE_DONE;
    if (*end) stream->st.reset();
    return Status::Ok();
  };
  // A connection closed while the set reads finalizes its statement
  // (Drop): the feed says so at its next window.
  MakeValue make = [stream](const RawCell& c, const RawRows& raw, int field) {
    return MakeRaw(c, raw, stream->fields, stream->normalised, field);
  };
  RecordSetFill::Stream(rs, stream->fields, std::move(feed), std::move(make), window,
                        PlainColumns(stream->normalised));
  *status = rs.StreamStatus();
  return true;
}

bool SqliteDirect::BindAll(sqlite3_stmt* st, const QVariantList& bound) {
  if (bindTexts_.size() < static_cast<size_t>(bound.size()))
    bindTexts_.resize(static_cast<size_t>(bound.size()));
  for (int i = 0; i < bound.size(); ++i)
    if (!BindValue(st, i + 1, bound[i], &bindTexts_[static_cast<size_t>(i)])) return false;
  return true;
}

bool SqliteDirect::BindChanged(sqlite3_stmt* st, const QVariantList& bound) {
  std::vector<Slot>& held = bound_[st];
  const bool inPlace = boundShapes_.erase(st) > 0;  // bound in place last: none is left
  const bool fresh = held.size() != static_cast<size_t>(bound.size()) || inPlace;
  if (fresh) {
    sqlite3_clear_bindings(st);
    held.assign(static_cast<size_t>(bound.size()), Slot{});
  }
  for (int i = 0; i < bound.size(); ++i) {
    if (!BindSlot(st, held[static_cast<size_t>(i)], i, bound[i], fresh)) {
      UnbindKept(st);
      return false;
    }
  }
  return true;
}

bool SqliteDirect::BindMarks(sqlite3_stmt* st, const QVariantList& bound, const QList<int>& marks) {
  std::vector<Slot>& held = bound_[st];
  for (const int i : marks) {
    if (!BindSlot(st, held[static_cast<size_t>(i)], i, bound[i], false)) {
      UnbindKept(st);
      return false;
    }
  }
  return true;
}

bool SqliteDirect::BindSlot(sqlite3_stmt* st, Slot& slot, int i, const QVariant& v, bool fresh) {
  if (!fresh && slot.copyBindsAlike && SameBytes(slot.image, v)) return true;
  std::memcpy(slot.image, static_cast<const void*>(&v), sizeof slot.image);
  if (v.typeId() == QMetaType::QString && !v.isNull()) {
    slot.text = *static_cast<const QString*>(v.constData());
    slot.copyBindsAlike = slot.text.isEmpty() || slot.text.capacity() > 0;
    return BindText(st, i + 1, slot.text, &slot.utf8);
  }
  slot.other = v;
  slot.copyBindsAlike = CopyBindsAlike(v);
  return BindValue(st, i + 1, slot.other, &slot.utf8);
}

bool SqliteDirect::StepKept(sqlite3_stmt* st, bool ready, qint64* rowsAffected) {
  const int rc = ready ? sqlite3_step(st) : SQLITE_MISUSE;
  sqlite3_reset(st);
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
    UnbindKept(st);
    return false;
  }
  if (rowsAffected) *rowsAffected = sqlite3_changes(keptDb_);
  return true;
}

void SqliteDirect::UnbindKept(sqlite3_stmt* st) {
  shapes_.erase(st);
  const bool inPlace = boundShapes_.erase(st) > 0;
  if (bound_.erase(st) > 0 || inPlace) sqlite3_clear_bindings(st);
}

sqlite3_stmt* SqliteDirect::Kept(const QString& sql) {
  // A run sends the same text objects row after row: known without reading
  // them (see recent_).
  if (!sql.isEmpty())
    for (const Recent& r : recent_)
      if (r.st != nullptr && sql.constData() == r.sql.constData() && sql.size() == r.sql.size())
        return r.st;
  if (db_ == nullptr) return nullptr;
  if (db_ != keptDb_) {
    ForgetKept();
    keptDb_ = db_;
  }
  auto it = kept_.find(sql);
  if (it == kept_.end()) {
    Statement st = PrepareOne(db_, sql);
    if (st == nullptr) return nullptr;
    it = kept_.emplace(sql, std::move(st)).first;
  }
  recent_[nextRecent_] = {sql, it->second.get()};
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  return it->second.get();
}

bool SqliteDirect::ExecuteKept(const QString& sql, const QVariantList& bound,
                               qint64* rowsAffected) {
  sqlite3_stmt* st = Kept(sql);
  if (st == nullptr || sqlite3_bind_parameter_count(st) != bound.size()) return false;
  if (!shapes_.empty()) shapes_.erase(st);  // its constant marks may be bound otherwise now
  const bool ready = BindChanged(st, bound);
  return StepKept(st, ready, rowsAffected);
}

bool SqliteDirect::ReadKept(const QString& sql, const QVariantList& bound, RecordSet& rs) {
  sqlite3_stmt* st = Kept(sql);
  if (st == nullptr) return false;
  // The rows as stored, each value made when it is first asked for: a
  // look-up's caller reads a few of its columns.
  QList<FieldInfo> fields;
  QList<bool> normalised;
  RawRows raw;
  if (!ReadStatement(st, bound, &fields, nullptr, true, &raw, &normalised)) return false;
  MakeValue make = [fields, normalised](const RawCell& c, const RawRows& r, int field) {
    return MakeRaw(c, r, fields, normalised, field);
  };
  QList<bool> plain = PlainColumns(normalised);
  RecordSetFill::FillRaw(rs, std::move(fields), std::move(raw), std::move(make), std::move(plain));
  return true;
}

bool SqliteDirect::ReadRowsKept(const QString& sql, const QVariantList& bound, RowReader& reader,
                                Status* status) {
  sqlite3_stmt* st = Kept(sql);
  if (st == nullptr) return false;
  const ReadDone done{st};
  int rc = SQLITE_DONE;
  if (!StartRead(st, bound, &rc)) return false;
  QList<FieldInfo> fields;
  QList<bool> normalised;
  Describe(st, rc, true, &fields, &normalised);
  reader.Fields(fields);
  const StatementCursor row(st, fields, normalised);
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) reader.Row(row);
  *status = rc == SQLITE_DONE ? Status::Ok()
                              : Status::Error(sqlite3_extended_errcode(keptDb_),
                                              QString::fromUtf8(sqlite3_errmsg(keptDb_)), kDriver);
  return true;
}

bool SqliteDirect::ExecuteRow(const QString& sql, const QVariantList& bound, const RowShape& shape,
                              qint64* rowsAffected) {
  sqlite3_stmt* st = Kept(sql);
  if (st == nullptr || sqlite3_bind_parameter_count(st) != bound.size() ||
      shape.size() != bound.size())
    return false;
  bool ready = false;
  if (const auto known = shapes_.find(st);
      shape.id() != 0 && known != shapes_.end() && known->second == shape.id()) {
    ready = BindMarks(st, bound, shape.varying());
  } else {
    ready = BindChanged(st, bound);
    if (ready && shape.id() != 0) shapes_[st] = shape.id();
  }
  return StepKept(st, ready, rowsAffected);
}

namespace {

// Binds `v` at mark `index`, a text's bytes read where they stand.
bool BindInPlace(sqlite3_stmt* st, int index, const BoundValue& v) {
  switch (v.kind) {
    case BoundValue::Kind::kNull: return sqlite3_bind_null(st, index) == SQLITE_OK;
    case BoundValue::Kind::kInteger: return sqlite3_bind_int64(st, index, v.integer) == SQLITE_OK;
    case BoundValue::Kind::kReal: return sqlite3_bind_double(st, index, v.real) == SQLITE_OK;
    case BoundValue::Kind::kText:
      return sqlite3_bind_text(st, index, v.text.data(), static_cast<int>(v.text.size()),
                               SQLITE_STATIC) == SQLITE_OK;
    case BoundValue::Kind::kOther: return Bind(st, index, v.other);
  }
  return false;
}

}  // namespace

bool SqliteDirect::ExecuteBound(const QString& sql, const BoundValues& row, const RowShape& shape,
                                qint64* rowsAffected) {
  sqlite3_stmt* st = Kept(sql);
  const auto marks = static_cast<qsizetype>(row.size());
  if (st == nullptr || sqlite3_bind_parameter_count(st) != marks || shape.size() != marks)
    return false;
  bool ready = true;
  if (const auto known = boundShapes_.find(st); shape.id() != 0 && known != boundShapes_.end() &&
                                                known->second.shape == shape.id() &&
                                                known->second.cells == row.data()) {
    // The varying marks; one whose cell has not been written since it was
    // bound (a slot that took the same common literal again) holds it still.
    std::vector<quint64>& written = known->second.written;
    for (const int i : shape.varying()) {
      const BoundValue& v = row[static_cast<size_t>(i)];
      quint64& held = written[static_cast<size_t>(i)];
      if (v.written != 0 && v.written == held) continue;
      held = v.written;
      if (!BindInPlace(st, i + 1, v)) ready = false;  // StepKept unbinds them all
    }
  } else {
    // Bound otherwise before: every mark again.
    UnbindKept(st);
    for (qsizetype i = 0; ready && i < marks; ++i)
      ready = BindInPlace(st, static_cast<int>(i) + 1, row[static_cast<size_t>(i)]);
    if (shape.id() != 0) {
      InPlace& bound = boundShapes_[st];
      bound.shape = shape.id();
      bound.cells = row.data();
      bound.written.resize(row.size());
      for (size_t i = 0; i < row.size(); ++i) bound.written[i] = row[i].written;
    }
  }
  return StepKept(st, ready, rowsAffected);
}

}  // namespace vyk6::qtsql
