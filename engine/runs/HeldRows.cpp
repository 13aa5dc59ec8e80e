// The rows held back.
#include "engine/runs/HeldRows.h"

#include <algorithm>

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include <pwd.h>
#include <unistd.h>
#endif

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/FlatFileClaim.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/connection/Dialect.h"

namespace vyk6::held {

namespace {

// Keeps the list of rows that passes could not write, in a table of the staging database, with an
// in-memory index of it for a run. Hold and Release change one entry and leave the transaction to
// the caller, while List and Count read, taking a table that is not there as an empty list.
// Discard is a whole operation of its own: it claims the flat file, connects if needed, then marks
// the row and takes it off the list in one transaction, recording the outcome in the history.
// HeldKeys answers, without a query, which earlier held row a later row of the same business key
// must wait behind.
const QString kProbe = QStringLiteral("SELECT RowKey FROM VykHeldRows WHERE TableName=?");

// Fixed width with the year first, so that where the column holds text, ORDER BY FirstHeld still
// sorts by time: "20240109 23:00:00" comes before "20240110 07:00:00". TimeOf must parse the same
// pattern.
QString Text(const QDateTime& when) { return when.toString(QStringLiteral("yyyyMMdd HH:mm:ss")); }

// A time as the database gives it back: a date and time (servers) or the
// text it was written as (SQLite).
QDateTime TimeOf(const QVariant& value) {
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime();
  return QDateTime::fromString(value.toString(), QStringLiteral("yyyyMMdd HH:mm:ss"));
}

// Keys compare as whole numbers when both are, else as texts.
bool Before(const QString& a, const QString& b) {
  // "9" comes before "10" because both read as numbers; as texts they would sort the other way
  // round. One key that is no number, such as "A7", makes the pair compare as texts.
  bool na = false, nb = false;
  const qlonglong x = a.toLongLong(&na), y = b.toLongLong(&nb);
  return na && nb ? x < y : a < b;
}

// RowOf reads these columns by position, so a column added or moved here must be changed there
// too.
const QString kColumns = QStringLiteral(
    "SELECT TableName, RowKey, BusinessKey, Reason, BehindKey, FirstHeld, LastHeld, Passes "
    "FROM VykHeldRows");

HeldRow RowOf(const RecordSet& rs) {
  HeldRow r;
  r.table = rs.Value(0).toString();
  r.rowKey = rs.Value(1).toString();
  r.businessKey = rs.Value(2).toString();
  r.reason = rs.Value(3).toString();
  // Hold stores an empty `behind` as NULL, which comes back here as an empty text, so both forms
  // mean that the row waits behind none.
  r.behind = rs.Value(4).toString();
  r.firstHeld = TimeOf(rs.Value(5));
  r.lastHeld = TimeOf(rs.Value(6));
  r.passes = rs.Value(7).toLongLong();
  return r;
}

}  // namespace

Status Ensure(Connection& staging) {
  return dialect::EnsureTable(staging, kProbe, dialect::HeldSchema(staging.provider()));
}

// Whether the list is there; a database that cannot answer says why.
bool Listed(Connection& staging) {
  RecordSet rs;
  // Only whether the statement runs matters, not whether it finds a row. List and Count answer
  // false with Ok and no rows.
  return staging.OpenRecordSet(kProbe, rs, {QString()}).ok();
}

Status List(Connection& staging, const QString& table, QList<HeldRow>* rows) {
  rows->clear();
  if (!Listed(staging)) return Status::Ok();
  RecordSet rs;
  const QString order = QStringLiteral(" ORDER BY FirstHeld, TableName, RowKey");
  // An empty table name lists the held rows of all tables. Equal times are settled by table and
  // key, so the order stays the same between calls.
  const Status s = table.isEmpty()
                       ? staging.OpenRecordSet(kColumns + order, rs)
                       : staging.OpenRecordSet(
                             kColumns + QStringLiteral(" WHERE TableName=?") + order, rs, {table});
  if (!s.ok()) return s;
  for (; !rs.Eof(); rs.MoveNext()) rows->append(RowOf(rs));
  rs.Close();
  return Status::Ok();
}

namespace {

// A text cut to the width of its column, which servers enforce.
QString Capped(const QString& text, qsizetype width) {
  // The ellipsis counts within the width: a text of 201 characters for a column of 200 keeps its
  // first 199 and gets the ellipsis as the 200th.
  return text.size() <= width ? text : text.left(width - 1) + QChar(0x2026);
}

}  // namespace

Status Hold(Connection& staging, const HeldRow& given, const QDateTime& now) {
  HeldRow row = given;
  row.businessKey = Capped(row.businessKey, 200);
  row.reason = Capped(row.reason, 2000);
  const QVariant behind = row.behind.isEmpty() ? QVariant() : QVariant(row.behind);
  qint64 changed = 0;
  // The update is tried first and its row count tells whether the row was listed. It leaves
  // FirstHeld alone, so the age of the entry survives later passes.
  Status s = staging.Execute(
      QStringLiteral("UPDATE VykHeldRows SET BusinessKey=?, Reason=?, BehindKey=?, LastHeld=?, "
                     "Passes=Passes+1 WHERE TableName=? AND RowKey=?"),
      {row.businessKey, row.reason, behind, Text(now), row.table, row.rowKey}, &changed);
  if (!s.ok() || changed > 0) return s;
  // Reached only when the update succeeded but changed no row: the entry is new, so both times are
  // `now` and Passes starts at 1.
  return staging.Execute(
      QStringLiteral("INSERT INTO VykHeldRows (TableName, RowKey, BusinessKey, Reason, BehindKey, "
                     "FirstHeld, LastHeld, Passes) VALUES (?, ?, ?, ?, ?, ?, ?, 1)"),
      {row.table, row.rowKey, row.businessKey, row.reason, behind, Text(now), Text(now)});
}

Status Release(Connection& staging, const QString& table, const QString& rowKey) {
  return staging.Execute(QStringLiteral("DELETE FROM VykHeldRows WHERE TableName=? AND RowKey=?"),
                         {table, rowKey});
}

Status Count(Connection& staging, qint64* count, HeldRow* oldest) {
  *count = 0;
  if (!Listed(staging)) return Status::Ok();
  RecordSet rs;
  if (const Status s =
          staging.OpenRecordSet(QStringLiteral("SELECT COUNT(*) FROM VykHeldRows"), rs);
      !s.ok())
    return s;
  if (!rs.Eof()) *count = rs.Value(0).toLongLong();
  rs.Close();
  // `oldest` may be null when only the number is wanted, and is left untouched when nothing is
  // held.
  if (*count == 0 || oldest == nullptr) return Status::Ok();
  if (const Status s = staging.OpenRecordSet(
          kColumns + QStringLiteral(" ORDER BY FirstHeld, TableName, RowKey"), rs);
      !s.ok())
    return s;
  if (!rs.Eof()) *oldest = RowOf(rs);
  rs.Close();
  return Status::Ok();
}

namespace {

// Who runs this process, as the history names the one who discarded a row.
QString User() {
#ifdef Q_OS_UNIX
  if (const passwd* account = ::getpwuid(::geteuid()); account != nullptr && account->pw_name)
    return QString::fromLocal8Bit(account->pw_name);
#endif
  // Used when the account database gives no name; the first variable that is not empty wins, and
  // "?" keeps the history text complete when none is set.
  for (const char* name : {"USER", "USERNAME", "LOGNAME"})
    if (const QString user = qEnvironmentVariable(name); !user.isEmpty()) return user;
  return QStringLiteral("?");
}

// A key as the staging table holds it: a whole number when it reads as one.
QVariant KeyValue(const QString& rowKey) {
  // "42" is bound as the number 42, "A7" as text. Only the staging table is addressed this way;
  // VykHeldRows is matched by the key's text as given.
  bool number = false;
  const qlonglong n = rowKey.toLongLong(&number);
  return number ? QVariant(n) : QVariant(rowKey);
}

// In the staging transaction: takes the row off the list and marks it.
Status MarkDiscarded(Connection& staging, const Entity& entity, const QString& rowKey,
                     HeldRow* row) {
  // The entry is read before Release deletes it, because Discard needs its reason and business key
  // for the history afterwards.
  RecordSet rs;
  if (const Status s = staging.OpenRecordSet(
          kColumns + QStringLiteral(" WHERE TableName=? AND RowKey=?"), rs, {entity.table, rowKey});
      !s.ok())
    return s;
  const bool listed = !rs.Eof();
  if (listed) *row = RowOf(rs);
  rs.Close();
  if (!listed)
    return LibraryError(err::kInvalidCall, QStringLiteral("no hay ninguna fila retenida %1 %2=%3")
                                               .arg(entity.table, entity.keyColumn, rowKey));
  if (const Status s = Release(staging, entity.table, rowKey); !s.ok()) return s;
  qint64 marked = 0;
  if (const Status s = staging.Execute(QStringLiteral("UPDATE %1 SET StatusFlag=1 WHERE %2=?")
                                           .arg(entity.table, entity.keyColumn),
                                       {KeyValue(rowKey)}, &marked);
      !s.ok())
    return s;
  // Zero means the row has left the staging table since it was held. The error makes Discard roll
  // back, which also puts the deleted entry back on the list.
  if (marked != 1)
    return LibraryError(err::kInvalidCall,
                        QStringLiteral("la fila %1 %2=%3 ya no está en la tabla de intercambio")
                            .arg(entity.table, entity.keyColumn, rowKey));
  return Status::Ok();
}

}  // namespace

Status Discard(Vyk6Lib::clVyk6& engine, const QString& table, const QString& rowKey,
               HeldRow* discarded) {
  Status error;
  // An unknown table name returns before the history recorder exists, so such a call leaves no
  // history entry.
  const Entity* entity = ParseEntity(table, &error);
  if (entity == nullptr) return error;
  history::Recorder history(
      engine, QStringLiteral("discard"),
      QStringLiteral("%1 %2=%3").arg(entity->table, entity->keyColumn, rowKey));
  // Closes the history entry as failed and hands the same status back, so each later error exit
  // can be a single return.
  const auto failed = [&history](const Status& s) {
    history.End(QString::fromLatin1(history::outcome::kFailed), s.error().description);
    return s;
  };

  // No pass writes the row while it is discarded.
  FlatFileClaim::Refusal why;
  // The claim is a local that lives until the function returns, so the lock is still held when the
  // transaction commits.
  const std::unique_ptr<FlatFileClaim> claim =
      FlatFileClaim::Take(engine, FlatFileClaim::Writer::Pass, &why);
  if (!claim) {
    history.End(
        QString::fromLatin1(why.busy ? history::outcome::kBusy : history::outcome::kRefused),
        why.message);
    // A busy refusal carries no error number, so it is reported as kPathFileAccess.
    return Status::Error(why.number != 0 ? why.number : err::kPathFileAccess, why.message,
                         kLibrarySource);
  }
  if (!engine.CnnDestIsOpen()) engine.ConectDestino(QStringLiteral("??"));
  if (!engine.CnnDestIsOpen())
    return failed(LibraryError(err::kObjectClosed, QStringLiteral("la conexión de destino")));
  Connection& staging = *engine.CnxDestino();
  // Without this check a missing table would surface as a database error from MarkDiscarded; here
  // it gets the same answer as a row that is not listed.
  if (!Listed(staging))
    return failed(
        LibraryError(err::kInvalidCall, QStringLiteral("no hay ninguna fila retenida %1 %2=%3")
                                            .arg(entity->table, entity->keyColumn, rowKey)));

  HeldRow row;
  // Taking the row off the list and marking it must succeed together: a row off the list but
  // unmarked would be selected again by the next pass. A failed commit is rolled back as well.
  if (const Status s = staging.BeginWriteTrans(); !s.ok()) return failed(s);
  Status s = MarkDiscarded(staging, *entity, rowKey, &row);
  if (s.ok()) s = staging.CommitTrans();
  if (!s.ok()) {
    staging.RollbackTrans();
    return failed(s);
  }
  if (discarded != nullptr) *discarded = row;
  history.Table({entity->table, 1, 0, 0, QStringLiteral("discarded"), 0});
  // All four values go into one arg call, which substitutes them in a single step, so a "%1"
  // inside the reason stays as it is.
  history.End(
      QString::fromLatin1(history::outcome::kOk),
      QStringLiteral("fila descartada por %1 sin escribir su registro (%2%3): %4")
          .arg(User(), row.businessKey.isEmpty() ? QStringLiteral("-") : row.businessKey,
               row.behind.isEmpty() ? QString() : QStringLiteral(", detrás de %1").arg(row.behind),
               row.reason));
  return Status::Ok();
}

HeldKeys::HeldKeys(const QList<HeldRow>& rows) {
  // The rows may come in any order, since Held puts each at its place by key; List gives them by
  // time.
  for (const HeldRow& r : rows) Held(r.businessKey, r.rowKey);
}

QString HeldKeys::Behind(const QString& businessKey, const QString& rowKey) const {
  const auto it = byKey_.constFind(businessKey);
  if (businessKey.isEmpty() || it == byKey_.cend() || it->isEmpty()) return {};
  const QString& first = it->front();
  // With 7 and 12 held for one business key, rows 12 and 15 both wait behind 7, while 7 itself and
  // row 5 wait behind none.
  return Before(first, rowKey) ? first : QString();
}

void HeldKeys::Held(const QString& businessKey, const QString& rowKey) {
  // The first call for a row counts; a repeated one neither doubles its key in byKey_ nor changes
  // its business key.
  if (business_.contains(rowKey)) return;
  business_.insert(rowKey, businessKey);
  // A row without a business key is held itself but makes no other row wait.
  if (businessKey.isEmpty()) return;
  QList<QString>& keys = byKey_[businessKey];
  keys.insert(std::lower_bound(keys.begin(), keys.end(), rowKey, Before), rowKey);
}

void HeldKeys::Written(const QString& rowKey) {
  const auto it = business_.constFind(rowKey);
  if (it == business_.cend()) return;
  // With 7 and 12 held, writing 7 makes 12 the row that 15 waits behind. The list may become empty
  // and stay in the hash, which is why Behind tests for that. The erase comes last because `it`
  // supplies the business key here.
  if (!it->isEmpty()) byKey_[*it].removeOne(rowKey);
  business_.erase(it);
}

}  // namespace vyk6::held
