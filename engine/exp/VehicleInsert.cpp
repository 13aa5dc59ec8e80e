// Tank trucks into the staging table Vehicle, with the sizes of their first
// five compartments. What a row gives the table, and its columns, are in
// the entity's own file.
#include <optional>

#include "Vyk6Lib/Entities.h"
#include "engine/entities/Vehicle.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/object/Engine.h"
#include "engine/staging/StagingRow.h"

namespace vyk6::exp {

bool ExpVehiculos(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Vehicle), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;

  run.head = InsertHead(run.entity.id, e.settings);
  std::optional<entities::VehicleBusinessColumns> at;  // found at the first row
  entities::VehicleStagingValues v;                    // each row read over the last
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    if (!at) at = entities::VehicleBusinessColumnsOf(rows::Columns(rows::FieldsOf(rs)));
    return BuildValues(en, label, values, [&](StagingRow& c) {
      entities::VehicleStagingFromBusiness(rs, *at, en.p, &v);
      entities::StagingColumns(v, en.settings, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
