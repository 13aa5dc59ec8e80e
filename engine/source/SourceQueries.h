// The statements on the business (source) database: what each staging
// entity reads (its column list and table expression), and the complete
// SELECT a run opens: the entity's columns and tables, the caller's
// condition, the entity's order.
#pragma once

#include <QString>

#include "platform/Export.h"

namespace vyk6 {
class Connection;
class Engine;
class RecordSet;
}  // namespace vyk6

namespace vyk6::source {

struct SourceQuery {
  QString campos;  // the column list, between "SELECT " and " FROM "
  QString tablas;  // the table expression, after " FROM "
};

// The column list and table expression of a staging entity: "Account",
// "Customer", "Supplier", "Carrier", "Driver", "Vehicle" or "Delivery",
// compared exactly after trimming blanks. Any other name gives "*" and an
// empty table expression, a statement the database rejects.
VYK6_EXPORT SourceQuery QueryOf(const QString& tabla);

// The ORDER BY text that ends the entity's statement (" ORDER BY IdTercero"
// ...); empty for a name that is no entity.
VYK6_EXPORT QString OrderByOf(const QString& tabla);

// The complete statement: "SELECT " + columns + " FROM " + tables, then
// " WHERE " + agCri unchanged when agCri is not blank, then the ORDER BY.
// agCri is the caller's own SQL condition, in the names of the entity's
// statement, and goes in as given.
//   SourceStatement("Vehicle", "IdVehiculo='ABC123'") ==
//     "SELECT IdVehiculo,NumVeh,... FROM Vehiculos AS V LEFT JOIN ... WHERE IdVehiculo='ABC123'
//     ORDER BY IdVehiculo"
VYK6_EXPORT QString SourceStatement(const QString& tabla, const QString& agCri);

// Sets SqlCampos and SqlTablas of the engine for the entity.
void ConsultaOrigen(Engine& e, const QString& tabla);

// ConsultaOrigen, then SqlTexto = the complete statement (SourceStatement).
void BuildStatement(Engine& e, const QString& tabla, const QString& agCri);

// The connection a run's source statements use: the caller's agOCnnx when
// agCetna, else the engine's own CnnOrigen. Throws Failure (91) when that
// connection does not exist.
Connection& SourceConnection(Engine& e, Connection* agOCnnx, bool agCetna);

// A driver's carrier number from its NitEmpTrans: the Codigo of the third
// party it names, looked up on `source` into `lookup` (the key quoted, its
// apostrophes doubled), else NitEmpTrans itself; "0000003" when there is
// none; cut to its first 7 characters when longer. Throws Failure when the
// lookup cannot be opened.
QString DriverCarrier(const QString& nitEmpTrans, Connection& source, RecordSet& lookup);

}  // namespace vyk6::source
