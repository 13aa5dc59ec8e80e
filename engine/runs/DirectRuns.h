// Source-to-file runs: flat-file records straight from the business
// database, one per row of the entity's source statement, with the action
// code VkAccion. Nothing is marked: the caller's condition alone decides
// what is sent.
#pragma once

#include <QString>

namespace vyk6 {
class Connection;
class Engine;
}  // namespace vyk6

namespace vyk6::directruns {

// Each returns true when every selected row was written (also when none was
// selected), false when the flat file cannot be opened, a record cannot be
// written, an error box is cancelled, or the host asks the run to stop.
// agOCnnx, the caller's open connection, is used (never opened, closed or
// released) when agCetna is true; otherwise the engine's own source
// connection, opened first when needed. The flat file stays open.
bool DirectEmpTrans(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
bool DirectConductor(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
bool DirectVehiculo(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
bool DirectAgencias(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
bool DirectClientes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
bool DirectProvider(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna);
bool DirectOrdenes(Engine& e, const QString& agCrit, Connection* agOCnnx, bool agCetna);

}  // namespace vyk6::directruns
