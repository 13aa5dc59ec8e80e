// The statements on the business (source) database: what each staging
// entity reads (its column list and table expression), and the complete
// SELECT a run opens (SourceStatement): the entity's columns and tables,
// the caller's condition, the entity's order.
#pragma once

#include <QString>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/SourceStatement.h"

namespace vyk6 {
class Connection;
class Engine;
class RecordSet;
enum class EntityId;
}  // namespace vyk6

namespace vyk6::source {

struct SourceQuery {
  QString campos;  // the column list, between "SELECT " and " FROM "
  QString tablas;  // the table expression, after " FROM "
};

// The column list and table expression of a staging entity.
SourceQuery QueryOf(EntityId entity);

// The ORDER BY text that ends the entity's statement (" ORDER BY IdTercero",
// " ORDER BY CodAgencia,Agencias.IdAgencia" ...). It ends with the key of the
// rows the statement reads, so every database gives them in one order.
QString OrderByOf(EntityId entity);

// The loading movements of every order the orders' statement selects with
// agCri (SourceStatement of Delivery; with a blank condition, of every
// order), in one statement: a row per movement
// that ArmaCompartimientos's statement reads for its order (TipDoc 'OCC',
// Salidas > 0, Tanques <> 0, its product in ProdMcias), and for an order
// without any a row whose movement columns are Null, all ordered as the
// orders are (IdCia, OCargue) and then by Item. Its columns, in order:
//   OrdCia, OrdNum    the order's IdCia and OCargue as the orders' rows hold them
//   MovDoc            the movement's Documento; Null on an order's row without one
//   MovProd           the product in ProdMcias; Null when it has none there
//   Item, CdProducto, RefCod, Comptmntos   as ArmaCompartimientos reads them
// The condition is applied in the orders' own statement (without its
// ORDER BY), nested, so that it names the orders' columns as there (the
// movements' IdCia and Fecha are not in its scope). The movements are
// joined on the order's values as a bound value would compare them: on
// SQLite through unary +, which leaves the order's columns without an
// affinity (sqlite: the order's IdCia and OCargue, compared with the
// movement's columns, take the movement's columns' affinity as ? marks do).
QString MovementsStatement(const QString& agCri, Provider provider);

// How a box names the business row a run is at: the entity and the row's
// key columns, e.g. "Delivery IdCia=01 OCargue=1005" or "Vehicle
// IdVehiculo=AAA001" (a control character in a value shown escaped).
QString RowName(EntityId entity, const RecordSet& rs);

// Steps 1 to 5 of every run that reads the business database, each under
// the run's error box (`label`, Retry/Cancel): RsOrigen made ready (closed
// when open), the entity's statement with agCri (SourceStatement) opened into
// RsOrigen on the connection agCetna chooses (SourceConnection). True with
// RsOrigen open and *source set; false when the person cancelled. For
// Delivery, the orders' movements are then read beside them
// (EngineSettings::orderMovements, entities::OrderMovements).
bool OpenSource(Engine& e, const QString& label, EntityId entity, const QString& agCri,
                Connection* agOCnnx, bool agCetna, Connection** source);

// The last step of every run that reads the business database: closes
// RsOrigen. A source that failed while it was read ends the run there: its
// box (OK/Cancel, under `label`) is shown and the result is false.
bool CloseSource(Engine& e, const QString& label);

// The connection a run's source statements use: the caller's agOCnnx when
// agCetna, else the engine's own CnnOrigen. Throws Failure (91) when that
// connection does not exist.
Connection& SourceConnection(Engine& e, Connection* agOCnnx, bool agCetna);

// A driver's carrier number from its NitEmpTrans: the Codigo of the third
// party it names, looked up on `source` (the key bound), else NitEmpTrans
// itself; "0000003" when there is none; cut to its first 7 characters when
// longer. Throws Failure when the lookup cannot be read.
QString DriverCarrier(const QString& nitEmpTrans, Connection& source);

}  // namespace vyk6::source
