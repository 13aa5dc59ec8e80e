// The order master-data cascade (ExpParamOrd): the carrier, driver,
// vehicle, customer and account of the current order, each exported when
// the staging tables do not hold its key yet.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/exp/ExpRuns.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;

namespace {

// Walks the keys of the current order and exports the master rows that staging lacks. For each
// usable key, EditaRegistro leaves its answer in RegExiste, and the matching run starts only when
// that is false. Four tables share one loop; the account follows separately because its key has
// two parts. The first run that returns false ends the cascade, and the later keys are not looked
// at.
bool IsPresent(const QString& key) {
  const QString t = regional::Trim(key);
  return !t.isEmpty() && t != u"0";
}

using ExpFn = bool (*)(Engine&, const QString&, Connection*, bool);

struct Step {
  // A pointer to member, so the key is read from the engine when its step runs, not when the table
  // is built.
  QString Properties::*key;
  EntityId table;
  const char16_t* column;  // the source column the run's condition names
  ExpFn run;
};

}  // namespace

bool ExpParamOrd(Engine& e, Connection* agOcnn, bool agCexna) {
  const QString label = u"Exp Param Ord"_s;
  static const Step kSteps[] = {
      {&Properties::OrdEmpresa, EntityId::Carrier, u"IdTercero=", ExpEmpTransp},
      {&Properties::OrdConductor, EntityId::Driver, u"IdTercero=", ExpConductores},
      {&Properties::OrdVehiculo, EntityId::Vehicle, u"IdVehiculo=", ExpVehiculos},
      {&Properties::OrdCliente, EntityId::Customer, u"IdTercero=", ExpClientes},
  };
  for (const Step& step : kSteps) {
    QString key, condition;
    if (!e.errors.Retry(label, [&] {
          key = e.p.*step.key;
          condition = QString::fromUtf16(step.column) + SqlCadena(key, 0);
        }))
      return false;
    if (!IsPresent(key)) continue;
    // A failed check also leaves RegExiste false, so the run below still starts.
    EditaRegistro(e, EntityOf(step.table).table, key, QString());
    if (!e.p.RegExiste && !step.run(e, condition, agOcnn, agCexna)) return false;
  }

  QString account, customer, condition;
  if (!e.errors.Retry(label, [&] {
        account = e.p.OrdAgencia;
        customer = e.p.OrdCliente;
        condition =
            u"IdClie="_s + SqlCadena(customer, 0) + u" AND CodAgencia="_s + SqlCadena(account, 0);
      }))
    return false;
  // Only the account decides here; the customer half of the key is not tested for blank or 0.
  if (!IsPresent(account)) return true;
  EditaRegistro(e, EntityOf(EntityId::Account).table, account, customer);
  if (e.p.RegExiste) return true;
  return ExpAgencias(e, condition, agOcnn, agCexna);
}

}  // namespace vyk6::exp
