// What the last staging-to-file run did, for progress and summaries.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

#include "Vyk6Lib/Status.h"

namespace vyk6 {

struct RunStats {
  QString label;         // the run's label
  qint64 selected = 0;   // rows the run selected
  qint64 written = 0;    // records written to the flat file
  qint64 marked = 0;     // rows marked processed
  bool stopped = false;  // the host's event pump asked the run to stop before its end
  QString row;           // the staging row in work, as a box names it: "Carrier CarrierId=17"
  // Names the row in work when a failure needs its name and `row` is empty:
  // a run whose rows seldom fail makes the name only then.
  std::function<QString()> rowNamer;
  QString failure;        // the error that stopped the run at a row, naming the row
  qint64 replaced = 0;    // characters the code page lacks, written as '?'
  QString firstReplaced;  // where the first of them went: "Carrier CarrierId=17 ..., CarrierName"
  QStringList refused;    // in a trial pass: each row it would refuse, named, and why
  qint64 held = 0;        // rows held back (left unmarked and listed), this run
  QStringList heldRows;   // each of them, named, and why

  // A failure at the row in work: the row named after the error's
  // description, "... (Carrier CarrierId=17)", and kept in `failure`.
  Status AtRow(const Status& failed) {
    if (failed.ok()) return failed;
    const QString name = row.isEmpty() && rowNamer ? rowNamer() : row;
    if (name.isEmpty()) return failed;
    ErrorInfo info = failed.error();
    info.description += QStringLiteral(" (") + name + u')';
    failure = info.description;
    return Status::Error(info);
  }
};

}  // namespace vyk6
