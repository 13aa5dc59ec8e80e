// Keeping the list of held-back rows (sql/held_*.sql; what it holds is in
// Vyk6Lib/HeldRows.h).
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include "Vyk6Lib/HeldRows.h"

namespace vyk6::held {

// Makes the table where it is missing (SQLite, PostgreSQL and SQL Server;
// any other database must have it made beforehand).
Status Ensure(Connection& staging);

// Lists `row` as held back by the pass now running, at `now`: a row not
// listed yet comes in with one pass; one listed already gets the new
// reason, its place behind another and `now` as its last time, and one
// pass more. Inside the caller's transaction when there is one.
Status Hold(Connection& staging, const HeldRow& row, const QDateTime& now);

// Takes the row off the list (its record is written), inside the caller's
// transaction; nothing happens when it is not listed.
Status Release(Connection& staging, const QString& table, const QString& rowKey);

// The held rows of one table as a run meets them: which rows are held, and
// for a business key the held row that every later row of that key waits
// behind.
class HeldKeys {
 public:
  HeldKeys() = default;
  explicit HeldKeys(const QList<HeldRow>& rows);

  bool IsHeld(const QString& rowKey) const { return business_.contains(rowKey); }
  // The held row that the row `rowKey` of `businessKey` waits behind: the
  // first held row of that key listed before it (a lower key, or any held
  // row of the key when keys are no whole numbers); "" for none, and for
  // a row that is itself the first.
  QString Behind(const QString& businessKey, const QString& rowKey) const;
  // A row held back in this run.
  void Held(const QString& businessKey, const QString& rowKey);
  // A held row whose record is now written: the rows behind it may follow.
  void Written(const QString& rowKey);
  bool empty() const { return business_.isEmpty(); }

 private:
  QHash<QString, QString> business_;      // held row key -> its business key
  QHash<QString, QList<QString>> byKey_;  // business key -> its held rows, in key order
};

}  // namespace vyk6::held
