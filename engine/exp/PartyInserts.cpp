// Accounts (a customer's agencies), customers and suppliers into the staging
// tables Account, Customer and Supplier. What a row gives each table, and
// the table's columns, are in the entity's own file.
#include <optional>

#include "Vyk6Lib/Entities.h"
#include "engine/entities/Account.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Supplier.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/object/Engine.h"
#include "engine/staging/StagingRow.h"

namespace vyk6::exp {

namespace {

// An export of one party table: Values is the entity's staging values,
// `read` its reading of a business row (over the row before) by the
// columns `columnsOf` finds at the first row.
template <class Values, class Columns>
bool RunParty(Engine& e, EntityId entity, Columns (*columnsOf)(const rows::Columns&),
              void (*read)(const RecordSet&, const Columns&, Properties&, Values*),
              const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(entity), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;
  run.head = InsertHead(entity, e.settings);
  std::optional<Columns> at;  // found at the first row
  Values v;                   // each row read over the last
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    if (!at) at = columnsOf(rows::Columns(rows::FieldsOf(rs)));
    return BuildValues(en, label, values, [&](StagingRow& c) {
      read(rs, *at, en.p, &v);
      entities::StagingColumns(v, en.settings, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace

bool ExpAgencias(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Account, entities::AccountBusinessColumnsOf,
                  entities::AccountStagingFromBusiness, agCri, agOCnnx, agCetna);
}

bool ExpClientes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Customer, entities::PartyBusinessColumnsOf,
                  entities::CustomerStagingFromBusiness, agCri, agOCnnx, agCetna);
}

bool ExpProveedores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Supplier, entities::PartyBusinessColumnsOf,
                  entities::SupplierStagingFromBusiness, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
