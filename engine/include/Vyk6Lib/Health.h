// What is waiting and what the last pass did: the unprocessed rows of each
// staging table with the oldest change among them, the last pass, whether a
// pass runs now, and the flat file. For vyk6 status, the operator program's
// backlog line and monitoring checks.
//
// Ages are measured from UpdateDate, which the business machine's clock
// sets; a clock that differs from this machine's shifts them.
#pragma once

#include <optional>

#include <QDateTime>
#include <QList>
#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/HeldRows.h"
#include "Vyk6Lib/History.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6::health {

struct TableBacklog {
  QString table;
  qint64 unprocessed = 0;
  QDateTime oldest;  // the oldest UpdateDate among them; invalid when none
};

// The unprocessed rows of the seven staging tables, in pass order, through
// the engine's destination connection (opened when needed, without a box).
// False when the staging database cannot be read, *error saying why.
VYK6_EXPORT bool Backlog(Vyk6Lib::clVyk6& engine, QList<TableBacklog>* tables, QString* error);
// The same, and how many rows are held back (HeldRows.h) in *held.
VYK6_EXPORT bool Backlog(Vyk6Lib::clVyk6& engine, QList<TableBacklog>* tables, qint64* held,
                         QString* error);

// The rows held back in every table, the longest held first, read as
// Backlog reads. False when the staging database cannot be read, *error
// saying why; a staging database without the list has none.
VYK6_EXPORT bool HeldRows(Vyk6Lib::clVyk6& engine, QList<held::HeldRow>* rows, QString* error);

// Whether a pass or run writes the flat file now: tested on the lock
// beside it, so that the marker of a killed pass counts for nothing.
struct Writer {
  bool running = false;
  QString holder;  // its marker, "pass 1234"; empty when it wrote none
  qint64 pid = 0;  // taken from the marker
};
VYK6_EXPORT Writer WriterNow(const QString& flatFile);

struct VYK6_EXPORT Report {
  bool stagingOk = false;
  QString stagingError;  // why the staging tables cannot be read, when they cannot
  QList<TableBacklog> backlog;
  // The rows held back (Vyk6Lib/HeldRows.h), and the longest held of them.
  qint64 held = 0;
  std::optional<held::HeldRow> oldestHeld;
  QString historyError;                  // why the history cannot be read
  std::optional<history::Run> lastPass;  // the newest pass that ran
  QDateTime lastIdlePass;                // the newest pass that found nothing to send
  Writer writer;
  QString flatFile;
  bool flatFileExists = false;
  qint64 flatFileSize = 0;
  QDateTime flatFileModified;

  qint64 Unprocessed() const;
  QDateTime Oldest() const;  // over every table
  // The last pass failed (a pass that found nothing since counts as ok).
  bool LastPassFailed() const;
};

VYK6_EXPORT Report Check(Vyk6Lib::clVyk6& engine);

}  // namespace vyk6::health
