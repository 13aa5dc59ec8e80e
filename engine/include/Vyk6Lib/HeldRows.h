// The rows held back: staging rows whose record a pass could not write
// under the policy that holds such rows back (pass::Request::
// holdFailingRows), each left unmarked and listed in the staging database
// (VykHeldRows) with its reason, and the later rows of the same business
// key that wait behind it. Every pass tries them again; a row leaves the
// list in the transaction that marks it written.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/Status.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6 {
class Connection;
}

namespace vyk6::held {

struct HeldRow {
  QString table;        // the staging table, e.g. "Delivery"
  QString rowKey;       // its key value (DeliveryId ...), as text
  QString businessKey;  // e.g. "OrderNumber=1003"; "" when it could not be read
  QString reason;       // the text its box would have shown
  QString behind;       // the key of the held row it waits behind; "" for none
  QDateTime firstHeld;
  QDateTime lastHeld;
  qint64 passes = 0;  // the passes that held it back
};

// The held rows of `table`, or of every table when `table` is empty, the
// longest held first. A staging database without the list has none.
VYK6_EXPORT Status List(Connection& staging, const QString& table, QList<HeldRow>* rows);

// How many rows are held, and the longest held of them (when any and
// `oldest` is given). A staging database without the list has none.
VYK6_EXPORT Status Count(Connection& staging, qint64* count, HeldRow* oldest);

// Discards the held row `rowKey` of `table` (its staging table or a word of
// the command line for it): marks it processed without writing its record
// and takes it off the list, in one transaction, while it claims the flat
// file as a pass does, so that no pass writes the row meanwhile (a pass
// running makes it fail, saying so). The history records the discard as a
// run of kind "discard" naming the row, its business key and its reason,
// with history::Caller() and the user who discarded it. Opens the engine's
// destination when it is not open, and leaves it open. *discarded (when
// given) gets the row as it was listed. A row that is not held is an error
// that names it; nothing is then changed.
VYK6_EXPORT Status Discard(Vyk6Lib::clVyk6& engine, const QString& table, const QString& rowKey,
                           HeldRow* discarded = nullptr);

}  // namespace vyk6::held
