// The backlog of the staging tables and the state of the passes.
#include "Vyk6Lib/Health.h"

#include <functional>

#include <QFileInfo>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/object/EngineAccess.h"
#include "platform/FileLock.h"

namespace vyk6::health {

using namespace Qt::StringLiterals;

namespace {

// An UpdateDate as the staging database gives it: a date-time, or the text
// SQLite keeps ("20261214 13:05:00").
QDateTime DateTimeOf(const QVariant& v) {
  // MIN over a table with no matching rows is Null, so an invalid date-time here means that
  // nothing is waiting.
  if (v.isNull()) return QDateTime();
  if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
  const QString text = v.toString().trimmed();
  // A format has to match the whole text, so «20261214» fails the first one and is read by the
  // second.
  for (const QString& format : {u"yyyyMMdd HH:mm:ss"_s, u"yyyyMMdd"_s, u"yyyy-MM-dd HH:mm:ss"_s,
                                u"yyyy-MM-ddTHH:mm:ss"_s, u"yyyy-MM-dd HH:mm:ss.zzz"_s})
    if (const QDateTime t = QDateTime::fromString(text, format); t.isValid()) return t;
  return QDateTime::fromString(text, Qt::ISODate);
}

}  // namespace

namespace {

// Runs `read` on the engine's destination connection when it is open, else
// on a read-only connection of its own, closed after.
Status WithStaging(Vyk6Lib::clVyk6& engine, const std::function<Status(Connection&)>& read) {
  Engine& e = EngineAccess::Of(engine);
  Connection* staging = e.CnnDestino.get();
  // The engine's own connection is borrowed and left open; one that exists but is not open is
  // passed over for a private one.
  if (staging && staging->State() == ObjectState::Open) return read(*staging);
  std::unique_ptr<Connection> own = e.platform.data->NewConnection();
  // Set before Open, so that the connection is never opened for writing.
  own->SetReadOnly(true);
  own->SetConnectionString(e.p.CnnDestString);
  if (Status s = own->Open(); !s.ok()) return s;
  const Status s = read(*own);
  own->Close();
  return s;
}

// Asks each entity's table in turn for its count and its oldest date, then counts the held rows if
// `held` is given. The first error ends the reading, with the tables read before it still in the
// list.
Status ReadTables(Connection* staging, QList<TableBacklog>* tables, qint64* held,
                  std::optional<held::HeldRow>* oldestHeld) {
  for (const Entity* entity : PassOrder()) {
    RecordSet rs;
    const Status s = staging->OpenRecordSet(
        u"SELECT COUNT(*), MIN(UpdateDate) FROM "_s + entity->table + u" WHERE StatusFlag=0"_s, rs);
    if (!s.ok()) return s;
    TableBacklog t;
    t.table = entity->table;
    if (rs.RecordCount() > 0) {
      rs.MoveFirst();
      t.unprocessed = rs.Value(0).toLongLong();
      t.oldest = DateTimeOf(rs.Value(1));
    }
    tables->append(t);
  }
  if (held) {
    held::HeldRow oldest;
    if (Status s = held::Count(*staging, held, &oldest); !s.ok()) return s;
    // Left untouched when no row is held, so the caller's optional stays empty.
    if (*held > 0 && oldestHeld) *oldestHeld = oldest;
  }
  return Status::Ok();
}

// The results are cleared before connecting, so a failed call cannot leave figures from an earlier
// one.
Status ReadBacklog(Vyk6Lib::clVyk6& engine, QList<TableBacklog>* tables, qint64* held = nullptr,
                   std::optional<held::HeldRow>* oldestHeld = nullptr) {
  tables->clear();
  if (held) *held = 0;
  return WithStaging(
      engine, [&](Connection& staging) { return ReadTables(&staging, tables, held, oldestHeld); });
}

}  // namespace

bool Backlog(Vyk6Lib::clVyk6& engine, QList<TableBacklog>* tables, QString* error) {
  // The null `held` makes ReadTables skip the count of held rows.
  return Backlog(engine, tables, nullptr, error);
}

bool Backlog(Vyk6Lib::clVyk6& engine, QList<TableBacklog>* tables, qint64* held, QString* error) {
  const Status s = ReadBacklog(engine, tables, held);
  if (error) *error = s.ok() ? QString() : s.error().description;
  return s.ok();
}

bool HeldRows(Vyk6Lib::clVyk6& engine, QList<held::HeldRow>* rows, QString* error) {
  rows->clear();
  const Status s =
      WithStaging(engine, [&](Connection& staging) { return held::List(staging, {}, rows); });
  if (error) *error = s.ok() ? QString() : s.error().description;
  return s.ok();
}

Writer WriterNow(const QString& flatFile) {
  Writer w;
  const FileLock::Holder h = FileLock::Probe(flatFile);
  w.running = h.held;
  w.holder = h.marker;
  // The process number is taken from the marker's last word; a marker that does not end in a
  // number gives 0.
  w.pid = h.marker.section(u' ', -1).toLongLong();
  return w;
}

qint64 Report::Unprocessed() const {
  qint64 n = 0;
  for (const TableBacklog& t : backlog) n += t.unprocessed;
  return n;
}

QDateTime Report::Oldest() const {
  QDateTime oldest;
  for (const TableBacklog& t : backlog)
    if (t.oldest.isValid() && (!oldest.isValid() || t.oldest < oldest)) oldest = t.oldest;
  return oldest;
}

bool Report::LastPassFailed() const {
  if (!lastPass) return false;
  // A pass that found nothing leaves no Run row, only its time in Meta. One that ended after the
  // last recorded pass started therefore clears that pass's failure.
  if (lastIdlePass.isValid() && lastIdlePass > lastPass->started) return false;
  // A pass at work now has not failed yet.
  if (lastPass->outcome == QLatin1String(history::outcome::kRunning) && writer.running &&
      writer.pid == lastPass->pid)
    return false;
  // IsFailure goes by the shown outcome, so a pass still marked running whose process on this host
  // is gone counts as failed.
  return lastPass->IsFailure();
}

// Gathers every part of the report even when an earlier one fails: a staging error is kept in
// stagingError, and the history, the writer and the file are still looked at.
Report Check(Vyk6Lib::clVyk6& engine) {
  Report r;
  Engine& e = EngineAccess::Of(engine);
  const Status s = ReadBacklog(engine, &r.backlog, &r.held, &r.oldestHeld);
  r.stagingOk = s.ok();
  if (!s.ok()) r.stagingError = s.error().description;
  // The idle time is read only after LastPass succeeds: a successful LastIdlePass empties
  // historyError and would wipe out the first failure.
  if (history::LastPass(e.p.VkDirApp, &r.lastPass, &r.historyError))
    history::LastIdlePass(e.p.VkDirApp, &r.lastIdlePass, &r.historyError);
  r.flatFile = e.p.VkDirArchivo + e.p.VkFilename;
  r.writer = WriterNow(r.flatFile);
  const QFileInfo file(r.flatFile);
  r.flatFileExists = file.exists();
  if (r.flatFileExists) {
    r.flatFileSize = file.size();
    r.flatFileModified = file.lastModified();
  }
  return r;
}

}  // namespace vyk6::health
