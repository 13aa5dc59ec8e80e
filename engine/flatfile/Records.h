// The record builders of the flat file, one per entity, and the parser of a
// vehicle's compartment capacities.
//
// A builder assembles one record in LineaReg from the header in VkDbsName
// (set by EncabezadoReg just before), the current-record fields of the
// engine and its settings, and appends it to the open flat file. It returns
// true when the record was written. It returns false
//   - when the file is not open: nothing is written, no box is shown, and
//     LineaReg keeps the assembled line;
//   - after any error while assembling or writing: the library error box
//     (OK/Cancel, the answer ignored) names the builder's label below, and
//     the line is not written.
// The record is in the hands of the operating system when true is returned.
#pragma once

#include <QString>

namespace vyk6 {
class Engine;
enum class EntityId;
}  // namespace vyk6

namespace vyk6::flatfile {

class Line;

bool GrabaEmpTransp(Engine& e);  // "Carrier", 680 characters, label "Reg Emp.Transp"
bool GrabaConductor(Engine& e);  // "Driver", 853 characters, label "Reg Cond"
bool GrabaVehiculo(Engine& e);   // "Vehicle", 1050 characters, label "Reg Vehic"
bool GrabaAgencia(Engine& e);    // "Account", 1550 characters, label "Reg Agencia"
bool GrabaCliente(Engine& e);    // "Customer", 1551 characters, label "Reg Cliente"
bool GrabaProveedor(Engine& e);  // "Supplier", 1551 characters, label "Reg proveedor"
// "Delivery", 2053 characters, label "Reg Ordenes". A compartment number of
// 10 or more in an item that would show it is refused: the record is not
// written, the box says which item, and the result is false.
bool GrabaOrden(Engine& e);

// The builders' first step alone, for runs that write their records in
// batches: each appends its record's bytes to `line` (emptied first by the
// caller) and throws Failure where its builder would show the box.
// Assemble (RecordSupport.h) runs one into LineaReg.
void ArmaEmpTransp(Engine& e, Line& line);
void ArmaConductor(Engine& e, Line& line);
void ArmaVehiculo(Engine& e, Line& line);
void ArmaAgencia(Engine& e, Line& line);
void ArmaCliente(Engine& e, Line& line);
void ArmaProveedor(Engine& e, Line& line);
void ArmaOrden(Engine& e, Line& line);

// Throws Failure (invalid call), as ArmaOrden would, when one of the first
// `items` items in use (up to OrdNumComp) has a compartment of two digits
// while the record writes compartments: such an order can never be written.
void CheckCompartments(const Engine& e, int items);

// An entity's builder: its error box label, its first step and the length
// of its records.
struct Builder {
  QString label;
  void (*assemble)(Engine&, Line&);
  int length;
  EntityId entity;
};
const Builder& BuilderOf(EntityId entity);

// Sets the six entries of VehCapacidades from a capacity text such as
// «8000;8000;6000»: compartment 1 first, separated by ";", an empty token
// counts as 0, tokens after the sixth are ignored. A token that is no
// finite number of 0 or more throws Failure naming it and its compartment:
// the vehicle is then neither stored nor written (the caller's box).
void VehCompart(Engine& e, const QString& capacities);

}  // namespace vyk6::flatfile
