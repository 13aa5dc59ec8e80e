// Whether a key is already in a staging table (EditaRegistro / RegExiste).
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/exp/ExpRuns.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;

namespace {

// The key condition of a staging table, its keys bound trimmed; empty for
// Delivery, which has none.
QString KeyCondition(EntityId table) {
  switch (table) {
    case EntityId::Account: return u"AccountNumber=? AND CustomerNumber=?"_s;
    case EntityId::Customer: return u"CustomerNumber=?"_s;
    case EntityId::Supplier: return u"SupplierNumber=?"_s;
    case EntityId::Carrier: return u"CarrierNumber=?"_s;
    case EntityId::Driver: return u"DriverNumber=?"_s;
    case EntityId::Vehicle: return u"VehicleNumber=?"_s;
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
    const QString condition = KeyCondition(table->id);
    if (condition.isEmpty())
      return LibraryError(err::kInvalidCall,
                          u"la tabla %1 no tiene clave de existencia"_s.arg(table->table));
    const QString sql =
        u"SELECT COUNT(*) AS SCANT FROM "_s + table->table + u" WHERE "_s + condition;
    if (!e.CnnDestino) return LibraryError(err::kObjectNotSet, u"la conexión de destino"_s);
    QVariantList keys{KeyValue(agCodigo)};
    if (table->id == EntityId::Account) keys << KeyValue(agNitClie);
    const Status opened = e.CnnDestino->OpenPrepared(sql, rs, keys);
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
