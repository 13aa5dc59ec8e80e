// Transport companies and their drivers into the staging tables Carrier and
// Driver. What a row gives each table, and the table's columns, are in the
// entity's own file.
#include <optional>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Driver.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/object/Engine.h"
#include "engine/staging/StagingRow.h"

namespace vyk6::exp {

bool ExpEmpTransp(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Carrier), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;

  run.head = InsertHead(run.entity.id, e.settings);
  std::optional<entities::CarrierBusinessColumns> at;  // found at the first row
  entities::CarrierStagingValues v;                    // each row read over the last
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    if (!at) at = entities::CarrierBusinessColumnsOf(rows::Columns(rows::FieldsOf(rs)));
    return BuildValues(en, label, values, [&](StagingRow& c) {
      entities::CarrierStagingFromBusiness(rs, *at, en.p, &v);
      entities::StagingColumns(v, en.settings, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

bool ExpConductores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Driver), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;

  run.head = InsertHead(run.entity.id, e.settings);
  std::optional<entities::DriverBusinessColumns> at;  // found at the first row
  entities::DriverStagingValues v;                    // each row read over the last
  run.row = [&](Engine& en, const RecordSet& rs, Connection& source, StagingRow* values) {
    if (!at) at = entities::DriverBusinessColumnsOf(rows::Columns(rows::FieldsOf(rs)));
    return BuildValues(en, label, values, [&](StagingRow& c) {
      entities::DriverStagingFromBusiness(rs, *at, source, en.p, &v);
      entities::StagingColumns(v, en.settings, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
