// The pass over the seven staging tables.
#include "Vyk6Lib/Pass.h"

#include <cmath>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/FlatFileClaim.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/Batch.h"
#include "engine/runs/FileRuns.h"
#include "engine/runs/HeldRows.h"
#include "engine/runs/Journal.h"

namespace vyk6::pass {

using regional::IsBlank;

Request RequestOf(const CheckedRequest& checked) {
  Request r;
  r.entity = checked.entity;
  r.action = checked.action;
  r.from = checked.from;
  r.to = checked.to;
  return r;
}

QString Criterion(const Request& r) {
  QString c;
  if (r.from && r.to) {
    c = dialect::UpdatedBetween(*r.from, *r.to);
  } else {
    c = QStringLiteral("StatusFlag=0");
  }
  const QString code = ActionCode(r.action);  // only ever A, U or D in the statement
  if (!code.isEmpty()) c += QStringLiteral(" AND ActionType='") + code + u'\'';
  return c;
}

namespace {

// The label of the pass's own error box.
const QString kPassLabel = QStringLiteral("Envío");

// Whether this process has said that the journal cannot be kept.
bool journalNoticeGiven = false;

// Writes the journal's entry for the open flat file in a transaction of its
// own.
Status WriteEntry(Engine& e, const PassState& state, bool passActive) {
  journal::Entry entry;
  Status s = journal::Describe(*e.ArchivoPlano, passActive, &entry);
  if (!s.ok()) return s;
  Connection& staging = *e.CnnDestino;
  if (s = staging.BeginWriteTrans(); !s.ok()) return s;
  s = journal::Write(staging, state.flatFile, entry);
  if (s.ok()) s = staging.CommitTrans();
  if (!s.ok()) staging.RollbackTrans();
  return s;
}

// Before the runs of a pass that marks its rows: the destination open and
// its commits made durable, the flat file open, what a killed pass left at
// its end cut away, and the journal saying that a pass writes. Sets
// state.journal when all of that was done; *unusable says why the journal
// cannot be kept at all (the runs then mark a row at a time). False when the
// person cancelled a failure (the destination or the flat file cannot be
// opened, the file cannot be cut back): its box said why, once, and the
// pass then runs nothing.
bool StartJournal(Engine& e, PassState& state, QString* unusable) {
  state.journal = false;
  if (!connection::CnnDestIsOpen(e)) connection::ConectDestino(e, QStringLiteral("??"));
  if (!connection::CnnDestIsOpen(e)) return false;
  Connection& staging = *e.CnnDestino;
  Status s;
  for (const QString& setting : dialect::PassSettings(staging.provider()))
    if (s.ok()) s = staging.Execute(setting);
  if (s.ok()) s = journal::Ensure(staging);
  // Without the list, held-back rows are still left unmarked and named in
  // the summary.
  if (s.ok()) state.heldList = held::Ensure(staging).ok();
  if (!s.ok()) {
    *unusable = s.error().description;
    return true;
  }
  if (!e.p.FileIsOpen && !flatfile::AbrirArchivo(e)) return false;
  return e.errors.Retry(kPassLabel, [&]() -> Status {
    if (Status st = connection::ReopenIfLost(e, true); !st.ok()) return st;
    qint64 cut = 0;
    if (Status st = journal::CutBackUncommitted(staging, state.flatFile, *e.ArchivoPlano, &cut);
        !st.ok())
      return st;
    if (Status st = WriteEntry(e, state, true); !st.ok()) return st;
    state.journal = true;
    return Status::Ok();
  });
}

}  // namespace

QString ReplacedNote(qint64 count, const QString& first) {
  return QStringLiteral(
             "%1 caracteres sin lugar en Windows-1252 escritos como «?» (el primero: %2)")
      .arg(count)
      .arg(first);
}

namespace {

// A table's line in the history.
history::TableLine LineOf(const TableResult& t) {
  return {t.entity->table,
          t.selected,
          t.written,
          t.failure.isEmpty() ? 0 : 1,
          t.stopped ? QStringLiteral("stopped")
          : t.ok    ? QStringLiteral("ok")
                    : QStringLiteral("failed"),
          t.held};
}

// Keeps what a pass did in the history: refusals and passes that ran, but
// of a pass that found nothing only its time.
void Record(history::Recorder& history, const Result& r) {
  namespace outcome = history::outcome;
  if (r.refused) {
    history.End(QString::fromLatin1(r.busy ? outcome::kBusy : outcome::kRefused), r.message);
    return;
  }
  qint64 selected = 0;
  for (const TableResult& t : r.tables) selected += t.selected;
  if (r.ok && selected == 0 && !r.boxes) {
    history.EndIdle();
    return;
  }
  QString firstFailure;
  QStringList message;  // the first failure, then the characters written as '?'
  for (const TableResult& t : r.tables) {
    if (firstFailure.isEmpty() && !t.failure.isEmpty())
      firstFailure = t.entity->table + QStringLiteral(": ") + t.failure;
    if (t.replaced > 0)
      message << t.entity->table + QStringLiteral(": ") + ReplacedNote(t.replaced, t.firstReplaced);
    history.Table(LineOf(t));
  }
  history.End(QString::fromLatin1(r.failures > 0 ? outcome::kFailed
                                  : r.stopped    ? outcome::kStopped
                                                 : outcome::kOk),
              (firstFailure.isEmpty() ? message : QStringList{firstFailure} + message)
                  .join(QStringLiteral("; ")));
}

Result Run(Vyk6Lib::clVyk6& engine, const Request& request, const Hooks& hooks,
           history::Recorder* history);

}  // namespace

Result Procesar(Vyk6Lib::clVyk6& engine, const Request& request, const Hooks& hooks) {
  if (!request.markRows) return Run(engine, request, hooks, nullptr);  // a trial leaves no trace
  history::Recorder history(engine, QStringLiteral("pass"), Criterion(request));
  Engine& e = EngineAccess::Of(engine);
  int boxes = 0;
  ErrorBox::Observer previous;
  previous = e.errors.SetObserver([&](const QString& text, const QString& title, BoxAnswer answer) {
    ++boxes;
    if (previous) previous(text, title, answer);
  });
  Result result = Run(engine, request, hooks, &history);
  e.errors.SetObserver(previous);
  result.boxes = boxes;
  Record(history, result);
  if (const QString notice = history.notice(); !notice.isEmpty())
    result.notice += (result.notice.isEmpty() ? QString() : QStringLiteral("; ")) + notice;
  return result;
}

namespace {

Result Run(Vyk6Lib::clVyk6& engine, const Request& request, const Hooks& hooks,
           history::Recorder* history) {
  Result result;
  Engine& e = EngineAccess::Of(engine);
  // Each box of the pass says what it stops: the pass, or the table at work.
  struct Stops {
    ErrorBox& errors;
    QString previous;
    ~Stops() { errors.SetStops(previous); }
  } stops{e.errors, e.errors.SetStops(QStringLiteral("el envío"))};

  // One pass at a time on a flat file, across processes.
  std::unique_ptr<FlatFileClaim> claim;
  if (request.markRows) {
    FlatFileClaim::Refusal why;
    claim = FlatFileClaim::Take(engine, FlatFileClaim::Writer::Pass, &why);
    if (!claim) {
      result.ok = false;
      result.refused = true;
      result.message = why.message;
      result.busy = why.busy;
      result.holder = why.holder;
      result.refusalNumber = why.number;
      return result;
    }
  }

  // The journal, or a row marked at a time where it cannot be kept.
  PassState state;
  state.flatFile = e.p.VkDirArchivo + e.p.VkFilename;
  // The history follows the pass as its batches commit.
  if (history)
    state.committed = [history](const QString& table, const RunStats& stats) {
      history->Progress(
          {table, stats.selected, stats.written, 0, QStringLiteral("running"), stats.held});
    };
  if (request.markRows) {
    QString unusable;
    if (!StartJournal(e, state, &unusable)) {
      engine.CerrarArchivo();
      engine.FinCnxDestino();
      result.ok = false;
      result.failures = 1;
      return result;
    }
    if (!unusable.isEmpty() && !journalNoticeGiven) {
      journalNoticeGiven = true;
      result.notice = QStringLiteral(
                          "the journal of the pass cannot be kept in the staging database (%1): "
                          "each row is marked as soon as its record is written, and a pass killed "
                          "at the wrong moment may write a record twice")
                          .arg(unusable);
    }
  }

  const QString criterion = Criterion(request);
  const fileruns::Mode mode{request.markRows ? &state : nullptr, request.markRows,
                            request.markRows && request.holdFailingRows};
  for (const Entity* entity : PassOrder()) {
    if (request.entity && request.entity != entity) continue;
    if (hooks.stopRequested && hooks.stopRequested()) {
      result.stopped = true;
      break;
    }
    if (hooks.onTable) hooks.onTable(*entity);
    e.stats = RunStats{};
    // A box of the table says that it stops the table.
    e.errors.SetStops(QStringLiteral("la tabla ") + entity->table);
    const bool ok = fileruns::FileTable(e, entity->id, criterion, mode);
    e.errors.SetStops(QStringLiteral("el envío"));
    const bool stopped = !ok && e.stats.stopped;
    if (!ok && !stopped) ++result.failures;
    result.tables.append({entity, ok, e.stats.selected, e.stats.written, e.stats.marked, stopped,
                          e.stats.failure, e.stats.replaced, e.stats.firstReplaced, e.stats.refused,
                          e.stats.held, e.stats.heldRows});
    result.held += e.stats.held;
    // Each table is kept as it ends, for a pass killed in a later table.
    if (history) history->Table(LineOf(result.tables.last()));
    if (stopped) {
      result.stopped = true;
      break;
    }
    // A run that failed because the staging database cannot be reached, or
    // with a batch whose commit is in doubt, ends the pass: nothing more goes
    // into the flat file until the journal can tell what was committed, and
    // the tables after it would only fail on the same connection again.
    if (!ok && (state.inDoubt || !connection::CnnDestIsOpen(e))) break;
  }
  // The pass is over; should that not reach the journal, the marker stays
  // in the lock file, and the next writer checks the file's end against the
  // journal before it writes.
  // A batch whose commit was lost with the server is left to the journal.
  if (state.journal && (state.inDoubt || !(e.p.FileIsOpen && WriteEntry(e, state, false).ok())))
    claim->KeepMarker();
  engine.CerrarArchivo();
  engine.FinCnxDestino();
  result.ok = result.failures == 0 && !result.stopped;
  return result;
}

}  // namespace

int IntervalSeconds(const QString& optTiempo) {
  auto whole = [](const QString& t) -> qint64 {
    if (IsBlank(t)) return 0;
    const auto v = regional::TextToReal(t);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e9) return 0;
    return static_cast<qint64>(std::nearbyint(*v));
  };
  qint64 minutes = 0;
  qint64 seconds = 0;
  const qsizetype comma = optTiempo.indexOf(u',');
  if (comma < 1) {
    minutes = whole(optTiempo);
  } else {
    minutes = whole(optTiempo.left(comma));
    seconds = whole(optTiempo.mid(comma + 1));
  }
  const qint64 total = minutes * 60 + seconds;
  if (total <= 0) return 0;
  return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

}  // namespace vyk6::pass
