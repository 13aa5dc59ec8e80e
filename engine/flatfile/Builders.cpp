// The builder of each entity.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
#include "engine/flatfile/Records.h"

namespace vyk6::flatfile {

// Hands out an entity's label, record length and id from a table built once, on the first call;
// the lengths are read from the layouts then, and the returned reference stays valid until the
// program ends.
const Builder& BuilderOf(EntityId entity) {
  // Indexed by EntityId.
  static const Builder builders[] = {
      {QStringLiteral("Reg Agencia"), LayoutOf(EntityId::Account).length, EntityId::Account},
      {QStringLiteral("Reg Emp.Transp"), LayoutOf(EntityId::Carrier).length, EntityId::Carrier},
      {QStringLiteral("Reg Cliente"), LayoutOf(EntityId::Customer).length, EntityId::Customer},
      {QStringLiteral("Reg Ordenes"), LayoutOf(EntityId::Delivery).length, EntityId::Delivery},
      {QStringLiteral("Reg Cond"), LayoutOf(EntityId::Driver).length, EntityId::Driver},
      {QStringLiteral("Reg proveedor"), LayoutOf(EntityId::Supplier).length, EntityId::Supplier},
      {QStringLiteral("Reg Vehic"), LayoutOf(EntityId::Vehicle).length, EntityId::Vehicle},
  };
  // The enumerator's number picks the row with no search or range check, so the rows must keep the
  // enum's order: a swapped pair would give one entity the other's label and length.
  return builders[static_cast<int>(entity)];
}

}  // namespace vyk6::flatfile
