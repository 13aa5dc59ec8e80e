// Whether a key is already in a staging table (EditaRegistro / RegExiste).
#include "Vyk6Lib/Entities.h"
#include "engine/exp/ExpRuns.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "engine/runs/RowValues.h"
#include "platform/Database.h"
#include "platform/Regional.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;

namespace {

// The key condition of a staging table; empty for Delivery, which has none.
// The keys go in trimmed, as SQL texts (an apostrophe in a key is doubled).
QString KeyCondition(EntityId table, const QString& codigo, const QString& nitClie) {
  const QString key = SqlCadena(codigo, 0);
  switch (table) {
    case EntityId::Account:
      return u"AccountNumber="_s + key + u" AND CustomerNumber="_s + SqlCadena(nitClie, 0);
    case EntityId::Customer: return u"CustomerNumber="_s + key;
    case EntityId::Supplier: return u"SupplierNumber="_s + key;
    case EntityId::Carrier: return u"CarrierNumber="_s + key;
    case EntityId::Driver: return u"DriverNumber="_s + key;
    case EntityId::Vehicle: return u"VehicleNumber="_s + key;
    case EntityId::Delivery: break;
  }
  return QString();
}

}  // namespace

void EditaRegistro(Engine& e, const QString& agTable, const QString& agCodigo,
                   const QString& agNitClie) {
  e.p.RegExiste = false;
  RecordSet rs;  // for this call only
  const Status s = RunStep([&]() -> Status {
    Status unknown;
    const Entity* table = ParseEntity(agTable, &unknown);
    if (!table) return unknown;
    const QString condition = KeyCondition(table->id, agCodigo, agNitClie);
    if (condition.isEmpty())
      return LibraryError(err::kInvalidCall,
                          u"la tabla %1 no tiene clave de existencia"_s.arg(table->table));
    const QString sql =
        u"SELECT COUNT(*) AS SCANT FROM "_s + table->table + u" WHERE "_s + condition;
    if (!e.CnnDestino) return LibraryError(err::kObjectNotSet, u"la conexión de destino"_s);
    const Status opened = e.CnnDestino->OpenRecordSet(sql, rs);
    if (!opened.ok()) return opened;
    if (rs.RecordCount() > 0) {
      rs.MoveFirst();
      const QVariant count = rows::Field(rs, u"SCANT"_s);
      if (!count.isNull() && rows::ToNumber(count).value_or(0) > 0) e.p.RegExiste = true;
    }
    rs.Close();
    return Status::Ok();
  });
  // Whatever the answer, the check is over: not found.
  if (!s.ok()) {
    e.p.RegExiste = false;
    e.errors.Show(s.error(), u"EDITA REG "_s + agCodigo, BoxStyle::ErrorRetryCancel());
  }
}

}  // namespace vyk6::exp
