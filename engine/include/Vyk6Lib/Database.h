// Data access: a connection opened with a connection string, and a
// client-side record set that holds a query's complete result, so its row
// count is known before the first row is read.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/Status.h"

namespace vyk6 {

namespace regional {
struct DayTime;
}

enum class ObjectState { Closed = 0, Open = 1 };

// Column type codes as the report grid and callers know them.
namespace adtype {
constexpr int kSmallInt = 2, kInteger = 3, kSingle = 4, kDouble = 5, kCurrency = 6, kDate = 7,
              kBoolean = 11, kDecimal = 14, kTinyInt = 16, kUnsignedTinyInt = 17, kBigInt = 20,
              kChar = 129, kWChar = 130, kNumeric = 131, kDBDate = 133, kDBTime = 134,
              kDBTimeStamp = 135, kBinary = 128, kVarChar = 200, kLongVarChar = 201,
              kVarWChar = 202, kLongVarWChar = 203;
}  // namespace adtype

struct FieldInfo {
  QString name;
  int type = adtype::kVarWChar;  // an adtype code
  int definedSize = 0;           // declared size of a text column; 0 when unknown
  friend bool operator==(const FieldInfo&, const FieldInfo&) = default;
};

// A client-side record set. Filled whole by Connection::OpenRecordSet, or
// fabricated in memory (AppendField, Open, AddNew, SetValue, Find). Like
// every exported member of the library, none of its members throws. A
// connection fills it through platform/RecordSetFill.h, which also holds a
// streamed set's window of rows.
class VYK6_EXPORT RecordSet {
 public:
  RecordSet();
  ~RecordSet();
  RecordSet(const RecordSet&) = delete;
  RecordSet& operator=(const RecordSet&) = delete;

  ObjectState State() const;
  // Drops the rows; the fields stay defined for a fabricated set.
  void Close();

  // Fabricated sets: define the fields while closed, then Open() empty.
  void AppendField(const FieldInfo& field);
  void Open();
  // Adds an empty row (all Null) and makes it current. Fails when closed.
  Status AddNew();
  // Sets a field of the current row. Fails for an unknown field or no row.
  Status SetValue(const QString& field, const QVariant& value);
  // Moves to the first row, from the first row on, whose `field` equals
  // `value` (texts compared exactly); returns false and is at EOF when none
  // (also when the set has no such field).
  bool Find(const QString& field, const QVariant& value);

  // Rows: -1 when closed, and for a streamed set (Connection::OpenStream),
  // whose rows are not known before they are read.
  qint64 RecordCount() const;
  bool Eof() const;
  // To the first row (of a streamed set: of the rows held now, which are the
  // first ones until MoveNext has gone past them).
  void MoveFirst();
  // Makes row `row` (0-based) current; past the last row, EOF. Not for a
  // streamed set.
  void MoveTo(qint64 row);
  // To the next row; a streamed set reads its next window of rows here.
  void MoveNext();

  // Why a streamed set ended before its last row (the connection failed or
  // was closed): Eof() is then true. Ok otherwise.
  const Status& StreamStatus() const;

  int FieldCount() const;
  const FieldInfo& Field(int index) const;
  bool HasField(const QString& name) const { return IndexOf(name) >= 0; }
  // Index of a field by name, letters in any case; -1 when there is none.
  int IndexOf(const QString& name) const;

  // The current row's value: a null QVariant for a Null, and also when the
  // set is closed, at EOF or has no such field (Get tells these apart).
  QVariant Value(const QString& field) const;
  QVariant Value(int index) const;
  // The current row's value of a field into *value. Fails (5: no such field
  // or no current row; 91: the set is closed), leaving *value alone.
  Status Get(const QString& field, QVariant* value) const;
  Status Get(int index, QVariant* value) const;
  // As Get, pointing *value at the value held instead of copying it; the
  // pointer is good until the set moves, changes or closes.
  Status Peek(const QString& field, const QVariant** value) const;
  Status Peek(int index, const QVariant** value) const;
  // The value of field `index` in row `row` (0-based), without moving; a
  // null QVariant when the set is closed or there is no such row or field.
  // For views that show the whole result.
  QVariant Cell(qint64 row, int index) const;

 private:
  friend struct RecordSetFill;
  friend class RecordSetCursor;
  struct Rows;  // the fields, the rows held and the current row
  std::unique_ptr<Rows> rows_;
};

// The current row of a result that a reader takes straight from the
// database as it is read (Connection::ReadRows), each value by its column's
// place, without a record set in between. Good only during the call it is
// handed to. Value gives what RecordSet::Value gives for the same row; the
// other members are its fast forms for the common kinds of value.
class VYK6_EXPORT RowCursor {
 public:
  virtual ~RowCursor() = default;
  virtual int FieldCount() const = 0;
  virtual const FieldInfo& Field(int index) const = 0;
  // A null QVariant for an index out of range.
  virtual QVariant Value(int index) const = 0;
  // Value(index).isNull(), without making the value.
  virtual bool IsNull(int index) const = 0;
  // When Value(index) would be a text that is not Null, puts it in *text
  // (reusing its room when *text shares it with no other) and returns true;
  // false, *text left alone, for any other value, and for a text the
  // cursor leaves to Value (one of a date column that reads as no date).
  virtual bool Text(int index, QString* text) const = 0;
  // When Value(index) would be a whole number, puts it in *number and
  // returns true; false otherwise, and for one the cursor leaves to Value.
  virtual bool Integer(int index, qint64* number) const = 0;
  // When Value(index) would be a number (whole or real; not a Boolean),
  // puts it in *number and returns true; false otherwise (also where the
  // cursor has no fast form of it).
  virtual bool Real(int index, double* number) const {
    (void)index;
    (void)number;
    return false;
  }
  // When Value(index) would be a date-time, puts it in *date and returns
  // true; false otherwise (also where the cursor has no fast form of it).
  virtual bool DateTime(int index, QDateTime* date) const {
    (void)index;
    (void)date;
    return false;
  }
  // DateTime as the date-time's parts (regional::DayTimeOf of it), which a
  // cursor may read without making the date-time.
  virtual bool DateParts(int index, regional::DayTime* parts) const;
  // When Value(index) would be a text that is not Null, and the cursor
  // holds it as UTF-8 it decodes to that text, puts those bytes in *bytes
  // (their room reused) and returns true; false otherwise (also where the
  // cursor has no such form: Text then gives the text).
  virtual bool Utf8(int index, std::string* bytes) const {
    (void)index;
    (void)bytes;
    return false;
  }
};

// Takes each row of a result, as Connection::ReadRows reads it.
class VYK6_EXPORT RowReader {
 public:
  virtual ~RowReader() = default;
  // The fields of the result, before its first row (also when it has none).
  virtual void Fields(const QList<FieldInfo>& fields) { (void)fields; }
  // One row. It must not throw, nor call back into the connection.
  virtual void Row(const RowCursor& row) = 0;
};

// The rows of a result the connection read whole and holds (a server's
// answer to a query is in memory once it has come), for the caller to read
// by place when it needs them (Connection::ReadHeld).
class VYK6_EXPORT HeldRows {
 public:
  virtual ~HeldRows() = default;
  virtual qsizetype size() const = 0;
  virtual const QList<FieldInfo>& Fields() const = 0;
  // Row `row` (0-based, below size()) as a cursor, good until the next At
  // and while the rows are held.
  virtual const RowCursor& At(qsizetype row) = 0;
};

// A record set's current row as a RowCursor.
class VYK6_EXPORT RecordSetCursor final : public RowCursor {
 public:
  explicit RecordSetCursor(const RecordSet& rs) : rs_(rs) {}
  int FieldCount() const override { return rs_.FieldCount(); }
  const FieldInfo& Field(int index) const override { return rs_.Field(index); }
  QVariant Value(int index) const override { return rs_.Value(index); }
  bool IsNull(int index) const override;
  bool Text(int index, QString* text) const override;
  bool Integer(int index, qint64* number) const override;
  bool Real(int index, double* number) const override;
  bool DateTime(int index, QDateTime* date) const override;
  bool DateParts(int index, regional::DayTime* parts) const override;
  bool Utf8(int index, std::string* bytes) const override;

 private:
  const RecordSet& rs_;
};

// One value bound to a mark of a statement run once per row, in the form a
// database takes without converting it: Null, a whole number, a real, a
// text as its UTF-8 bytes; any other value (a text with no UTF-8 of its own,
// a lone surrogate; another type) as a QVariant, bound as any bound value.
struct BoundValue {
  enum class Kind : quint8 { kNull, kInteger, kReal, kText, kOther };
  Kind kind = Kind::kNull;
  qint64 integer = 0;
  double real = 0;
  std::string text;  // kText, UTF-8
  QVariant other;    // kOther
  // Which write of the builder that counts them (StagingRow) made this
  // value: a connection that bound it at that count to the same mark of
  // the same statement, from the same cells, may leave the mark as it is,
  // since the value is untouched. 0: not counted, bound every time.
  quint64 written = 0;

  // The value as Connection::Execute takes it: Null as a null text, a text
  // as a QString.
  VYK6_EXPORT QVariant ToVariant() const;
  // `v` in this form: a number or a text whose UTF-16 has UTF-8 of its own
  // in theirs, any other as it is.
  VYK6_EXPORT static BoundValue Of(const QVariant& v);
};
using BoundValues = std::vector<BoundValue>;
VYK6_EXPORT QVariantList ToVariants(const BoundValues& values);

// Which marks of a statement run once per row of a run keep one value on
// every row of it (a staging INSERT's literal columns and those taken from
// the settings alone), for Connection::ExecuteRow. Each shape made has an
// id of its own, never given to another; a default shape (id 0) has no
// constant mark.
class VYK6_EXPORT RowShape {
 public:
  RowShape() = default;
  // `constant[i]`: mark i + 1 keeps its value.
  explicit RowShape(const QList<bool>& constant);

  quint64 id() const { return id_; }
  // The marks, of size() in all, that each row binds: their 0-based indexes,
  // ascending.
  const QList<int>& varying() const { return varying_; }
  qsizetype size() const { return size_; }

 private:
  quint64 id_ = 0;
  QList<int> varying_;
  qsizetype size_ = 0;
};

// A database connection. Errors come back as a Status whose description is
// the driver's message (never the connection string or a password) and whose
// source names the driver.
class VYK6_EXPORT Connection {
 public:
  virtual ~Connection() = default;

  void SetConnectionString(const QString& text) {
    connectionString_ = text;
    provider_ = ProviderOf(vyk6::ConnectionString(text));
  }
  const QString& ConnectionString() const { return connectionString_; }

  // With `readOnly`, Open opens the database for reading only and writes
  // nothing to it: an SQLite file keeps its journal mode, a file or folder
  // the process may not write opens, and readers holding it do not delay
  // the opening. Off by default; takes effect at the next Open.
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
  bool ReadOnly() const { return readOnly_; }

  // Opens with ConnectionString(). Fails when already open.
  virtual Status Open() = 0;
  // Closes when open; does nothing otherwise.
  virtual void Close() = 0;
  virtual ObjectState State() const = 0;
  bool IsOpen() const { return State() == ObjectState::Open; }

  // Runs a statement that returns no rows. `bound` holds the values of the
  // statement's ? placeholders, in order.
  virtual Status Execute(const QString& sql, const QVariantList& bound = {},
                         qint64* rowsAffected = nullptr) = 0;
  // Runs a statement with one ? placeholder once for each of `values`, in
  // order, prepared once; stops at the first failure.
  virtual Status ExecuteForEach(const QString& sql, const QVariantList& values) {
    for (const QVariant& v : values)
      if (Status s = Execute(sql, {v}); !s.ok()) return s;
    return Status::Ok();
  }
  // Runs a query and fetches its complete result into `rs` (closed first).
  virtual Status OpenRecordSet(const QString& sql, RecordSet& rs,
                               const QVariantList& bound = {}) = 0;
  // OpenRecordSet for a result read once from its first row to its last: a
  // connection that can reads it as a streamed set (RecordSetFill::Stream), a
  // window of rows at a time; by default it is read whole. A window of 0
  // holds no row: the current row is the statement's own, its values read
  // straight from it as they are asked for (should the connection close
  // first, the current row is kept, and the set ends at the next).
  virtual Status OpenStream(const QString& sql, RecordSet& rs, qsizetype window) {
    (void)window;
    return OpenRecordSet(sql, rs);
  }

  // Execute and OpenRecordSet for a statement run again and again with other
  // values (once per row of a run): the connection prepares `sql` at its
  // first use and keeps it until it closes, so each later call only binds
  // `bound` (the values of the ? placeholders, in order) and runs it. The
  // results and errors are those of Execute and OpenRecordSet. By default
  // they are Execute and OpenRecordSet.
  virtual Status ExecutePrepared(const QString& sql, const QVariantList& bound,
                                 qint64* rowsAffected = nullptr) {
    return Execute(sql, bound, rowsAffected);
  }
  virtual Status OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) {
    return OpenRecordSet(sql, rs, bound);
  }
  // ExecutePrepared for the rows of a run, whose `bound` hold the same
  // values at the marks `shape` says are constant at every call with that
  // shape (its size() the marks'): a connection that can binds those once,
  // at the first call with the shape, and then only the marks that vary
  // (they stay bound values: none is written into the text). The results
  // and errors are those of ExecutePrepared, which it is by default.
  virtual Status ExecuteRow(const QString& sql, const QVariantList& bound, const RowShape& shape,
                            qint64* rowsAffected = nullptr) {
    (void)shape;
    return ExecutePrepared(sql, bound, rowsAffected);
  }
  // ExecuteRow with the row's values in their bound forms: a connection
  // that can binds them as they are (a text's UTF-8 bytes read in place, so
  // `row` stays as it is until the call returns); by default ExecuteRow of
  // their QVariants.
  virtual Status ExecuteBound(const QString& sql, const BoundValues& row, const RowShape& shape,
                              qint64* rowsAffected = nullptr) {
    return ExecuteRow(sql, ToVariants(row), shape, rowsAffected);
  }

  // OpenPrepared for a reader that takes the values straight from the
  // database: `sql` with `bound` is prepared at its first use and kept, and
  // each row of its result is handed to `reader` as it is read, in the
  // result's order. The errors are those of OpenPrepared; a failure while
  // the rows are read comes back after the rows read before it. By default
  // the result is read into a record set, then handed on row by row.
  virtual Status ReadRows(const QString& sql, const QVariantList& bound, RowReader& reader);
  // ReadRows for a result the connection holds whole once it is read: its
  // rows are left in *rows, to be read by place as they are needed, rather
  // than each handed to a reader at once (its values are then read where
  // they are used, not copied first). False, nothing run, where the
  // connection holds no such result (ReadRows then reads it); otherwise
  // *status says how the read went, and *rows holds the rows when it went
  // well. By default false.
  virtual bool ReadHeld(const QString& sql, const QVariantList& bound,
                        std::unique_ptr<HeldRows>* rows, Status* status) {
    (void)sql;
    (void)bound;
    (void)rows;
    (void)status;
    return false;
  }

  // Runs `head`, a statement that ends in a key column ("UPDATE Carrier SET
  // StatusFlag=1 WHERE CarrierId"), for every key of `keys` at once: the
  // head followed by a list of the keys, each bound ("IN (?,?,...)", or
  // "= ANY(?)" where the database takes an array), in as few statements as
  // the database allows (up to kKeysPerStatement keys each). Stops at the
  // first failure; within a transaction, the statements before it stand
  // until it is rolled back.
  static constexpr qsizetype kKeysPerStatement = 1000;
  virtual Status ExecuteForKeys(const QString& head, const QList<qint64>& keys);

  virtual Status BeginTrans() = 0;
  // Starts a transaction that holds the database's write lock from its
  // start: on SQLite "BEGIN IMMEDIATE", which waits out the busy timeout
  // while another connection writes and then fails; elsewhere BeginTrans,
  // the rows being locked by the statements that change them.
  virtual Status BeginWriteTrans() = 0;
  virtual Status CommitTrans() = 0;
  virtual Status RollbackTrans() = 0;

  // The kind of database of the connection string.
  Provider provider() const { return provider_; }

 protected:
  // The statement of `head` with a list of `count` ? marks, the same text
  // object from one call to the next for the head used last.
  const QString& KeyListStatement(const QString& head, qsizetype count);

 private:
  QString connectionString_;
  Provider provider_ = Provider::Unknown;
  bool readOnly_ = false;
  QString keyListHead_;
  QList<std::pair<qsizetype, QString>> keyLists_;  // of keyListHead_, by mark count
};

// Creates connections (the stand-in for the data-access runtime) and the
// configuration store.
class VYK6_EXPORT DataAccess {
 public:
  virtual ~DataAccess() = default;
  virtual std::unique_ptr<Connection> NewConnection() = 0;
  // Creates the configuration store at `path`, a database that a connection
  // ("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=PATH;Jet OLEDB:Database
  // Password=PASSWORD") opens only with `password`; readable and writable by
  // its owner only. Fails, changing nothing, when the file exists or `path`
  // is a symbolic link (never followed).
  virtual Status CreateConfigStore(const QString& path, const QString& password) = 0;
};

}  // namespace vyk6
