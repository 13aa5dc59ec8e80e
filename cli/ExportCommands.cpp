// vyk6 export: the business client's runs from the command line, from the
// business database into the staging tables of the application folder.
#include <limits>
#include <optional>

#include "Exports.h"
#include "Tabular.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/ExportBatch.h"
#include "Vyk6Lib/Format.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/SkippedRows.h"
#include "Vyk6Lib/SourceStatement.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::cli {

using namespace Qt::StringLiterals;

// Gives a count for each staging table, or an empty map when one of them cannot be counted, so
// callers test isEmpty() for failure. It opens the destination connection if needed and leaves it
// open for the caller to close.
QMap<QString, qint64> CountStagingRows(Vyk6Lib::clVyk6& engine) {
  QMap<QString, qint64> counts;
  if (!engine.CnnDestIsOpen()) engine.ConectDestino(u"??"_s);
  if (!engine.CnnDestIsOpen()) return counts;  // the engine's box said why
  for (const QString& table : TableNames()) {
    RecordSet rs;
    // COUNT(*) gives one row even for an empty table, so a result without rows is treated as a
    // failure.
    const Status s = engine.CnxDestino()->OpenRecordSet(u"SELECT COUNT(*) FROM "_s + table, rs);
    if (!s.ok() || rs.RecordCount() < 1) {
      Err(u"vyk6: cannot count the rows of %1: %2"_s.arg(
          table, s.ok() ? QString() : s.error().description));
      return {};
    }
    rs.MoveFirst();
    counts.insert(table, rs.Value(0).toLongLong());
  }
  return counts;
}

// Shows the difference between two counts: 300 before and 340 after print as 40 inserted, 340 now.
// The "(all)" row sums the inserted rows and leaves the last column blank.
void PrintInserted(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after) {
  QList<QVariantList> rows;
  qint64 total = 0;
  for (const QString& table : TableNames()) {
    const qint64 added = after.value(table) - before.value(table);
    total += added;
    rows << QVariantList{table, added, after.value(table)};
  }
  rows << QVariantList{u"(all)"_s, total, QVariant()};
  PrintRows({u"Staging table"_s, u"Rows inserted"_s, u"Rows now"_s}, rows, Format::Table);
}

namespace {

// Makes an SQL text literal, doubling the quotes inside: O'Neil becomes 'O''Neil'.
QString Quoted(const QString& text) {
  QString t = text;
  t.replace(u'\'', u"''"_s);
  return u'\'' + t + u'\'';
}

// Each selected order on its own, then its missing master data.
bool RunCascade(Cli& cli, Vyk6Lib::clVyk6& engine, const QString& source, const QString& where) {
  // One read-only connection serves the list of orders and is also handed to the one-order runs
  // below.
  auto cnn = DefaultPlatform().data->NewConnection();
  cnn->SetReadOnly(true);
  cnn->SetConnectionString(source);
  Status s = cnn->Open();
  RecordSet orders;
  if (s.ok())
    s = cnn->OpenStream(source::SourceStatement(EntityOf(EntityId::Delivery), where), orders, 500);
  if (!s.ok()) {
    Err(u"vyk6: cannot read the orders: "_s + s.error().description);
    return false;
  }
  const bool showProgress = cli.progress;
  const qint64 total = std::max<qint64>(orders.RecordCount(), 0);  // 0: read as it goes
  qint64 n = 0;
  bool ok = true;
  for (orders.MoveFirst(); ok && !orders.Eof(); orders.MoveNext()) {
    cli.progress = showProgress;
    // Progress is switched on for this call alone. A false answer ends the loop as not finished,
    // before the order just counted is exported.
    if (!cli.pump().Pump({u"Exp Ordenes + Exp Param Ord"_s, ++n, total})) {
      ok = false;
      break;
    }
    cli.progress = false;  // the one-order runs print no progress of their own
    // Selects exactly the current order, for example IdCia='01' AND OCargue=1234. The company is
    // quoted as text and the order number goes in bare, as a number.
    const QString condition = u"IdCia="_s + Quoted(ValueText(orders.Value(u"IdCia"_s))) +
                              u" AND OCargue="_s + ValueText(orders.Value(u"OCargue"_s));
    // ExpParamOrd gets no condition of its own, so it has to follow the ExpOrdenes call of the
    // same order; it is left out when that call fails.
    ok = engine.ExpOrdenes(condition, cnn.get(), true) && engine.ExpParamOrd(cnn.get(), true);
  }
  // Restores the caller's setting however the loop ended, since `cli` outlives this function.
  cli.progress = showProgress;
  // A stream that breaks off can end the loop just as the last order does. Without this check a
  // partial read would pass for a complete export.
  if (ok && !orders.StreamStatus().ok()) {
    Err(u"vyk6: reading the orders failed: "_s + orders.StreamStatus().error().description);
    ok = false;
  }
  orders.Close();
  cnn->Close();
  return ok;
}

}  // namespace

// Shared by the export command and the demo. A plain run gives the engine the source and passes no
// connection; a cascade opens its own connection from `source`.
bool RunExport(Cli& cli, Vyk6Lib::clVyk6& engine, const Entity& entity, const QString& source,
               const QString& where, bool cascade) {
  bool ok;
  if (cascade) {
    ok = RunCascade(cli, engine, source, where);
  } else {
    engine.CnnOrigString(source);
    ok = (engine.*entity.exp)(where, nullptr, false);
  }
  cli.EndProgress();
  return ok;
}

// `before` and `after` must be counted right around this one run, because the differences are
// recorded as its work. This also ends the history entry.
void RecordExport(history::Recorder& history, const Entity& entity,
                  const QMap<QString, qint64>& before, const QMap<QString, qint64>& after, bool ok,
                  const QStringList& skipped) {
  const bool stopped = Cli::StopRequested();
  for (const QString& table : TableNames()) {
    const qint64 added = after.value(table) - before.value(table);
    const bool own = table == entity.table;
    // The entity's own table is recorded even with 0 rows; another table appears when the run,
    // through a cascade, changed its count.
    if (added == 0 && !own) continue;
    // A failure or stop is put on the entity's own table; rows a cascade added elsewhere are
    // recorded as ok.
    const QString result = !own || ok ? u"ok"_s : stopped ? u"stopped"_s : u"failed"_s;
    history.Table(
        {table, added, added, result == u"failed" ? 1 : 0, result, own ? skipped.size() : 0});
  }
  history.End(QString::fromLatin1(stopped ? history::outcome::kStopped
                                  : ok    ? history::outcome::kOk
                                          : history::outcome::kFailed),
              SkippedNote(skipped));
}

namespace {

int Export(Cli& cli, const BusinessRunArgs& a, bool cascade, int batch) {
  BusinessRun run;
  if (const auto code = PrepareBusinessRun(cli, u"export"_s, a, &run)) return *code;
  // Needs the entity that PrepareBusinessRun has found, and comes before the recorder, so a usage
  // error leaves no history entry here.
  if (cascade && run.entity->id != EntityId::Delivery) {
    Err(u"vyk6: --cascade goes with orders only"_s);
    return kUsage;
  }
  Vyk6Lib::clVyk6& engine = *run.engine;
  // 0 means that --batch was not given, as the option itself accepts no value below 1.
  SetExportBatch(engine, batch);
  history::Recorder history(engine, u"export"_s,
                            RunCriterion(*run.entity, a) + (cascade ? u" --cascade"_s : QString()));
  const QMap<QString, qint64> before = CountStagingRows(engine);
  if (before.isEmpty()) return kFailed;

  Cli::CatchStopSignals();
  // Exists just around the run; its rows are copied out before it is destroyed.
  std::optional<SkippedRows> skipping;
  if (cli.holdRows) skipping.emplace(engine);
  const bool ok =
      RunExport(cli, engine, *run.entity, run.source, QString::fromStdString(a.where), cascade);
  const QStringList skipped = skipping ? skipping->rows() : QStringList();
  skipping.reset();
  // Counted after a failed or stopped run too, because the rows it inserted stay.
  const QMap<QString, qint64> after = CountStagingRows(engine);
  if (!after.isEmpty()) PrintInserted(before, after);
  PrintSkipped(skipped);
  RecordExport(history, *run.entity, before, after, ok, skipped);
  if (const QString notice = history.notice(); !notice.isEmpty()) Err(u"vyk6: note: "_s + notice);
  if (Cli::StopRequested())
    Out(u"Stopped on request; the rows inserted so far stay."_s);
  else if (!ok)
    Err(u"vyk6: the export did not finish; the rows inserted before the failure stay"_s);
  // The connections are closed last: the counts and the history above still work through the
  // engine.
  engine.FinConexions();
  engine.FinCnxDestino();
  // An export that finished but skipped rows still returns kFailed, so a script can notice it.
  return ok && skipped.isEmpty() ? kOk : kFailed;
}

}  // namespace

// Also registers the demo command. The variables are static because they are filled and read after
// this function has returned.
void AddExportCommands(CLI::App& app, Cli& cli) {
  static BusinessRunArgs args;
  static bool cascade = false;
  static int batch = 0;
  CLI::App* exp = app.add_subcommand("export",
                                     "Insert rows of the business database into the staging tables "
                                     "(one run of the business client)");
  AddBusinessRunOptions(exp, args);
  exp->add_flag(
      "--cascade", cascade,
      "orders only: each order on its own, then its missing carrier, driver, vehicle, customer "
      "and account");
  exp->add_option("--batch", batch,
                  "commit the rows in transactions of N rows (bulk loads); a row that fails "
                  "commits the rows before it first")
      ->check(CLI::Range(1, std::numeric_limits<int>::max()));
  cli.Action(exp, [&cli] { return Export(cli, args, cascade, batch); });
  AddDemoCommand(app, cli);
}

}  // namespace vyk6::cli
