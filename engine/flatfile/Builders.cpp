// The record builders of the entities, and the builder of each entity.
#include "Vyk6Lib/Entities.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"

namespace vyk6::flatfile {

const Builder& BuilderOf(EntityId entity) {
  // Indexed by EntityId.
  static const Builder builders[] = {
      {QStringLiteral("Reg Agencia"), ArmaAgencia},       // Account
      {QStringLiteral("Reg Emp.Transp"), ArmaEmpTransp},  // Carrier
      {QStringLiteral("Reg Cliente"), ArmaCliente},       // Customer
      {QStringLiteral("Reg Ordenes"), ArmaOrden},         // Delivery
      {QStringLiteral("Reg Cond"), ArmaConductor},        // Driver
      {QStringLiteral("Reg proveedor"), ArmaProveedor},   // Supplier
      {QStringLiteral("Reg Vehic"), ArmaVehiculo},        // Vehicle
  };
  return builders[static_cast<int>(entity)];
}

namespace {
bool Graba(Engine& e, EntityId entity) {
  const Builder& b = BuilderOf(entity);
  return BuildAndWrite(e, b.label, b.assemble);
}
}  // namespace

bool GrabaEmpTransp(Engine& e) { return Graba(e, EntityId::Carrier); }
bool GrabaConductor(Engine& e) { return Graba(e, EntityId::Driver); }
bool GrabaVehiculo(Engine& e) { return Graba(e, EntityId::Vehicle); }
bool GrabaAgencia(Engine& e) { return Graba(e, EntityId::Account); }
bool GrabaCliente(Engine& e) { return Graba(e, EntityId::Customer); }
bool GrabaProveedor(Engine& e) { return Graba(e, EntityId::Supplier); }
bool GrabaOrden(Engine& e) { return Graba(e, EntityId::Delivery); }

}  // namespace vyk6::flatfile
