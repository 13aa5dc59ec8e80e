// The seven source-to-file runs: one general run, and the field filling of
// each entity from its source columns.
#include "engine/runs/DirectRuns.h"

#include "Vyk6Lib/Entities.h"
#include "engine/connection/Connections.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/Records.h"
#include "engine/object/Engine.h"
#include "engine/runs/RowValues.h"
#include "engine/source/Compartments.h"
#include "engine/source/SourceQueries.h"
#include "platform/EventPump.h"
#include "platform/Regional.h"

namespace vyk6::directruns {

using regional::IsBlank;
using regional::Trim;
using rows::Text;
using rows::TextOrEmpty;

namespace {

// What one run reads and fills. `fill` gets the source connection and the
// run's second record set (the driver's carrier lookup, the order items).
struct DirectRun {
  EntityId entity;         // its source statement, record type and error box label
  void (*start)(Engine&);  // once, before the first row; may be null
  void (*fill)(Engine&, const RecordSet& row, Connection& source, RecordSet& second);
  bool (*build)(Engine&);
};

// ---------------------------------------------------------------- fillings

void FillCarrier(Engine& e, const RecordSet& rs, Connection&, RecordSet&) {
  QString nit = TextOrEmpty(rs, QStringLiteral("Codigo"));
  if (regional::IsBlankOrZero(nit)) nit = Text(rs, QStringLiteral("IdTercero"));
  e.p.VkNit = nit.left(7);
  e.p.VkNombre = Text(rs, QStringLiteral("RazonSocial"));
  e.w.RegDireccion = TextOrEmpty(rs, QStringLiteral("Direccion"));
  e.w.RegCiudad = TextOrEmpty(rs, QStringLiteral("Localidad"));
  e.w.RegTelefono = TextOrEmpty(rs, QStringLiteral("Telefono"));
}

void FillDriver(Engine& e, const RecordSet& rs, Connection& source, RecordSet& lookup) {
  WorkingFields& w = e.w;
  e.p.VkNit = Text(rs, QStringLiteral("IdTercero"));
  e.p.VkNombre = Text(rs, QStringLiteral("RazonSocial"));
  w.RegTransp = TextOrEmpty(rs, QStringLiteral("NitEmpTrans"));
  w.RegTarjeta = TextOrEmpty(rs, QStringLiteral("NumTarjeta"));
  w.RegLicencia = TextOrEmpty(rs, QStringLiteral("Licencia"));
  w.RegVenceLic = TextOrEmpty(rs, QStringLiteral("VigLicencia"));
  w.RegUltCargue = e.p.VkFecha.addDays(-1);

  w.RegTransp = source::DriverCarrier(w.RegTransp, source, lookup);
  if (w.RegTarjeta.size() > 8) w.RegTarjeta = w.RegTarjeta.right(8);
}

void FillVehicle(Engine& e, const RecordSet& rs, Connection&, RecordSet&) {
  WorkingFields& w = e.w;
  w.RegPlaca = Text(rs, QStringLiteral("IdVehiculo"));
  w.RegNumCompart = Text(rs, QStringLiteral("Comptmtos"));
  flatfile::VehCompart(e, TextOrEmpty(rs, QStringLiteral("CapComp")));
  e.p.VkNit = TextOrEmpty(rs, QStringLiteral("NitEmpresa"));
  e.p.VkNombre = TextOrEmpty(rs, QStringLiteral("RazonSocial"));
  w.RegTransp = TextOrEmpty(rs, QStringLiteral("Codigo"));
  if (IsBlank(w.RegTransp)) w.RegTransp = TextOrEmpty(rs, QStringLiteral("NitEmpresa"));
  w.RegTransp = w.RegTransp.left(7);
}

void FillAccount(Engine& e, const RecordSet& rs, Connection&, RecordSet&) {
  WorkingFields& w = e.w;
  w.RegTipoCuenta = e.p.VkTipoEstacion;
  e.p.VkNit = Text(rs, QStringLiteral("IdClie"));
  e.p.VkNombre = Text(rs, QStringLiteral("Agencia"));
  w.RegCuenta = Text(rs, QStringLiteral("CodAgencia"));
  w.RegDireccion = TextOrEmpty(rs, QStringLiteral("DirAgncia"));
  w.RegCiudad = TextOrEmpty(rs, QStringLiteral("Localidad"));
  w.RegTelefono = TextOrEmpty(rs, QStringLiteral("TelAgncia"));
  w.RegContacto = TextOrEmpty(rs, QStringLiteral("NomCont"));
  w.RegFechaIni = TextOrEmpty(rs, QStringLiteral("Fec_Ingreso"));
  w.RegFechaFin = regional::DateToText(e.p.VkFechaVence);
}

// Customers and suppliers read the same columns.
void FillParty(Engine& e, const RecordSet& rs) {
  WorkingFields& w = e.w;
  e.p.VkNit = Text(rs, QStringLiteral("IdTercero"));
  e.p.VkNombre = Text(rs, QStringLiteral("RazonSocial"));
  w.RegDireccion = TextOrEmpty(rs, QStringLiteral("Direccion"));
  w.RegCiudad = TextOrEmpty(rs, QStringLiteral("Localidad"));
  w.RegTelefono = TextOrEmpty(rs, QStringLiteral("Telefono"));
  w.RegContacto = TextOrEmpty(rs, QStringLiteral("NomRepLeg"));
  w.RegFechaIni = TextOrEmpty(rs, QStringLiteral("FecIngreso"));
  w.RegFechaFin = regional::DateToText(e.p.VkFechaVence);
}

void StartCustomer(Engine& e) { e.w.RegTipo = QStringLiteral("C"); }

void FillCustomer(Engine& e, const RecordSet& rs, Connection&, RecordSet&) { FillParty(e, rs); }

void FillSupplier(Engine& e, const RecordSet& rs, Connection&, RecordSet&) {
  e.w.RegTipo = e.p.VkTipoProvee;
  FillParty(e, rs);
}

void StartOrders(Engine& e) {
  if (IsBlank(e.p.VkTipoOrden)) e.p.VkTipoOrden = QStringLiteral("O");
  if (IsBlank(e.p.CiaIdProvee)) e.p.CiaIdProvee = e.p.VkProvedor;
}

void FillOrder(Engine& e, const RecordSet& rs, Connection& source, RecordSet& items) {
  WorkingFields& w = e.w;
  w.RegTipo = e.p.VkTipoOrden;
  w.RegProveedor = e.p.CiaIdProvee;
  w.RegOrden =
      rows::ToInt32(rows::Number(rs, QStringLiteral("OCargue")), QStringLiteral("OCargue"));
  w.RegCia = Text(rs, QStringLiteral("IdCia"));
  w.RegFechaOrden = rows::Date(rs, QStringLiteral("Fecha"));
  w.RegHoraOrden = rows::Date(rs, QStringLiteral("TimeSys"));
  w.RegConductor = TextOrEmpty(rs, QStringLiteral("CedCondutor"));
  // The order's carrier, else the vehicle company's code, else its NIT.
  w.RegTransp = TextOrEmpty(rs, QStringLiteral("OrdCodigoEmp"));
  if (regional::IsBlankOrZero(w.RegTransp))
    w.RegTransp = TextOrEmpty(rs, QStringLiteral("VehCodEmp"));
  if (regional::IsBlankOrZero(w.RegTransp))
    w.RegTransp = TextOrEmpty(rs, QStringLiteral("NitEmpresa"));
  if (e.p.VkEnviarNitEmp) {
    e.p.VkNit = e.p.VkNitEmpresa;
    w.RegCuenta = e.p.VkSucEmpresa;
  } else {
    e.p.VkNit = Text(rs, QStringLiteral("IdCliente"));
    w.RegCuenta = TextOrEmpty(rs, QStringLiteral("CodAgencia"));
  }
  if (IsBlank(w.RegTransp)) w.RegTransp = QStringLiteral("0");
  w.RegTransp = w.RegTransp.left(7);
  w.RegPlaca = TextOrEmpty(rs, QStringLiteral("PlacaVeh"));
  w.RegRemolque = w.RegPlaca;
  source::ArmaCompartimientos(e, w.RegOrden, w.RegCia, source, items);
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

  for (qint64 n = 1; !rs.Eof(); ++n) {
    if (!e.platform.pump->Pump({label, n, total})) return false;
    // Its boxes name the business row (the builder's too).
    e.stats.row = source::RowName(run.entity, rs);
    if (!errors.Retry(label, [&] {
          return e.stats.AtRow(RunStep([&] { run.fill(e, rs, *source, second); }));
        }))
      return false;
    if (!run.build(e)) {
      rs.Close();
      return false;
    }
    rs.MoveNext();
  }
  e.stats.row.clear();
  // A source that failed while it was read ends the run there.
  return source::CloseSource(e, label);
}

const DirectRun kCarrier{EntityId::Carrier, nullptr, FillCarrier, flatfile::GrabaEmpTransp};
const DirectRun kDriver{EntityId::Driver, nullptr, FillDriver, flatfile::GrabaConductor};
const DirectRun kVehicle{EntityId::Vehicle, nullptr, FillVehicle, flatfile::GrabaVehiculo};
const DirectRun kAccount{EntityId::Account, nullptr, FillAccount, flatfile::GrabaAgencia};
const DirectRun kCustomer{EntityId::Customer, StartCustomer, FillCustomer, flatfile::GrabaCliente};
const DirectRun kSupplier{EntityId::Supplier, nullptr, FillSupplier, flatfile::GrabaProveedor};
const DirectRun kOrders{EntityId::Delivery, StartOrders, FillOrder, flatfile::GrabaOrden};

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
