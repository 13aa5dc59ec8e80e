// The record builders of the flat file: for each entity, the label its
// error box names, the length of its records and its entity. The records
// themselves are written by the entity files (engine/entities/).
//
// Assemble (RecordSupport.h) builds a record into the engine's record from a
// row's values; BuildAndWrite builds it and appends it to the open flat file,
// reporting a failure in the library error box (OK/Cancel, the answer
// ignored) under the builder's label.
#pragma once

#include <QString>

namespace vyk6 {
enum class EntityId;
}  // namespace vyk6

namespace vyk6::flatfile {

// An entity's builder: its error box label and the length of its records.
//   Carrier "Reg Emp.Transp" 680, Driver "Reg Cond" 853, Vehicle "Reg Vehic"
//   1050, Account "Reg Agencia" 1550, Customer "Reg Cliente" 1551, Supplier
//   "Reg proveedor" 1551, Delivery "Reg Ordenes" 2053.
struct Builder {
  QString label;
  int length;
  EntityId entity;
};
const Builder& BuilderOf(EntityId entity);

}  // namespace vyk6::flatfile
