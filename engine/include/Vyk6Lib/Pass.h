// One pass: the seven staging-to-file runs in the fixed pass order over the
// rows a criterion selects, then the flat file and the destination closed.
// The operator program's window and the command line both send through here.
#pragma once

#include <functional>
#include <optional>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {
class clVyk6;
}
namespace vyk6 {
struct CheckedRequest;
struct Entity;
}  // namespace vyk6

namespace vyk6::pass {

struct Request {
  const Entity* entity = nullptr;  // one table; null for all seven
  QString action;                  // "A", "U" or "D"; empty for every action
  // Change dates: both set selects by UpdateDate instead of StatusFlag=0.
  std::optional<QDate> from;
  std::optional<QDate> to;
  bool markRows = true;  // false: a trial pass that marks nothing
  // A row whose record cannot be built is held back: left unmarked, listed
  // with its reason in the staging database (VykHeldRows), and the pass
  // goes on with the next row; every later row of its business key waits
  // behind it. False: the row's Retry/Cancel box. A failure that is no
  // row's (the connection, the flat file, the disk) ends the run either way.
  bool holdFailingRows = false;
};

// The pass a checked request asks for.
VYK6_EXPORT Request RequestOf(const CheckedRequest& checked);

// The runs' condition: "StatusFlag=0", or "UpdateDate BETWEEN 'yyyymmdd' AND
// 'yyyymmdd 23:59:00'", then " AND ActionType='X'" for an action.
VYK6_EXPORT QString Criterion(const Request& request);

struct TableResult {
  const Entity* entity = nullptr;
  bool ok = true;
  qint64 selected = 0;
  qint64 written = 0;
  qint64 marked = 0;
  bool stopped = false;  // the host asked the run to stop before its end (ok is false)
  // The error that stopped the run at one of its rows, with the row named
  // after its description: "... (Carrier CarrierId=17)". Empty otherwise.
  QString failure;
  // Characters the code page lacks, written as '?', and where the first
  // went: "Carrier CarrierId=17 CarrierNumber=100, CarrierName".
  qint64 replaced = 0;
  QString firstReplaced;
  // A trial pass's rows that a pass would refuse, each named with the
  // reason, as its box would say it.
  QStringList refused;
  // The rows held back (Request::holdFailingRows, or behind a held row),
  // each named with the reason.
  qint64 held = 0;
  QStringList heldRows;
};

// How a summary or the history says that characters were written as '?'.
VYK6_EXPORT QString ReplacedNote(qint64 count, const QString& first);

struct Result {
  bool ok = true;        // no run failed
  int failures = 0;      // runs that failed (a run stopped on request is none)
  bool refused = false;  // another pass holds the flat file: nothing ran
  bool stopped = false;  // the host asked to stop: the pass was cut short, a run
                         // stopped before its end or later tables did not run
  QString message;       // why it was refused, when it was
  // For a refusal: another pass or run holds the flat file (busy), and what
  // holds it ("pass 1234"; empty when it wrote no marker); otherwise the
  // number of the error that kept the pass from the flat file
  // (err::kPathNotFound: its folder is missing; err::kPermissionDenied).
  bool busy = false;
  QString holder;
  qint32 refusalNumber = 0;
  QList<TableResult> tables;  // the tables that ran, in pass order
  qint64 held = 0;            // rows held back in all tables
  int boxes = 0;              // error boxes shown during the pass
  // Said once in a process: the journal of the pass cannot be kept in the
  // staging database, or the history of runs cannot be written, and why.
  QString notice;
};

struct Hooks {
  // Called before each table's run ("Procesando..." + its name).
  std::function<void(const Entity& table)> onTable;
  // Asked before each table; true ends the pass before that table.
  std::function<bool()> stopRequested;
};

// One pass on `engine`. Claims the flat file for the whole pass (a pass that
// finds it held by another process refuses, touching nothing; see
// FlatFileClaim.h) and closes the flat file and the destination at the end.
//
// A pass that marks its rows keeps a journal in the staging database and
// writes a batch of rows at a time: the marks taken with the staging
// database's write lock, the records written and flushed to the disk, then
// the marks committed with the journal. So after a kill, a crash of the
// machine or a staging database locked by another program, every row is
// marked exactly when its record is in the file, once; the next pass first
// cuts away what a killed pass wrote but did not commit. Where the journal
// cannot be kept, each row is marked as soon as its record is written
// (Result::notice says so once).
VYK6_EXPORT Result Procesar(Vyk6Lib::clVyk6& engine, const Request& request,
                            const Hooks& hooks = {});

// The automatic interval in seconds from the option text: minutes, or
// minutes and seconds after a comma; a part that is no number counts 0.
//   IntervalSeconds("5") == 300; IntervalSeconds("0,45") == 45;
//   IntervalSeconds("2,x") == 120; IntervalSeconds("abc") == 0
VYK6_EXPORT int IntervalSeconds(const QString& optTiempo);

}  // namespace vyk6::pass
