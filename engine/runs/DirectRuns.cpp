// The seven source-to-file runs: one general run over the values of each
// entity (engine/entities/), read from the business database.
#include "engine/runs/DirectRuns.h"

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Regional.h"
#include "engine/connection/Connections.h"
#include "engine/entities/Row.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"
#include "engine/flatfile/RowValues.h"
#include "engine/object/Engine.h"
#include "engine/runs/SkippedRows.h"
#include "engine/source/SourceQueries.h"

namespace vyk6::directruns {

using regional::IsBlank;
using regional::Trim;
using rows::Text;
using rows::TextOrEmpty;

namespace {

// What one run reads: its entity (its source statement, record type, error
// box label and values), and what it does once before the first row.
struct DirectRun {
  EntityId entity;
  void (*start)(Engine&);  // may be null
};

void StartOrders(Engine& e) {
  if (IsBlank(e.p.VkTipoOrden)) e.p.VkTipoOrden = QStringLiteral("O");
  if (IsBlank(e.p.CiaIdProvee)) e.p.CiaIdProvee = e.p.VkProvedor;
}

// ---------------------------------------------------------------- the run

bool Run(Engine& e, const DirectRun& run, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  if (!e.p.FileIsOpen && !flatfile::AbrirArchivo(e)) return false;
  connection::VerificaConexiones(e, agCetna, false);
  const ErrorBox& errors = e.errors;
  const Entity& entity = EntityOf(run.entity);
  const QString& label = entity.directLabel;
  e.stats.row.clear();
  e.stats.replaced = 0;
  e.stats.firstReplaced.clear();
  Connection* source = nullptr;
  if (!source::OpenSource(e, label, run.entity, agCri, agOCnnx, agCetna, &source)) return false;
  RecordSet& rs = *e.RsOrigen;
  // Read as it is consumed: its size is known only when read whole (0: not known).
  const qint64 total = std::max<qint64>(rs.RecordCount(), 0);
  if (rs.Eof()) {
    rs.Close();
    return true;
  }
  rs.MoveFirst();
  if (run.start) run.start(e);
  RecordSet second;  // the carrier lookup or the order items, released at the end
  flatfile::EncabezadoReg(e, entity.recordType, e.p.VkAccion);
  const std::unique_ptr<entities::Row> row = entities::NewRow(run.entity);
  const flatfile::Builder& builder = flatfile::BuilderOf(run.entity);

  for (qint64 n = 1; !rs.Eof(); ++n) {
    if (!e.platform.pump->Pump({label, n, total})) return false;
    // Its boxes name the business row (the builder's too).
    e.stats.row = source::RowName(run.entity, rs);
    const auto read = [&] {
      return e.stats.AtRow(RunStep([&] {
        row->FromBusiness(rs, e.settings, *source, second);
        row->SetHeader(e.p.VkDbsName);
        row->Publish(e.p);
      }));
    };
    if (e.skippedRows != nullptr) {
      // A row that cannot be read or built is skipped, named; only a
      // failure to write ends the run.
      Status failed = read();
      if (failed.ok())
        failed = e.stats.AtRow(
            RunStep([&] { flatfile::Assemble(e, builder, entities::WriterOf(*row, e.settings)); }));
      if (SkipRow(e, failed)) {
        rs.MoveNext();
        continue;
      }
      if (!flatfile::WriteBuilt(e, builder)) {
        rs.Close();
        return false;
      }
      rs.MoveNext();
      continue;
    }
    if (!errors.Retry(label, read)) return false;
    if (!flatfile::BuildAndWrite(e, builder, entities::WriterOf(*row, e.settings))) {
      rs.Close();
      return false;
    }
    rs.MoveNext();
  }
  e.stats.row.clear();
  // A source that failed while it was read ends the run there.
  return source::CloseSource(e, label);
}

const DirectRun kCarrier{EntityId::Carrier, nullptr};
const DirectRun kDriver{EntityId::Driver, nullptr};
const DirectRun kVehicle{EntityId::Vehicle, nullptr};
const DirectRun kAccount{EntityId::Account, nullptr};
const DirectRun kCustomer{EntityId::Customer, nullptr};
const DirectRun kSupplier{EntityId::Supplier, nullptr};
const DirectRun kOrders{EntityId::Delivery, StartOrders};

}  // namespace

bool DirectEmpTrans(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return Run(e, kCarrier, agCri, agOCnnx, agCetna);
}
bool DirectConductor(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return Run(e, kDriver, agCri, agOCnnx, agCetna);
}
bool DirectVehiculo(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return Run(e, kVehicle, agCri, agOCnnx, agCetna);
}
bool DirectAgencias(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return Run(e, kAccount, agCri, agOCnnx, agCetna);
}
bool DirectClientes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return Run(e, kCustomer, agCri, agOCnnx, agCetna);
}
bool DirectProvider(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return Run(e, kSupplier, agCri, agOCnnx, agCetna);
}
bool DirectOrdenes(Engine& e, const QString& agCrit, Connection* agOCnnx, bool agCetna) {
  return Run(e, kOrders, agCrit, agOCnnx, agCetna);
}

}  // namespace vyk6::directruns
