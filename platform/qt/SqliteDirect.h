// Statements run straight on the SQLite handle of an open QSQLITE
// connection, giving what Qt SQL's driver gives (the same values, types and
// field descriptions) at a fraction of its cost: reads of a whole result,
// streamed reads, one statement for many values, and the statements kept
// for a run. Each call says when it cannot run a statement as Qt SQL would;
// the connection then runs it on the Qt SQL path, with Qt SQL's own errors.
//
// The connection (QtConnection.cpp) owns one of these, hands it the handle
// when it opens and Drop()s it before it closes. It never calls back into
// the connection.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include "Vyk6Lib/Database.h"
#include "platform/RecordSetFill.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vyk6::qtsql {

// A prepared statement, finalized when it goes.
struct SqliteStatementDeleter {
  void operator()(sqlite3_stmt* st) const;
};
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteStatementDeleter>;

class SqliteDirect {
 public:
  SqliteDirect();
  ~SqliteDirect();
  SqliteDirect(const SqliteDirect&) = delete;
  SqliteDirect& operator=(const SqliteDirect&) = delete;

  // The SQLite handle a QSQLITE driver's handle (QSqlDriver::handle) holds;
  // null when it holds none.
  static sqlite3* HandleOf(const QVariant& driverHandle);
  // The declared type of column `column` of a QSQLITE result, from its
  // handle (QSqlResult::handle); null when the column has none or the
  // handle is no SQLite statement.
  static const char* DeclaredTypeOf(const QVariant& resultHandle, int column);

  // The handle of the connection just opened (null: none to run on).
  void Attach(sqlite3* db) { db_ = db; }
  // The open handle; null while the connection is closed.
  sqlite3* Handle() const { return db_; }
  // Finalizes the statements kept for the connection, and those of the
  // streamed record sets still reading (they end, failing, at their next
  // window), and lets the handle go: before the connection closes.
  void Drop();

  // Reads a query's result, values and field types as Qt SQL's driver
  // gives them. False when the statement is not a single read-only query
  // with values of the types bound here, or fails.
  bool Read(const QString& sql, const QVariantList& bound, QList<FieldInfo>* fields,
            QList<QVariant>* cells);
  // Runs `sql` once per value from values[*done] on, advancing *done past
  // each row run; stops where the Qt SQL path must take over (see Read).
  void ExecuteEach(const QString& sql, const QVariantList& values, qsizetype* done);
  // Opens `rs` as a set streamed from `sql`, a window of rows at a time.
  // False, with `rs` untouched, where the Qt SQL path must read it (see
  // Read; also a query with ? marks); otherwise *status says how it went.
  bool OpenStream(const QString& sql, RecordSet& rs, qsizetype window, Status* status);
  // Runs `sql` with `bound` on the statement kept for it. False when the
  // Qt SQL path must run it: not a single statement, a mark count other
  // than the values', a value of a type bound there, or a failure (a
  // failed statement changed nothing, and Qt SQL words the error).
  bool ExecuteKept(const QString& sql, const QVariantList& bound, qint64* rowsAffected);
  // Reads `sql` with `bound` on the statement kept for it into `rs`, each
  // value made when it is first asked for. False as Read.
  bool ReadKept(const QString& sql, const QVariantList& bound, RecordSet& rs);
  // Reads `sql` with `bound` on the statement kept for it, handing each row
  // to `reader` as it is stepped, its values taken straight from the
  // statement (the values ReadKept would give). False, with nothing handed
  // on, as Read (also when the first step fails, for the Qt SQL path to
  // word it); otherwise *status says how it went, a step that fails after
  // the first row as a streamed set says it.
  bool ReadRowsKept(const QString& sql, const QVariantList& bound, RowReader& reader,
                    Status* status);
  // ExecuteKept for a row of a run (Connection::ExecuteRow): the marks
  // `shape` says are constant are bound at its first row, and left as they
  // are while the statement's bindings are that shape's; each later row
  // binds the varying marks alone. False as ExecuteKept, and for a shape
  // of another size than the values.
  bool ExecuteRow(const QString& sql, const QVariantList& bound, const RowShape& shape,
                  qint64* rowsAffected);
  // ExecuteRow of values in their bound forms (Connection::ExecuteBound):
  // each text bound as its UTF-8 bytes in place, read by the statement
  // where they stand (`row` stays as it is until the next call binds the
  // statement again). False as ExecuteRow.
  bool ExecuteBound(const QString& sql, const BoundValues& row, const RowShape& shape,
                    qint64* rowsAffected);

 public:
  // The statement of a streamed record set (defined with the reading).
  struct Stream;

 private:
  FieldInfo DeclaredField(const QString& name, const char* declared);
  // The fields of `st`, stepped once with `rc`, and which of them are read
  // through Normalise; of a kept statement whose columns all have declared
  // types, described once.
  void Describe(sqlite3_stmt* st, int rc, bool kept, QList<FieldInfo>* fields,
                QList<bool>* normalised);
  // The columns of `st`, stepped once with `rc` (their types as declared,
  // or else as the first row's values are).
  void DescribeColumns(sqlite3_stmt* st, int rc, QList<FieldInfo>* fields);
  // Reads the result of `st`, bound to `bound`, as Read does; the
  // statement is reset afterwards. `kept`: a statement of kept_, whose
  // columns are described once. With `raw`, the rows go there as they are
  // stored, for MakeRaw to make each value when it is asked for (with the
  // columns *normalisedOut says), and `cells` is left alone.
  // Binds `bound` to the read-only statement `st` and steps it to its first
  // row (*rc the step's result); false where the Qt SQL path must read it
  // (not read-only, another mark count, a value of a type bound there, or
  // the first step failed).
  bool StartRead(sqlite3_stmt* st, const QVariantList& bound, int* rc);
  bool ReadStatement(sqlite3_stmt* st, const QVariantList& bound, QList<FieldInfo>* fields,
                     QList<QVariant>* cells, bool kept, RawRows* raw = nullptr,
                     QList<bool>* normalisedOut = nullptr);
  // `sql` prepared once for as long as the connection stays open; null
  // where it does not prepare (or no handle is attached).
  sqlite3_stmt* Kept(const QString& sql);
  // Binds `bound` to the marks of `st` as BindValue does each value, the
  // texts from bindTexts_, kept until the next call.
  bool BindAll(sqlite3_stmt* st, const QVariantList& bound);
  // Binds `bound` to the marks of the kept writing statement `st` as
  // BindValue does, over the values it ran with last: SQLite keeps a
  // statement's bindings from one run to the next, so a value the last run
  // bound too (the columns a staging row shares with the row before it) is
  // left bound. False, with the statement's bindings cleared, on a failure.
  bool BindChanged(sqlite3_stmt* st, const QVariantList& bound);
  // Binds `bound` at the marks `marks` (0-based) as BindChanged does, over
  // the values BindChanged bound last. False, with the statement's
  // bindings cleared, on a failure.
  bool BindMarks(sqlite3_stmt* st, const QVariantList& bound, const QList<int>& marks);
  // Binds value `v` at mark `i` (0-based) held by `slot`, unless the slot
  // holds it already and `fresh` is false.
  struct Slot;
  bool BindSlot(sqlite3_stmt* st, Slot& slot, int i, const QVariant& v, bool fresh);
  // Forgets what BindChanged bound to `st` and clears its bindings.
  void UnbindKept(sqlite3_stmt* st);
  // Steps the kept writing statement `st` once, when its marks are `ready`
  // (else it fails), and resets it: false, its bindings cleared, on a
  // failure; *rowsAffected the rows it changed.
  bool StepKept(sqlite3_stmt* st, bool ready, qint64* rowsAffected);
  // Forgets the kept statements and everything known of them.
  void ForgetKept();

  sqlite3* db_ = nullptr;  // the open handle
  // Declared types already read, by their text. Keyed by value.
  QHash<QByteArray, FieldInfo> declared_;
  std::vector<std::weak_ptr<Stream>> streams_;  // streamed record sets reading
  // The statements kept, by their text, and the handle they belong to.
  // keptDb_ is compared by address: Drop() empties kept_ whenever the
  // connection closes, so a handle at the same address is never one the
  // statements were not prepared on.
  sqlite3* keptDb_ = nullptr;
  std::unordered_map<QString, SqliteStatement> kept_;
  // The statements of kept_ used last, with their texts, found by the
  // address and length of the text's characters instead of by comparing
  // them: a run sends the same QString objects row after row.
  // This leans on Qt's implicit sharing: a copy of a QString shares its
  // characters, and a text that is changed while shared gets characters of
  // its own (detaches), so characters at a held address never change and
  // are never freed and reused for another text while Recent holds its
  // copy. (A QString::fromRawData text does not own its characters; none is
  // passed here.) Pinned against the statement text compared in full by
  // DataAccessTest.KeptStatementsFollowTheirTextsAsTheyChange.
  struct Recent {
    QString sql;
    sqlite3_stmt* st = nullptr;
  };
  std::array<Recent, 4> recent_;
  size_t nextRecent_ = 0;
  // The columns of kept reading statements whose every column has a
  // declared type, read once, by statement address (the statements live
  // in kept_ and are forgotten with it). Pinned against the statement read
  // anew by DataAccessTest.SqliteResultsReadAsQtSqlReadsThem.
  struct Described {
    QList<FieldInfo> fields;
    QList<bool> normalised;
  };
  std::unordered_map<sqlite3_stmt*, Described> described_;
  // What BindChanged bound to each mark of a kept writing statement: the
  // value, held so that its characters stay where the binding reads them
  // and cannot change, and the UTF-8 bytes a text is bound from.
  // A value is known to be the one bound last by its QVariant's bytes:
  // this leans on QVariant holding a QString (and the numbers) inline, so
  // that equal bytes are the same type and the same shared characters,
  // which the held copy keeps from changing (see Recent). Pinned, against
  // the values each row must store, by
  // DataAccessTest.ARowReusingTheLastRowsValuesStoresItsOwn.
  struct Slot {
    quint64 image[sizeof(QVariant) / sizeof(quint64)] = {};  // the value's bytes as last bound
    // A copy of that value (the same bytes) binds as it did: it is Null, a
    // number, or a text that is empty or owns its characters (not a
    // literal's or raw data, which may change under it).
    bool copyBindsAlike = false;
    QString text;    // a text bound, which keeps its characters as they were
    QVariant other;  // any other value bound
    std::string utf8;
  };
  std::unordered_map<sqlite3_stmt*, std::vector<Slot>> bound_;
  // The row shape whose constant marks a kept writing statement's bindings
  // hold (ExecuteRow), by statement address; forgotten with its bindings.
  std::unordered_map<sqlite3_stmt*, quint64> shapes_;
  // The same for a kept statement ExecuteBound bound: its bindings read
  // the caller's values in place, so no other path leaves them bound. With
  // the cells they were read from, and which write of them each mark holds
  // (BoundValue::written), so that a cell not written since is left bound.
  struct InPlace {
    quint64 shape = 0;
    const BoundValue* cells = nullptr;
    std::vector<quint64> written;
  };
  std::unordered_map<sqlite3_stmt*, InPlace> boundShapes_;
  std::vector<std::string> bindTexts_;  // the texts bound by BindAll, as UTF-8
};

}  // namespace vyk6::qtsql
