// Staging-to-file runs: each selects the rows of one staging table by a
// condition, writes one flat-file record per row and marks the row
// (StatusFlag=1) as soon as its record is in the file.
#pragma once

#include <QString>

namespace vyk6 {
class Engine;
enum class EntityId;
}  // namespace vyk6

namespace vyk6::fileruns {

// Each returns true when every selected row was written and marked (also when
// none was selected), false when the file cannot be opened, a record cannot
// be written, the person cancels an error box, or the host asks the run to
// stop (event pump). The flat file and the destination stay open.
bool FileEmpTransp(Engine& e, const QString& agCri);    // Carrier
bool FileConductores(Engine& e, const QString& agCri);  // Driver
bool FileVehiculo(Engine& e, const QString& agCri);     // Vehicle
bool FileAgencias(Engine& e, const QString& agCri);     // Account
bool FileClientes(Engine& e, const QString& agCri);     // Customer
bool FileProveedores(Engine& e, const QString& agCri);  // Supplier
bool FileOrdenes(Engine& e, const QString& agCrit);     // Delivery

// The statements the run of a staging table sends: its complete SELECT for
// the condition agCri, and the UPDATE that marks a row, to be followed by
// the row's key value (the column `key`).
struct Statements {
  QString select;
  QString update;
  QString key;
};
Statements StatementsOf(EntityId entity, const QString& agCri);

}  // namespace vyk6::fileruns
