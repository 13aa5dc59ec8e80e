// The history of runs of an application folder: what every pass, direct run
// and export did, kept in history.db beside the options (SQLite, WAL), so
// that every front end records the same and anyone can read it afterwards.
//
// Recording never stops the work: a history that cannot be written (a file
// made read-only, a full disk, a file that is no database) is said once per
// process through Recorder::notice(), and the run goes on without it.
#pragma once

#include <memory>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6::history {

// What became of a run.
namespace outcome {
inline constexpr char kRunning[] = "running";  // begun and not ended: still at work, or killed
inline constexpr char kOk[] = "ok";
inline constexpr char kFailed[] = "failed";    // a run failed (its box was answered Cancel)
inline constexpr char kStopped[] = "stopped";  // stopped on request before its end
inline constexpr char kBusy[] = "busy";        // another pass held the flat file: nothing ran
inline constexpr char kRefused[] = "refused";  // the flat file could not be claimed: nothing ran
}  // namespace outcome

struct TableLine {
  QString table;
  qint64 selected = 0;  // rows the run selected
  qint64 written = 0;   // records written (a pass, a direct run) or rows inserted (an export)
  qint64 failed = 0;    // rows the run stopped at
  QString result = QStringLiteral("ok");  // "ok", "failed" or "stopped"
  qint64 held = 0;                        // rows a pass held back (left unmarked and listed)
};

struct BoxLine {
  QDateTime at;
  QString title;   // "Error No. 3704"
  QString text;    // the box's whole text
  QString answer;  // the button chosen: "Reintentar", "Cancelar", ...
};

struct VYK6_EXPORT Run {
  qint64 id = 0;
  QString kind;       // "pass", "direct" or "export"
  QDateTime started;  // local time
  QDateTime ended;    // invalid while the run has not ended
  QString program;    // who ran it: "vyk6 send", "vyk6 auto", "sVyk6 (manual)", ...
  QString host;
  qint64 pid = 0;
  QString criterion;  // "StatusFlag=0", the date range and action, or the run's condition
  QString flatFile;
  qint64 sizeBefore = -1;  // the flat file's size, -1 when it did not exist
  qint64 sizeAfter = -1;
  QString outcome;  // one of outcome::k*
  QString message;  // why it was refused, or the first failure
  QList<TableLine> tables;
  QList<BoxLine> boxes;
  int boxCount = 0;  // boxes shown; List gives the count, Find the boxes too

  qint64 Selected() const;
  qint64 Written() const;
  qint64 Failed() const;
  // Whether the run counts as failed: failed or refused, or begun and
  // never ended by a process that is gone.
  bool IsFailure() const;
  // Whether its process still runs (on this host): a run "running" whose
  // process is gone was killed.
  bool ProcessAlive() const;
  // The outcome as the history shows it: "killed" for a run begun and never
  // ended by a process that is gone.
  QString ShownOutcome() const;
};

// history.db of an application folder (ending with the separator).
VYK6_EXPORT QString PathIn(const QString& appFolder);

// Who runs the passes and runs of this process, as the history names it;
// each front end sets it ("vyk6 send", "sVyk6 (automático)"). Default: the
// program's name.
VYK6_EXPORT void SetCaller(const QString& who);
VYK6_EXPORT QString Caller();

// Records one run on `engine` (its application folder, retention options
// and flat file), from construction to End. The run takes its row, and its
// number, only with the first thing it records, so a pass that finds
// nothing (EndIdle) takes none. While a recorder lives, every
// error box the engine shows is recorded with its answer. A recorder that
// was never ended records the run as failed when it goes.
class VYK6_EXPORT Recorder {
 public:
  Recorder(Vyk6Lib::clVyk6& engine, const QString& kind, const QString& criterion);
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // The line of a table, new or brought up to date (a table is one line).
  void Table(const TableLine& line);
  // What a table has done so far, with the flat file's size now: kept as the
  // work goes, so that a run killed midway shows what it committed.
  void Progress(const TableLine& line);
  // Ends the run with its outcome and message (masked as error texts are).
  void End(const QString& outcome, const QString& message = QString());
  // Ends a pass that found nothing to send: no row of its own, only the
  // time of the last such pass is kept.
  void EndIdle();

  // Why the history cannot be written, the first time this process finds
  // out; empty otherwise.
  QString notice() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

// Reading the history.
struct Query {
  int last = 0;                // at most this many runs (0: all)
  std::optional<QDate> since;  // runs started on this day or later
  bool failedOnly = false;     // only runs that count as failed
};

// Each reader returns false when the history cannot be read, with *error
// saying why.

// The runs `query` selects, newest first, with their tables and box counts.
// A folder without a history gives none.
VYK6_EXPORT bool List(const QString& appFolder, const Query& query, QList<Run>* runs,
                      QString* error);
// One run whole, with its boxes; false when there is no such run.
VYK6_EXPORT bool Find(const QString& appFolder, qint64 id, Run* run, QString* error);
// When the last pass that found nothing to send ended (invalid when none).
VYK6_EXPORT bool LastIdlePass(const QString& appFolder, QDateTime* at, QString* error);
// The newest pass that ran (a busy refusal is none), or nullopt.
VYK6_EXPORT bool LastPass(const QString& appFolder, std::optional<Run>* run, QString* error);

}  // namespace vyk6::history
