// What the benchmarks' limits are handed from the engine (bench::LimitJob),
// and the comparison of flat files that proves a limit does the pass's work.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/clVyk6.h"
#include "bench/PassLimit.h"
#include "bench/SettingsJob.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/connection/Dialect.h"
#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/FileRuns.h"
#include "platform/fake/ScriptedMsgBox.h"

namespace bench {

// Handed to the engine as its event pump by JobOf: it does no work for a row and returns true each
// time.
class JobPump : public vyk6::EventPump {
 public:
  bool Pump(const vyk6::RowProgress&) override { return true; }
};

// What the limit takes: the settings as the engine reads them from
// `folder`, the pass's statements and layouts (see bench::LimitJob).
inline LimitJob JobOf(const QString& folder, vyk6::Provider provider = vyk6::Provider::SQLite) {
  // The platform takes plain pointers to box and pump, so both are declared before the engine and
  // outlive it when the function returns.
  vyk6::ScriptedMsgBox box;
  JobPump pump;
  vyk6::Platform platform = vyk6::DefaultPlatform();
  platform.box = &box;
  platform.pump = &pump;
  Vyk6Lib::clVyk6 engine(platform);
  engine.ReadParametes(folder);
  const vyk6::Engine& e = vyk6::EngineAccess::Of(engine);
  // RunSqliteLimit opens its flat file as the folder plus VkFilename, so an engine directory
  // elsewhere would have the two write different files. absolutePath tidies the text of both paths
  // but follows no symbolic links.
  if (QDir(e.p.VkDirArchivo).absolutePath() != QDir(folder).absolutePath()) {
    std::fprintf(stderr, "the flat file is not in the application folder\n");
    std::exit(2);
  }
  const vyk6::Properties& p = e.p;
  const vyk6::PrivateSettings& o = e.opt;
  LimitJob s;
  PutSharedSettings(e, &s);
  // Values travel as text under the exact names the layouts look up. A blank setting must still be
  // put, because Settings fails on a missing name.
  const auto put = [&](const char* name, const QString& value) { s[name] = value.toStdString(); };
  put("VkFilename", p.VkFilename);
  put("CarLiabilityAmount", o.CarLiabilityAmount);
  put("CarVehicleLiabAmount", o.CarVehicleLiabAmount);
  put("CarExcessLiabAmount", o.CarExcessLiabAmount);
  put("CarWorkerCompExpense", o.CarWorkerCompExpense);
  put("CarGeneralAmount", o.CarGeneralAmount);
  put("CarLockoutDate", o.CarLockoutDate);
  put("CarVehicleLiabExpiration", o.CarVehicleLiabExpiration);
  put("CarExcessLiabExpiration", o.CarExcessLiabExpiration);
  put("CarWorkerCompExpiration", o.CarWorkerCompExpiration);
  put("CarHostLockoutDate", o.CarHostLockoutDate);
  put("CarTrailerRequired", o.CarTrailerRequired);
  put("CarTruckRequired", o.CarTruckRequired);
  put("CarPOReleaseRequired", o.CarPOReleaseRequired);
  put("DrvLanguage", o.DrvLanguage);
  put("DrvCardSequence", o.DrvCardSequence);
  put("DrvEnviaLicencia", o.DrvEnviaLicencia);
  put("DrvTrailerRequired", o.DrvTrailerRequired);
  put("DelOrderStatus", o.DelOrderStatus);
  put("DelRelleno10", o.DelRelleno10);
  put("DelRelleno14", o.DelRelleno14);
  put("DelTrailer", o.DelTrailer);
  // The number goes as decimal text; DeliveryLayout turns it back with atoi and sends the driver
  // when it is above 0.
  s["DelEnviaConductor"] = std::to_string(o.DelEnviaConductor);
  QStringList tables;
  for (const vyk6::Entity* entity : vyk6::PassOrder()) {
    const std::string t = entity->table.toStdString();
    tables << entity->table;
    s[t + ".key"] = entity->keyColumn.toStdString();
    s[t + ".type"] = entity->recordType.toStdString();
    // The condition must stay exactly StatusFlag=0: SplitSelect searches for that text and cuts
    // the statement there to make its key and page SELECTs.
    s[t + ".select"] =
        vyk6::dialect::Adapted(
            provider,
            vyk6::fileruns::StatementsOf(entity->id, QStringLiteral("StatusFlag=0")).select)
            .toStdString();
    // The length leaves out CR LF: RecordBuilder compares it with its template before adding them,
    // and fails on a mismatch.
    s[t + ".length"] = std::to_string(entity->layout().length);
  }
  // The limit walks this list from left to right, so it keeps the pass order and with it the order
  // of the records.
  s["tables"] = tables.join(u',').toStdString();
  const bool server = provider == vyk6::Provider::PostgreSQL;
  s["sql.journal"] = server ? vyk6::embedded::kJournalPostgresql : vyk6::embedded::kJournalSqlite;
  s["sql.held"] = server ? vyk6::embedded::kHeldPostgresql : vyk6::embedded::kHeldSqlite;
  return s;
}

// The records of a flat file, CR LF taken off.
inline QList<QByteArray> Records(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives the same empty list as an empty file.
  if (!f.open(QIODevice::ReadOnly)) return {};
  QList<QByteArray> records = f.readAll().split('\n');
  // The last line feed leaves an empty piece: "A\r\nB\r\n" splits into "A\r", "B\r" and "", which
  // would count as a third record.
  if (!records.isEmpty() && records.last().isEmpty()) records.removeLast();
  for (QByteArray& r : records)
    if (r.endsWith('\r')) r.chop(1);
  return records;
}

// Where the flat file `other` (written by `name`) is not the pass's flat
// file `pass` byte for byte, the orders' ScheduledDate (the day of writing)
// left out; "" when it is.
inline QString RecordsDiffer(const QString& pass, const QString& other, const char* name) {
  const QList<QByteArray> mine = Records(pass), theirs = Records(other);
  const vyk6::flatfile::Layout& orders = vyk6::EntityOf(vyk6::EntityId::Delivery).layout();
  const QByteArray orderType = orders.recordType.toLatin1().leftJustified(49, ' ');
  vyk6::flatfile::LayoutField scheduled;
  for (const vyk6::flatfile::LayoutField& f : orders.fields)
    if (f.column == QStringLiteral("ScheduledDate")) scheduled = f;
  // Positions count from 1, so a first of 0 means the loop found no such field.
  if (scheduled.first == 0) return QStringLiteral("the orders' layout has no ScheduledDate");
  if (mine.isEmpty()) return QStringLiteral("the pass wrote no record");
  // Running to the longer count reports a missing record too, but only after the shared ones
  // match: with 3 against 2 equal records, the counts are reported at i = 2.
  for (qsizetype i = 0; i < std::max(mine.size(), theirs.size()); ++i) {
    if (i >= mine.size() || i >= theirs.size())
      return QStringLiteral("the pass wrote %1 records, %2 wrote %3")
          .arg(mine.size())
          .arg(QLatin1String(name))
          .arg(theirs.size());
    QByteArray a = mine[i], b = theirs[i];
    const vyk6::flatfile::Layout* layout =
        vyk6::flatfile::FindLayout(vyk6::flatfile::RecordTypeOf(QString::fromLatin1(a.left(49))));
    // Only two full-length orders are masked; an order of the wrong length stays as it is and
    // shows up as a difference.
    if (a.startsWith(orderType) && b.startsWith(orderType) && a.size() == orders.length &&
        b.size() == orders.length) {
      // A first of 150 is offset 149. The filler is as wide as the field, so later positions do
      // not move.
      a.replace(scheduled.first - 1, scheduled.width(), QByteArray(scheduled.width(), '#'));
      b.replace(scheduled.first - 1, scheduled.width(), QByteArray(scheduled.width(), '#'));
    }
    if (a == b) continue;
    // When one record is the start of the other, this stops at the shorter one's length.
    qsizetype at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    QString field = QStringLiteral("?");
    if (layout)
      for (const vyk6::flatfile::LayoutField& f : layout->fields)
        if (at + 1 >= f.first && at + 1 <= f.last) field = f.column;
    return QStringLiteral("record %1 (%2) differs at position %3, field %4: pass «%5», %6 «%7»")
        .arg(i + 1)
        .arg(layout ? layout->recordType : QStringLiteral("unknown type"))
        .arg(at + 1)
        .arg(field, QString::fromLatin1(a.mid(std::max<qsizetype>(0, at - 5), 30)),
             QLatin1String(name), QString::fromLatin1(b.mid(std::max<qsizetype>(0, at - 5), 30)));
  }
  return QString();
}

}  // namespace bench
