// The business-to-staging runs, one per staging table, the staging
// existence check and the order master-data cascade. Each run reads its
// entity's source statement with the caller's condition (agCri, without
// WHERE, placed into the statement as given; blank for every row) and
// inserts one row per source row into its staging table with StatusFlag 0
// and the action code of VkAccion; running it twice inserts the rows twice.
//
// agOCnnx is the caller's open connection to the business database: with
// agCetna true the run's source statements use it and the engine never
// opens, closes or releases it; with agCetna false they use the engine's own
// source connection (CnnOrigString), opened when needed.
//
// Result: true at the end (also when nothing was selected); false when an
// error box is cancelled or the host asks the run to stop. Errors show the
// Retry/Cancel box with the run's label.
#pragma once

#include <QString>

namespace vyk6 {
class Connection;
class Engine;
struct EngineSettings;
enum class EntityId;
}  // namespace vyk6

namespace vyk6::exp {

// Account (agencies), "Exp agencias"; VkNit/VkNombre = IdClie/Agencia.
bool ExpAgencias(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
// Customer, "Exp Clientes"; VkNit/VkNombre = IdTercero/RazonSocial.
bool ExpClientes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
// Supplier, "Exp Proveedores"; VkNit/VkNombre = IdTercero/RazonSocial.
bool ExpProveedores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
// Carrier, "Exp empresas": the carrier number is Codigo, or IdTercero when
// Codigo is blank or "0", cut to 10; it is also left in VkNit.
bool ExpEmpTransp(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
// Driver, "Exp Conductores": the carrier number is the Codigo of the
// driver's transport company (looked up by NitEmpTrans on the source),
// else NitEmpTrans; "0000003" when there is none; cut to 7 when longer.
bool ExpConductores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
// Vehicle, "Exp Vehic": compartment sizes from CapComp (VehCompart).
// NumberofCompartments is written as a number; a Comptmtos that is Null,
// blank or no whole number fails the row through the error box.
bool ExpVehiculos(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
// Delivery, "Exp Ordenes": one row per order with its first five
// compartments from the item movements (ArmaCompartimientos). Empties the
// five order keys first and leaves the keys of the last order processed in
// OrdEmpresa, OrdConductor, OrdVehiculo, OrdCliente and OrdAgencia. Sets
// VkTipoOrden to "O" and CiaIdProvee to VkProvedor when they are blank.
bool ExpOrdenes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);

// The INSERT head of an entity's export, "INSERT INTO table (Col1,Col2,...)":
// every column of its staging table, in order.
QString InsertHead(EntityId entity, const EngineSettings& s);

// Counts the rows of the staging table agTable (a name the registry knows:
// Account, Customer, Supplier, Carrier, Driver or Vehicle, or their words)
// that carry the key agCodigo (and, for Account, the customer agNitClie),
// whatever their action and state, on the destination connection as it
// stands. RegExiste is true when there is at least one. Keys are compared
// trimmed and in full. A failure (Delivery or an unknown name included)
// shows the box "EDITA REG " + agCodigo (Retry and Cancel, both answers end
// the check) and leaves RegExiste false.
void EditaRegistro(Engine& e, const QString& agTable, const QString& agCodigo,
                   const QString& agNitClie);

// Makes sure the current order's carrier, driver, vehicle, customer and
// account (OrdEmpresa ... OrdAgencia, in that order) are in the staging
// tables: a key that is neither blank nor "0" and that EditaRegistro does
// not find is exported with its run and the condition on that key. Never
// touches suppliers. False as soon as a run returns false; true otherwise.
// Its own failures show the box "Exp Param Ord".
bool ExpParamOrd(Engine& e, Connection* agOcnn, bool agCexna);

}  // namespace vyk6::exp
