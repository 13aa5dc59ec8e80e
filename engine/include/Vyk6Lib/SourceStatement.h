// The statement a business-to-staging or source-to-file run opens on the
// business database, for callers that want to read the same rows (the
// order cascade of the command line, previews).
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

struct Entity;

namespace source {

// "SELECT " + the entity's columns + " FROM " + its tables, then " WHERE " +
// agCri unchanged when agCri is not blank, then the entity's ORDER BY.
// agCri is the caller's own SQL condition, in the names of the entity's
// statement, and goes in as given.
//   SourceStatement(vehicle, "IdVehiculo='ABC123'") ==
//     "SELECT IdVehiculo,NumVeh,... FROM Vehiculos AS V LEFT JOIN ... WHERE IdVehiculo='ABC123'
//     ORDER BY IdVehiculo"
VYK6_EXPORT QString SourceStatement(const Entity& entity, const QString& agCri);

}  // namespace source
}  // namespace vyk6
