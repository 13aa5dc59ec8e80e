// The rows of a staging-to-file run in batches, a page at a time. The keys
// of the whole selection are read first, in its order; the rows themselves
// are read by their keys, a page of them at once, each straight from the
// database into its entity's values as it arrives (no record set in
// between), so a run of any size holds its keys and one page in memory.
//
// A row that cannot be read into its values (a Null where one is needed, a
// value of the wrong kind) keeps why, for the run to report when it reaches
// the row, in the selection's order. Under hold, a page that cannot be read
// at all is read again a row at a time, and the rows that cannot be read
// are marked unreadable, each with why, so that only they are held back; a
// page none of whose rows can be read fails as a whole.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Status.h"
#include "engine/entities/Row.h"

namespace vyk6 {
class Engine;
struct Entity;
enum class EntityId;
}  // namespace vyk6

namespace vyk6::fileruns {

// The columns that name a staging row's business key, as the terminal knows
// the row: "CustomerNumber" and "AccountNumber" of an Account, ...
QStringList BusinessColumns(EntityId entity);

class Pages {
 public:
  // One selected row of the page, as it was read.
  struct Row {
    bool there = false;       // false: deleted since the selection, nothing to write
    bool unreadable = false;  // the database could not give it (under hold): `failed` says why
    Status failed;            // it could not be read into its values: why
    entities::Row* values = nullptr;  // its values: its own, or those of the held page's row
    std::unique_ptr<entities::Row> own;
    QString action;          // ActionType
    bool processed = false;  // StatusFlag is 1 (a range of change dates selects such rows)
    // The business columns' values as texts (BusinessColumns), and which
    // of them are Null; only those the rows have. Read with the row only
    // when `businessRead`.
    bool businessRead = false;
    QList<QString> business;
    QList<bool> businessNull;
    QString unreadableBusiness;  // of an unreadable row, when that much could be read
    qsizetype held = -1;         // not read yet: its place among the held page's rows
  };

  // `select` is the run's SELECT of every column it reads, FROM its table;
  // `forPass`: a connection lost is opened again as a pass opens it.
  Pages(Engine& e, const Entity& entity, QString select, bool forPass, bool aroundUnreadable,
        QList<qint64> keys);

  qsizetype size() const { return keys_.size(); }
  bool AtEnd() const { return next_ >= keys_.size(); }
  // The next selected row; reads its page when needed. Fails, with nothing
  // read, when the page cannot be read (read again at the next call).
  Status Current(const Row** row);
  qint64 CurrentKey() const { return keys_[next_]; }
  void Advance() { ++next_; }

  // A row's business key, "CustomerNumber=100 AccountNumber=2" (a value
  // with a control character shown escaped, a Null as Null); "" when the
  // rows lack those columns. `rowKey` is its key: a row read without its
  // business key (see ReadBusinessKeys) has it read now, by one statement.
  QString BusinessKey(const Row& row, qint64 rowKey);
  // From the next page on, each row is read with its business key, as a
  // run does while rows are held (each row is then checked against them).
  void ReadBusinessKeys() { readBusiness_ = true; }

 private:
  class Reader;
  Status Load();
  Status LoadAround(const QVariantList& keys, const Status& failed);
  QString BusinessOf(qint64 key);
  // The statement that reads one row's key and business columns.
  const QString& BusinessSelect();
  // The statement that reads `count` rows of `columns` by their keys.
  QString Select(const QString& columns, qsizetype count) const;
  // The statement that reads a page of `count` rows: the same text object
  // page after page, which the connection finds its prepared statement by
  // at once.
  const QString& PageSelect(qsizetype count);
  // The row whose key is `key` in this page; null when it is none of them.
  Row* RowOf(qint64 key);
  // The row of the page the cursor's row is, found by its key; null when
  // it is none of them.
  Row* RowAt(const RowCursor& cursor);
  void Read(const RowCursor& cursor);
  // The cursor's row into *row (its values into `values`).
  void ReadInto(Row* row, const RowCursor& cursor, entities::Row* values);
  void FindColumns(const QList<FieldInfo>& fields);

  Engine& e_;
  const Entity& entity_;
  QString select_;
  bool forPass_;
  bool aroundUnreadable_;
  QList<qint64> keys_;
  qsizetype next_ = 0;
  qsizetype pageStart_ = 0;
  qsizetype pageEnd_ = 0;
  std::vector<Row> rows_;  // the page, by place in the selection
  // The page as the connection holds it, where it can (a server's result):
  // each row is read from it when the run comes to it, into the one set of
  // values that held rows share, which stays in the processor's cache
  // where a page of values each of its own would not.
  std::unique_ptr<HeldRows> held_;
  std::unique_ptr<entities::Row> heldValues_;
  std::vector<std::pair<qint64, int>> at_;  // the page's keys, sorted, with their places
  // The places of the columns read here, found with the first page.
  bool found_ = false;  // FindColumns has run
  int keyField_ = -1, actionField_ = -1, statusField_ = -1;
  QList<FieldInfo> fields_;
  std::unique_ptr<entities::Row> columnsRow_;  // the places of the entity's columns
  QList<int> businessFields_;
  QList<std::pair<qsizetype, QString>> pageSelects_;  // by page size
  QString businessSelect_;
  bool readBusiness_ = false;
  QStringList businessNames_;
};

}  // namespace vyk6::fileruns
