// vyk6 export: the business client's runs from the command line, from the
// business database into the staging tables of the application folder.
#include <QFileInfo>

#include "Vyk6Lib/clVyk6.h"
#include "cli/Exports.h"
#include "cli/Tabular.h"
#include "engine/runs/Pass.h"
#include "engine/runs/RowValues.h"
#include "engine/source/SourceQueries.h"
#include "platform/ConnectionString.h"
#include "platform/Database.h"
#include "platform/EventPump.h"
#include "platform/Platform.h"

namespace vyk6::cli {

using namespace Qt::StringLiterals;

const QList<Entity>& Entities() {
  static const QList<Entity> entities{
      {u"accounts"_s, u"Account"_s, &Vyk6Lib::clVyk6::ExpAgencias},
      {u"customers"_s, u"Customer"_s, &Vyk6Lib::clVyk6::ExpClientes},
      {u"suppliers"_s, u"Supplier"_s, &Vyk6Lib::clVyk6::ExpProveedores},
      {u"carriers"_s, u"Carrier"_s, &Vyk6Lib::clVyk6::ExpEmpTransp},
      {u"drivers"_s, u"Driver"_s, &Vyk6Lib::clVyk6::ExpConductores},
      {u"vehicles"_s, u"Vehicle"_s, &Vyk6Lib::clVyk6::ExpVehiculos},
      {u"orders"_s, u"Delivery"_s, &Vyk6Lib::clVyk6::ExpOrdenes},
  };
  return entities;
}

const Entity* FindEntity(const QString& word) {
  const QString w = word.trimmed();
  for (const Entity& e : Entities()) {
    if (w.compare(e.name, Qt::CaseInsensitive) == 0 ||
        w.compare(e.table, Qt::CaseInsensitive) == 0 ||
        w.compare(e.name.chopped(1), Qt::CaseInsensitive) == 0)
      return &e;
  }
  return nullptr;
}

QString SourceOf(const QString& given, const QString& appFolder) {
  if (given.contains(u'=')) return given;
  if (!given.trimmed().isEmpty()) {
    const QFileInfo file(given.trimmed());
    if (!file.isFile()) {
      Err(u"vyk6: there is no database file %1 (give --source a connection string or an SQLite file)"_s
              .arg(given));
      return QString();
    }
    return u"Provider=SQLite;Data Source="_s + file.absoluteFilePath();
  }
  const QString business = appFolder + u"business.db"_s;
  if (QFileInfo(business).isFile()) return u"Provider=SQLite;Data Source="_s + business;
  Err(u"vyk6: name the business database with --source CONN (there is no %1; "
      "vyk6 init DIR --demo makes one)"_s.arg(business));
  return QString();
}

QMap<QString, qint64> CountStagingRows(Vyk6Lib::clVyk6& engine) {
  QMap<QString, qint64> counts;
  if (!engine.CnnDestIsOpen()) engine.ConectDestino(u"??"_s);
  if (!engine.CnnDestIsOpen()) return counts;  // the engine's box said why
  for (const QString& table : pass::Tables()) {
    RecordSet rs;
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

void PrintInserted(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after) {
  QList<QVariantList> rows;
  qint64 total = 0;
  for (const QString& table : pass::Tables()) {
    const qint64 added = after.value(table) - before.value(table);
    total += added;
    rows << QVariantList{table, added, after.value(table)};
  }
  rows << QVariantList{u"(all)"_s, total, QVariant()};
  PrintRows({u"Staging table"_s, u"Rows inserted"_s, u"Rows now"_s}, rows, Format::Table);
}

namespace {

QString Quoted(const QString& text) {
  QString t = text;
  t.replace(u'\'', u"''"_s);
  return u'\'' + t + u'\'';
}

// Each selected order on its own, then its missing master data.
bool RunCascade(Cli& cli, Vyk6Lib::clVyk6& engine, const QString& source, const QString& where) {
  auto cnn = DefaultPlatform().data->NewConnection();
  cnn->SetConnectionString(source);
  Status s = cnn->Open();
  RecordSet orders;
  if (s.ok()) s = cnn->OpenRecordSet(source::SourceStatement(u"Delivery"_s, where), orders);
  if (!s.ok()) {
    Err(u"vyk6: cannot read the orders: "_s + s.error().description);
    return false;
  }
  const bool showProgress = cli.progress;
  const qint64 total = orders.RecordCount();
  qint64 n = 0;
  bool ok = true;
  for (orders.MoveFirst(); ok && !orders.Eof(); orders.MoveNext()) {
    cli.progress = showProgress;
    if (!cli.pump().Pump({u"Exp Ordenes + Exp Param Ord"_s, ++n, total})) {
      ok = false;
      break;
    }
    cli.progress = false;  // the one-order runs print no progress of their own
    const QString condition = u"IdCia="_s + Quoted(rows::ToText(orders.Value(u"IdCia"_s))) +
                              u" AND OCargue="_s + rows::ToText(orders.Value(u"OCargue"_s));
    ok = engine.ExpOrdenes(condition, cnn.get(), true) && engine.ExpParamOrd(cnn.get(), true);
  }
  cli.progress = showProgress;
  cnn->Close();
  return ok;
}

}  // namespace

bool RunExport(Cli& cli, Vyk6Lib::clVyk6& engine, const Entity& entity, const QString& source,
               const QString& where, bool cascade) {
  bool ok;
  if (cascade) {
    ok = RunCascade(cli, engine, source, where);
  } else {
    engine.CnnOrigString(source);
    ok = (engine.*entity.run)(where, nullptr, false);
  }
  cli.EndProgress();
  return ok;
}

namespace {

struct ExportArgs {
  std::string entity, source, where, action, branch;
  bool cascade = false;
};

int Export(Cli& cli, const ExportArgs& a) {
  const Entity* entity = FindEntity(QString::fromStdString(a.entity));
  if (!entity) {
    QStringList names;
    for (const Entity& e : Entities()) names << e.name;
    Err(u"vyk6: export takes one of %1, not \"%2\""_s.arg(names.join(u", "_s),
                                                          QString::fromStdString(a.entity)));
    return kUsage;
  }
  if (a.cascade && entity->table != u"Delivery") {
    Err(u"vyk6: --cascade goes with orders only"_s);
    return kUsage;
  }
  const QString action = QString::fromStdString(a.action).trimmed().toUpper();
  if (!action.isEmpty() && action != u"A" && action != u"U" && action != u"D") {
    Err(u"vyk6: --action takes A, U or D"_s);
    return kUsage;
  }
  const QString source = SourceOf(QString::fromStdString(a.source), cli.AppFolder());
  if (source.isEmpty()) return kUsage;

  auto engine = cli.OpenEngine();
  if (!engine) return kFailed;
  if (!action.isEmpty()) engine->VkAccion(action);
  if (!a.branch.empty()) engine->VkSucEmpresa(QString::fromStdString(a.branch));
  const QMap<QString, qint64> before = CountStagingRows(*engine);
  if (before.isEmpty()) return kFailed;

  Cli::CatchStopSignals();
  const bool ok =
      RunExport(cli, *engine, *entity, source, QString::fromStdString(a.where), a.cascade);
  const QMap<QString, qint64> after = CountStagingRows(*engine);
  if (!after.isEmpty()) PrintInserted(before, after);
  if (Cli::StopRequested())
    Out(u"Stopped on request; the rows inserted so far stay."_s);
  else if (!ok)
    Err(u"vyk6: the export did not finish; the rows inserted before the failure stay"_s);
  engine->FinConexions();
  engine->FinCnxDestino();
  return ok ? kOk : kFailed;
}

}  // namespace

void AddExportCommands(CLI::App& app, Cli& cli) {
  static ExportArgs args;
  CLI::App* exp = app.add_subcommand("export",
                                     "Insert rows of the business database into the staging tables "
                                     "(one run of the business client)");
  exp->add_option("ENTITY", args.entity,
                  "accounts, customers, suppliers, carriers, drivers, vehicles or orders")
      ->required();
  exp->add_option(
      "--source", args.source,
      "The business database: a connection string (Provider=SQLite;Data Source=FILE, "
      "Provider=PostgreSQL;Host=...;Database=...;User ID=...;Password=...) or an SQLite file "
      "(default: business.db of the application folder)");
  exp->add_option(
      "--where", args.where,
      "SQL condition on the entity's source statement, without WHERE (e.g. \"EsCliente=1\")");
  exp->add_option("--action", args.action, "Action code of the rows: A (default), U or D");
  exp->add_option(
      "--branch", args.branch,
      "The distributor's own branch code (VkSucEmpresa), for orders sent under its own NIT");
  exp->add_flag(
      "--cascade", args.cascade,
      "orders only: each order on its own, then its missing carrier, driver, vehicle, customer "
      "and account");
  cli.Action(exp, [&cli] { return Export(cli, args); });
  AddDemoCommand(app, cli);
}

}  // namespace vyk6::cli
