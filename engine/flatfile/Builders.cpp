// The record builders of the entities, and the builder of each entity.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"

namespace vyk6::flatfile {

const Builder& BuilderOf(EntityId entity) {
  // Indexed by EntityId.
  static const Builder builders[] = {
      {QStringLiteral("Reg Agencia"), ArmaAgencia, LayoutOf(EntityId::Account).length,
       EntityId::Account},
      {QStringLiteral("Reg Emp.Transp"), ArmaEmpTransp, LayoutOf(EntityId::Carrier).length,
       EntityId::Carrier},
      {QStringLiteral("Reg Cliente"), ArmaCliente, LayoutOf(EntityId::Customer).length,
       EntityId::Customer},
      {QStringLiteral("Reg Ordenes"), ArmaOrden, LayoutOf(EntityId::Delivery).length,
       EntityId::Delivery},
      {QStringLiteral("Reg Cond"), ArmaConductor, LayoutOf(EntityId::Driver).length,
       EntityId::Driver},
      {QStringLiteral("Reg proveedor"), ArmaProveedor, LayoutOf(EntityId::Supplier).length,
       EntityId::Supplier},
      {QStringLiteral("Reg Vehic"), ArmaVehiculo, LayoutOf(EntityId::Vehicle).length,
       EntityId::Vehicle},
  };
  return builders[static_cast<int>(entity)];
}

namespace {
bool Graba(Engine& e, EntityId entity) {
  const Builder& b = BuilderOf(entity);
  return BuildAndWrite(e, b);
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
