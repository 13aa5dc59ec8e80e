// The registry of the staging entities.
#include "Vyk6Lib/Entities.h"

#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Status.h"

namespace vyk6 {

using Vyk6Lib::clVyk6;

namespace {

// Indexed by EntityId.
const Entity* All() {
  // clang-format off
  static const Entity all[] = {
    {EntityId::Account, QStringLiteral("Account"), QStringLiteral("AccountId"),
     QStringLiteral("Account"), QStringLiteral("account"), QStringLiteral("accounts"),
     QStringLiteral("File agencias"), QStringLiteral("Direct agencias"), QStringLiteral("Exp agencias"),
     &clVyk6::FileAgencias, &clVyk6::DirectAgencias, &clVyk6::ExpAgencias},
    {EntityId::Carrier, QStringLiteral("Carrier"), QStringLiteral("CarrierId"),
     QStringLiteral("Carrier"), QStringLiteral("carrier"), QStringLiteral("carriers"),
     QStringLiteral("File empresas"), QStringLiteral("Direct Empr. Trans"), QStringLiteral("Exp empresas"),
     &clVyk6::FileEmpTransp, &clVyk6::DirectEmpTrans, &clVyk6::ExpEmpTransp},
    {EntityId::Customer, QStringLiteral("Customer"), QStringLiteral("CustomerId"),
     QStringLiteral("Customer"), QStringLiteral("customer"), QStringLiteral("customers"),
     QStringLiteral("File Clientes"), QStringLiteral("Direct Clientes"), QStringLiteral("Exp Clientes"),
     &clVyk6::FileClientes, &clVyk6::DirectClientes, &clVyk6::ExpClientes},
    {EntityId::Delivery, QStringLiteral("Delivery"), QStringLiteral("DeliveryId"),
     QStringLiteral("Delivery"), QStringLiteral("order"), QStringLiteral("orders"),
     QStringLiteral("File Ordenes"), QStringLiteral("Direct Ordenes"), QStringLiteral("Exp Ordenes"),
     &clVyk6::FileOrdenes, &clVyk6::DirectOrdenes, &clVyk6::ExpOrdenes},
    {EntityId::Driver, QStringLiteral("Driver"), QStringLiteral("DriverId"),
     QStringLiteral("Driver"), QStringLiteral("driver"), QStringLiteral("drivers"),
     QStringLiteral("File Conductores"), QStringLiteral("Direct Conductor"), QStringLiteral("Exp Conductores"),
     &clVyk6::FileConductores, &clVyk6::DirectConductor, &clVyk6::ExpConductores},
    {EntityId::Supplier, QStringLiteral("Supplier"), QStringLiteral("SupplierId"),
     QStringLiteral("Supplier"), QStringLiteral("supplier"), QStringLiteral("suppliers"),
     QStringLiteral("File Proveedores"), QStringLiteral("Direct Proveedores"), QStringLiteral("Exp Proveedores"),
     &clVyk6::FileProveedores, &clVyk6::DirectProvider, &clVyk6::ExpProveedores},
    {EntityId::Vehicle, QStringLiteral("Vehicle"), QStringLiteral("VehicleID"),
     QStringLiteral("Vehicle"), QStringLiteral("vehicle"), QStringLiteral("vehicles"),
     QStringLiteral("File vehículo"), QStringLiteral("Direct Vehículo"), QStringLiteral("Exp Vehic"),
     &clVyk6::FileVehiculo, &clVyk6::DirectVehiculo, &clVyk6::ExpVehiculos},
  };
  // clang-format on
  return all;
}

}  // namespace

// Hands out pointers into the static table behind All(), so they stay good for the rest of the run
// and one entity has the same address here, in PassOrder and from EntityOf. The list is built on
// the first call and keeps the table's order.
const QList<const Entity*>& Entities() {
  static const QList<const Entity*> list = [] {
    QList<const Entity*> l;
    // The bound is the number of rows in All(), which returns a bare pointer and so carries no
    // length. A row added to the table must raise it too, or ParseEntity will not find the new
    // entity.
    for (int i = 0; i < 7; ++i) l << &All()[i];
    return l;
  }();
  return list;
}

// The same seven entities in another sequence, with Delivery first instead of Account. It is
// spelled out by hand, so a new entity has to be placed here as well.
const QList<const Entity*>& PassOrder() {
  using enum EntityId;
  static const QList<const Entity*> order{
      &EntityOf(Delivery), &EntityOf(Carrier),  &EntityOf(Customer), &EntityOf(Account),
      &EntityOf(Driver),   &EntityOf(Supplier), &EntityOf(Vehicle)};
  return order;
}

// The enumerator's value is the array index, with no range check: Account must be 0 because its
// row comes first, and rows and enumerators have to be reordered together.
const Entity& EntityOf(EntityId id) { return All()[static_cast<int>(id)]; }

QStringList TableNames(const QList<const Entity*>& entities) {
  QStringList names;
  for (const Entity* e : entities) names << e->table;
  return names;
}

// Tries the entities in table order and returns the first match; " ORDERS " is trimmed and matches
// Delivery through its plural. Empty or blank input matches none of them. On success `error` is
// left untouched.
const Entity* ParseEntity(const QString& name, Status* error) {
  const QString n = name.trimmed();
  for (const Entity* e : Entities()) {
    for (const QString* word : {&e->table, &e->recordType, &e->singular, &e->plural})
      if (n.compare(*word, Qt::CaseInsensitive) == 0) return e;
  }
  // A caller that only wants the null result may pass no `error`. The message quotes the name as
  // given, untrimmed. Both arguments go into one arg call, so a "%2" typed in the name is not
  // itself replaced.
  if (error)
    *error =
        LibraryError(err::kInvalidCall, QStringLiteral("«%1» no es una tabla de staging (%2)")
                                            .arg(name, TableNames().join(QStringLiteral(", "))));
  return nullptr;
}

// Looked up by id on each call, so the table above holds no layout pointer.
const flatfile::Layout& Entity::layout() const { return flatfile::LayoutOf(id); }

}  // namespace vyk6
