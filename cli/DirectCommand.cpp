// vyk6 direct: records straight from the business database into the flat
// file of the application folder, as the business client's source-to-file
// runs write them.
#include <QFile>

#include "Vyk6Lib/clVyk6.h"
#include "cli/Exports.h"
#include "platform/FileLock.h"

namespace vyk6::cli {

namespace {

using Direct = bool (Vyk6Lib::clVyk6::*)(const QString&, Connection*, bool);

Direct DirectOf(const QString& table) {
  if (table == u"Account") return &Vyk6Lib::clVyk6::DirectAgencias;
  if (table == u"Customer") return &Vyk6Lib::clVyk6::DirectClientes;
  if (table == u"Supplier") return &Vyk6Lib::clVyk6::DirectProvider;
  if (table == u"Carrier") return &Vyk6Lib::clVyk6::DirectEmpTrans;
  if (table == u"Driver") return &Vyk6Lib::clVyk6::DirectConductor;
  if (table == u"Vehicle") return &Vyk6Lib::clVyk6::DirectVehiculo;
  return &Vyk6Lib::clVyk6::DirectOrdenes;
}

// Lines (CR LF) in the file from byte `from` on.
qint64 LinesFrom(const QString& path, qint64 from) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || !f.seek(from)) return 0;
  return f.readAll().count("\r\n");
}

struct DirectArgs {
  std::string entity, source, where, action, branch;
};

int RunDirect(Cli& cli, const DirectArgs& a) {
  const Entity* entity = FindEntity(QString::fromStdString(a.entity));
  if (!entity) {
    QStringList names;
    for (const Entity& e : Entities()) names << e.name;
    Err(QStringLiteral("vyk6: direct takes one of %1, not \"%2\"")
            .arg(names.join(QStringLiteral(", ")), QString::fromStdString(a.entity)));
    return kUsage;
  }
  const QString action = QString::fromStdString(a.action).trimmed().toUpper();
  if (!action.isEmpty() && action != u"A" && action != u"U" && action != u"D") {
    Err(QStringLiteral("vyk6: --action takes A, U or D"));
    return kUsage;
  }
  const QString source = SourceOf(QString::fromStdString(a.source), cli.AppFolder());
  if (source.isEmpty()) return kUsage;

  auto engine = cli.OpenEngine();
  if (!engine) return kFailed;
  if (!action.isEmpty()) engine->VkAccion(action);
  if (!a.branch.empty()) engine->VkSucEmpresa(QString::fromStdString(a.branch));
  engine->CnnOrigString(source);

  // The flat file is written by one run or pass at a time.
  const QString path = engine->VkDirArchivo() + engine->VkFilename();
  bool busy = false;
  Status status;
  const auto lock = FileLock::TryLock(path, &busy, &status);
  if (!lock) {
    Err(QStringLiteral("vyk6: ") + (busy ? QStringLiteral("another pass is running on %1").arg(path)
                                         : status.error().description));
    return kFailed;
  }
  lock->CutIncompleteLastLine();  // what a killed writer may have left
  const qint64 sizeBefore = QFile(path).size();

  Cli::CatchStopSignals();
  const bool ok = ((*engine).*DirectOf(entity->table))(QString::fromStdString(a.where), nullptr, false);
  cli.EndProgress();
  engine->CerrarArchivo();
  engine->FinConexions();
  Out(QStringLiteral("%1 records appended to %2").arg(LinesFrom(path, sizeBefore)).arg(path));
  if (Cli::StopRequested()) Out(QStringLiteral("Stopped on request; the records written so far stay."));
  else if (!ok) Err(QStringLiteral("vyk6: the run did not finish; the records written before the failure stay"));
  return ok ? kOk : kFailed;
}

}  // namespace

void AddDirectCommand(CLI::App& app, Cli& cli) {
  static DirectArgs args;
  CLI::App* direct = app.add_subcommand(
      "direct", "Write flat-file records straight from the business database (nothing is marked)");
  direct->add_option("ENTITY", args.entity, "accounts, customers, suppliers, carriers, drivers, vehicles or orders")
      ->required();
  direct->add_option("--source", args.source,
                     "The business database: a connection string or an SQLite file (default: "
                     "business.db of the application folder)");
  direct->add_option("--where", args.where, "SQL condition on the entity's source statement, without WHERE");
  direct->add_option("--action", args.action, "Action code of the records: A (default), U or D");
  direct->add_option("--branch", args.branch,
                     "The distributor's own branch code (VkSucEmpresa), for orders sent under its own NIT");
  cli.Action(direct, [&cli] { return RunDirect(cli, args); });
}

}  // namespace vyk6::cli
