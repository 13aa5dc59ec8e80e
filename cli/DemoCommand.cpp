// vyk6 demo: the whole road in one command. An application folder with a
// demo business database; every entity exported into the staging tables,
// the orders one by one with their cascade, as the business client does;
// one pass to the flat file; and the first record of each type, decoded.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include "Exports.h"
#include "Tabular.h"
#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/clVyk6.h"
#include "demo/DemoData.h"

namespace vyk6::cli {

using namespace Qt::StringLiterals;

// Returns true when the database is in place, whether built now or found there; `orders` matters
// in the first case alone. The file name is appended as it is, so `folder` must end with a slash.
// On false the reason is already on stderr.
bool WriteDemoBusiness(const QString& folder, int orders) {
  const QString path = folder + u"business.db"_s;
  FileSystem& files = *DefaultPlatform().files;
  // Tested before Exists, so that a link is refused even when it leads to a file that is there.
  if (files.IsLink(path)) {
    Err(u"vyk6: %1 is a symbolic link; nothing is written through it"_s.arg(path));
    return false;
  }
  if (files.Exists(path)) return true;
  // Built under a temporary name and renamed when complete, as init does.
  const QString temporary = path + u".tmp"_s;
  // SQLite keeps its journal and shared-memory files beside the database under these suffixes.
  // They go together with it: a journal left behind could be applied to a new database of the same
  // name.
  auto removeTemporary = [&] {
    for (const QString& suffix : {u""_s, u"-journal"_s, u"-wal"_s, u"-shm"_s})
      files.Remove(temporary + suffix);
  };
  // An earlier run cut short may have left its temporary files here.
  removeTemporary();
  demo::Counts n;
  Status s = demo::CreateBusinessDatabase(temporary, *DefaultPlatform().data,
                                          demo::Options{orders, 20240315}, &n);
  // The final name appears once the database is complete. The Exists test above relies on this: a
  // half-built file under that name would be reused by the next run. A failed build and a failed
  // rename share the clean-up below.
  if (s.ok()) s = files.Rename(temporary, path);
  if (!s.ok()) {
    removeTemporary();
    Err(u"vyk6: the demo business database could not be written: "_s + s.error().description);
    return false;
  }
  Out(u"Demo business database %1: %2 customers with %3 agencies, %4 suppliers, %5 carriers, "
      "%6 drivers, %7 vehicles, %8 orders with %9 movements"_s.arg(path)
          .arg(n.customers)
          .arg(n.agencies)
          .arg(n.suppliers)
          .arg(n.carriers)
          .arg(n.drivers)
          .arg(n.vehicles)
          .arg(n.orders)
          .arg(n.movements));
  return true;
}

namespace {

// The demo's exports: the master data the business client would send,
// chosen by the third parties' flags, then the orders with their cascade.
struct Step {
  EntityId entity;
  QString where;
  bool cascade;
};

// The order matters: Delivery comes last, so that its cascade finds the master data already staged
// and has less to add. Demo stops at the first step that fails.
const QList<Step>& Steps() {
  static const QList<Step> steps{{EntityId::Account, QString(), false},
                                 {EntityId::Customer, u"EsCliente=1"_s, false},
                                 {EntityId::Supplier, u"EsProveedor=1"_s, false},
                                 {EntityId::Carrier, u"EsTransportador=1"_s, false},
                                 {EntityId::Driver, u"EsConductor=1"_s, false},
                                 {EntityId::Vehicle, QString(), false},
                                 {EntityId::Delivery, QString(), true}};
  return steps;
}

// The fields the summary shows of each record type.
QStringList ShownFields(EntityId entity) {
  // The names must equal the column names of the entity's layout. PrintFirstRecords looks them up
  // there, and a name it does not find gives no row and no message.
  switch (entity) {
    case EntityId::Carrier: return {u"CarrierNumber"_s, u"CarrierName"_s, u"City"_s, u"Phone"_s};
    case EntityId::Driver:
      return {u"DriverNumber"_s, u"DriverName"_s, u"CardNumber"_s, u"LicenseNumber"_s};
    case EntityId::Vehicle:
      return {u"CarrierNumber"_s, u"VehicleNumber"_s, u"NumberofCompartments"_s,
              u"Compart1Size"_s,  u"Compart2Size"_s,  u"Compart3Size"_s};
    case EntityId::Account:
      return {u"CustomerNumber"_s, u"AccountNumber"_s, u"AccountName"_s, u"City"_s,
              u"ContactName"_s};
    case EntityId::Customer:
      return {u"CustomerNumber"_s, u"CustomerName"_s, u"City"_s, u"EffectiveDate"_s};
    case EntityId::Supplier:
      return {u"SupplierNumber"_s, u"SupplierName"_s, u"City"_s, u"EffectiveDate"_s};
    case EntityId::Delivery:
      return {u"OrderNumber"_s,    u"CustomerNumber"_s, u"AccountNumber"_s, u"DriverNumber"_s,
              u"CarrierNumber"_s,  u"TruckNumber"_s,    u"Compartment1"_s,  u"ProductID1"_s,
              u"OrderQuantity1"_s, u"Compartment2"_s,   u"ProductID2"_s,    u"OrderQuantity2"_s};
  }
  return {};
}

// The first line of each record type among `lines`, decoded into a few of
// its named fields.
void PrintFirstRecords(const QStringList& lines) {
  // This list, not the file, sets the order of the output; the lines are scanned once for each
  // type.
  for (const EntityId id :
       {EntityId::Carrier, EntityId::Driver, EntityId::Vehicle, EntityId::Account,
        EntityId::Customer, EntityId::Supplier, EntityId::Delivery}) {
    const flatfile::Layout& layout = EntityOf(id).layout();
    qsizetype count = 0;
    QString first;
    for (const QString& line : lines)
      if (flatfile::RecordTypeOf(line) == layout.recordType && count++ == 0) first = line;
    if (count == 0) continue;
    Out(QString());
    // The action is the character at position 50, counted from 1 as in the layouts; mid counts
    // from 0, hence 49.
    Out(u"%1: %2 record(s); the first, %3 characters, action %4"_s.arg(layout.recordType)
            .arg(count)
            .arg(first.size())
            .arg(first.mid(49, 1)));
    // With another length the field positions could point at the wrong text, so the start of the
    // raw line is shown instead of fields.
    if (first.size() != layout.length) {
      Out(u"  (does not fit its %1-character layout) %2"_s.arg(layout.length).arg(first.left(200)));
      continue;
    }
    QList<QVariantList> rows;
    for (const QString& column : ShownFields(id)) {
      // Layout positions count from 1 and include both ends, while mid counts from 0: a field at
      // 5-8 is read with mid(4, 4).
      for (const flatfile::LayoutField& f : layout.fields)
        if (f.column == column)
          rows << QVariantList{u"%1-%2"_s.arg(f.first).arg(f.last), f.column,
                               u"«%1»"_s.arg(first.mid(f.first - 1, f.width()))};
    }
    PrintRows({u"Positions"_s, u"Field"_s, u"Value"_s}, rows, Format::Table);
  }
}

// Runs the three stages in order and gives up at the first that cannot go on. What was written
// until then stays, so a second run on the same folder adds to it.
int Demo(Cli& cli, const std::string& dirText, int orders) {
  const QString dir = QDir(QString::fromStdString(dirText)).absolutePath();
  const QString folder = dir.endsWith(u'/') ? dir : dir + u'/';
  // The presence of dbini.mdb decides whether the folder counts as made; an existing one is not
  // initialised again.
  if (!QFileInfo::exists(folder + u"dbini.mdb"_s)) {
    const Status s = config::InitApplicationFolder(dir, DefaultPlatform());
    if (!s.ok()) {
      Err(u"vyk6: "_s + s.error().description);
      return kFailed;
    }
    Out(u"Application folder %1: APPINI.ini, dbini.mdb, staging.db"_s.arg(folder));
  } else {
    Out(u"Application folder %1 (reused: the rows below come in addition to those already there)"_s
            .arg(folder));
  }
  if (!WriteDemoBusiness(folder, orders)) return kFailed;
  // OpenEngine is given no folder, so this is set before the call.
  cli.appDir = dir.toStdString();

  auto engine = cli.OpenEngine();
  if (!engine) return kFailed;
  const QString source = SourceOf(QString(), folder);
  // An empty map means the count failed. Staging tables without rows still have an entry each,
  // with the value 0.
  const QMap<QString, qint64> before = CountStagingRows(*engine);
  if (source.isEmpty() || before.isEmpty()) return kFailed;

  Cli::CatchStopSignals();
  Out(QString());
  Out(u"1. Business database -> staging tables"_s);
  bool ok = true;
  for (const Step& step : Steps()) {
    const Entity& entity = EntityOf(step.entity);
    Out(u"   vyk6 export %1%2%3"_s.arg(
        entity.plural, step.where.isEmpty() ? QString() : u" --where \"%1\""_s.arg(step.where),
        step.cascade ? u" --cascade"_s : QString()));
    // One history entry per step: the recorder lives for one turn of the loop.
    history::Recorder history(*engine, u"export"_s,
                              entity.plural +
                                  (step.where.isEmpty() ? QString() : u": "_s + step.where) +
                                  (step.cascade ? u" --cascade"_s : QString()));
    // Counted anew for each step, so that its history holds its own rows. If a table had 300 rows
    // after the previous step and has 340 after this one, 40 are recorded; `before` serves the
    // total over all steps.
    const QMap<QString, qint64> counted = CountStagingRows(*engine);
    ok = RunExport(cli, *engine, entity, source, step.where, step.cascade);
    // Comes before the break, so a failed step is recorded too.
    RecordExport(history, entity, counted, CountStagingRows(*engine), ok);
    if (!ok) break;
  }
  const QMap<QString, qint64> after = CountStagingRows(*engine);
  if (after.isEmpty()) return kFailed;
  PrintInserted(before, after);
  // Done before `ok` is looked at, so it also happens after a failed export.
  engine->FinConexions();
  if (!ok) {
    Err(u"vyk6: an export did not finish; the rows inserted before stay"_s);
    return kFailed;
  }

  Out(QString());
  const QString file = engine->VkDirArchivo() + engine->VkFilename();
  Out(u"2. Staging tables -> flat file %1 (one pass)"_s.arg(file));
  // The pass appends, so the size before it is where its own records begin; a file not there yet
  // gives 0.
  const qint64 offset = QFileInfo(file).size();
  pass::Hooks hooks;
  hooks.stopRequested = &Cli::StopRequested;
  const pass::Result r = pass::Procesar(*engine, pass::Request{}, hooks);
  cli.EndProgress();
  if (!r.notice.isEmpty()) Err(u"vyk6: note: "_s + r.notice);
  // A refused pass ends the demo here. One that ran but had a failing table goes on, shows its
  // results and sets the exit code at the end.
  if (r.refused) {
    Err(u"vyk6: "_s + r.message);
    return kFailed;
  }
  QList<QVariantList> rows;
  // `stopped` is tested first, so a stopped table is never shown as failed.
  for (const pass::TableResult& t : r.tables)
    rows << QVariantList{t.entity->table, t.selected, t.written, t.marked,
                         t.stopped ? u"stopped"_s
                         : t.ok    ? u"ok"_s
                                   : u"FAILED"_s};
  PrintRows({u"Table"_s, u"Selected"_s, u"Written"_s, u"Marked"_s, u"Result"_s}, rows,
            Format::Table);

  Out(QString());
  Out(u"3. The first record of each type written by this pass"_s);
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) {
    Err(u"vyk6: cannot read %1: %2"_s.arg(file, f.errorString()));
    return kFailed;
  }
  // Skips the records of earlier passes. The offset is in bytes, so the seek has to come before
  // the text is decoded.
  f.seek(offset > 0 ? offset : 0);
  QStringList lines = cp1252::Decode(f.readAll()).split(u"\r\n"_s);
  PrintFirstRecords(lines);
  return r.ok ? kOk : kFailed;
}

}  // namespace

// The option variables are static because CLI11 keeps references to them and fills them while
// parsing, after this function has returned. The action reads them later still.
void AddDemoCommand(CLI::App& app, Cli& cli) {
  static std::string dir = "demo-app";
  static int orders = 300;
  CLI::App* demo = app.add_subcommand(
      "demo", "The whole road on demo data: business database -> staging tables -> flat file");
  demo->add_option("DIR", dir,
                   "Application folder, made with demo data when it has no dbini.mdb, else reused")
      ->default_val("demo-app");
  demo->add_option("--orders", orders, "Orders of a new demo business database")->default_val(300);
  cli.Action(demo, [&cli] { return Demo(cli, dir, orders); });
}

}  // namespace vyk6::cli
