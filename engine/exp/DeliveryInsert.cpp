// Loading orders into the staging table Delivery, one row per order with
// the first five compartments of its list. What an order gives the table,
// and its columns, are in the entity's own file.
#include <memory>
#include <optional>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Delivery.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/object/Engine.h"
#include "engine/staging/StagingRow.h"

namespace vyk6::exp {

bool ExpOrdenes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Delivery), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;
  std::unique_ptr<RecordSet> kardex;  // the movements of one order at a time

  run.head = InsertHead(run.entity.id, e.settings);

  run.start = [](Engine& en) {
    Properties& p = en.p;
    p.OrdAgencia.clear();
    p.OrdConductor.clear();
    p.OrdCliente.clear();
    p.OrdVehiculo.clear();
    p.OrdEmpresa.clear();
  };
  run.prepare = [&](Engine& en, Connection&) {
    // Once per run; both settings keep these values afterwards.
    if (regional::IsBlank(en.p.VkTipoOrden)) en.p.VkTipoOrden = QStringLiteral("O");
    if (regional::IsBlank(en.p.CiaIdProvee)) en.p.CiaIdProvee = en.p.VkProvedor;
    kardex = std::make_unique<RecordSet>();
    return true;
  };
  std::optional<entities::DeliveryBusinessColumns> at;  // found at the first row
  entities::DeliveryStagingValues order;                // each order read over the last
  run.row = [&](Engine& en, const RecordSet& rs, Connection& source, StagingRow* values) {
    if (!at) at = entities::DeliveryBusinessColumnsOf(rows::Columns(rows::FieldsOf(rs)));
    return BuildValues(en, label, values, [&](StagingRow& c) {
      entities::DeliveryStagingFromBusiness(rs, *at, en.settings, source, *kardex, en.p, &order);
      entities::StagingColumns(order, en.settings, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
