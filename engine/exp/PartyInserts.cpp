// Accounts (a customer's agencies), customers and suppliers into the staging
// tables Account, Customer and Supplier. What a row gives each table, and
// the table's columns, are in the entity's own file.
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
// `read` its reading of a business row.
template <class Values>
bool RunParty(Engine& e, EntityId entity, Values (*read)(const RecordSet&, Properties&),
              const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(entity), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;
  run.head = InsertHead(entity, e.settings);
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    return BuildValues(en, label, values, [&](StagingRow& c) {
      const Values v = read(rs, en.p);
      entities::StagingColumns(v, en.settings, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace

bool ExpAgencias(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Account, entities::AccountStagingFromBusiness, agCri, agOCnnx,
                  agCetna);
}

bool ExpClientes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Customer, entities::CustomerStagingFromBusiness, agCri, agOCnnx,
                  agCetna);
}

bool ExpProveedores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Supplier, entities::SupplierStagingFromBusiness, agCri, agOCnnx,
                  agCetna);
}

}  // namespace vyk6::exp
