// Tank trucks into the staging table Vehicle, with the sizes of their first
// five compartments. The table is listed in column order; consecutive
// columns with the same value share one line.
#include <QRegularExpression>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Vehicle.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/exp/StagingRow.h"
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/Records.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "engine/flatfile/RowValues.h"
#include "platform/Failure.h"
#include "Vyk6Lib/Regional.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;
using rows::Text;
using rows::TextOrEmpty;

namespace {

struct VehicleRow {
  QString plate, carrier, compartments;
  entities::Capacities capacities{};
};

// The number of compartments as the statement carries it: a whole number,
// written unquoted. A Null, blank or other text fails the row here, where
// the destination would otherwise be handed an empty or a quoted value.
QString WholeNumber(const RecordSet& rs, const QString& column) {
  const QString text = regional::Trim(Text(rs, column));
  static const QRegularExpression whole(u"^[+-]?[0-9]{1,18}$"_s);
  if (!whole.match(text).hasMatch())
    throw LibraryFailure(err::kTypeMismatch, u"columna %1: «%2» no es un número entero"_s.arg(
                                                 column, flatfile::Shown(text)));
  return QString::number(text.toLongLong());
}

VehicleRow ReadVehicle(Engine& e, const RecordSet& rs) {
  VehicleRow r;
  e.p.VkNit = TextOrEmpty(rs, u"NitEmpresa"_s);
  e.p.VkNombre = TextOrEmpty(rs, u"RazonSocial"_s);
  // The owner's code, else its NIT; a code "0" is kept as it is.
  r.carrier = TextOrEmpty(rs, u"Codigo"_s);
  if (regional::IsBlank(r.carrier)) r.carrier = TextOrEmpty(rs, u"NitEmpresa"_s);
  if (r.carrier.size() > 10) r.carrier = r.carrier.left(10);
  r.plate = Text(rs, u"IdVehiculo"_s);
  r.compartments = WholeNumber(rs, u"Comptmtos"_s);
  return r;
}

// Vehicle, 93 columns.
void VehicleColumns(const Engine& e, const VehicleRow& r, StagingRow& c) {
  const Properties& p = e.p;
  const QVariant expiry = sql::DateValue(p.VkFechaVence, false);
  c.Add(u"TerminalID", sql::Text(p.VkTerminal, 10));
  c.Add(u"CarrierNumber", sql::Text(r.carrier, 10));
  c.Add(u"VehicleNumber", sql::Text(r.plate, 10));
  c.Add(u"UpdateDate", sql::NowValue());
  c.Add({u"State", u"ButtonID", u"TagNumber", u"CertificateNumber"}, Literal::kEmpty);
  c.Add({u"CertificateDate", u"CertificateExpDate"}, expiry);
  c.Add(u"InsuranceNumber", Literal::kEmpty);
  c.Add({u"InsuranceDate", u"InsuranceExpiration", u"HM183Expiration", u"LocalExpiration1",
         u"LocalExpiration2"},
        expiry);
  c.Add(u"IssueTerminal", sql::Text(p.VkTerminal, 10));
  c.Add(u"LockedOut", Literal::kZero);
  c.Add(u"LockoutDate", Literal::kNull);
  c.Add(u"LockoutReason", Literal::kEmpty);
  c.Add(u"VehicleType", u"'2'"_s);
  c.Add({u"GrossVehicleWeight", u"Axles", u"TransactionNumber", u"LastTerminalID", u"FolioNumber"},
        Literal::kQuotedZero);
  c.Add(u"LastTransactionDate", Literal::kNull);
  c.Add(u"LastTransactionTime", u"'0000'"_s);
  c.Add(u"OrderNumber", Literal::kQuotedZero);
  c.Add(u"SealRequired", Literal::kZero);
  c.Add({u"TagExpirationDate", u"OverweightExpiration"}, expiry);
  c.Add(u"OverweightWeight", Literal::kZero);
  c.Add({u"HM183Expiration2", u"HM183Expiration3", u"HM183Expiration4"}, expiry);
  c.Add(u"CompatibilityCheck", Literal::kZero);
  c.Add({u"RouteByCarrier", u"AccessProfile"}, Literal::kEmpty);
  c.Add({u"ShipmentFlag", u"PlannedFlag", u"ContractFlag", u"EmergencyFlag", u"OtherVehicleFlag"},
        Literal::kZero);
  c.Add(u"VSXGroup", Literal::kEmpty);
  c.Add(u"Preloaded", Literal::kZero);
  c.Add({u"OnTruckTerminalID", u"OnTruckFolio", u"OnTruckBOL"}, Literal::kEmpty);
  c.Add(u"EnableTopLoading", Literal::kOne);
  c.Add(u"EnableBottomLoading", Literal::kZero);
  c.Add(u"RackOrder", Literal::kQuotedZero);
  c.Add(u"OrderType", u"'O'"_s);
  c.Add(u"PromptForContract", Literal::kZero);
  c.Add({u"ConfiguredVehicle", u"HostVehicle"}, Literal::kQuotedZero);
  c.Add({u"EnableShipmentToPlanned", u"VRULoading"}, Literal::kZero);
  c.Add({u"VOCLoading", u"PromptLastLoadGas", u"MogasRestrict", u"VehicleAccount",
         u"ProductCompatibility"},
        Literal::kEmpty);
  c.Add(u"TransactionRefNumber", Literal::kQuotedZero);
  c.Add({u"VehicleClass", u"VehiclePhone", u"HomeTerminalID"}, Literal::kEmpty);
  c.Add(u"Metered", Literal::kOne);
  // (An empty row, which gives the column list alone, has no number.)
  c.Add(u"NumberofCompartments", r.compartments.isEmpty() ? u"0"_s : r.compartments);
  c.Add({u"UnladenWeight", u"GrossCombinationWeight"}, Literal::kZero);
  static const char16_t* const kGroups[5][4] = {
      {u"Compart1Size", u"Compart1Weight", u"Compart1HighFlow", u"Compart1ProductGroup"},
      {u"Compart2Size", u"Compart2Weight", u"Compart2HighFlow", u"Compart2ProductGroup"},
      {u"Compart3Size", u"Compart3Weight", u"Compart3HighFlow", u"Compart3ProductGroup"},
      {u"Compart4Size", u"Compart4Weight", u"Compart4HighFlow", u"Compart4ProductGroup"},
      {u"Compart5Size", u"Compart5Weight", u"Compart5HighFlow", u"Compart5ProductGroup"}};
  for (int k = 0; k < 5; ++k) {
    c.Add(kGroups[k][0], sql::RealValue(r.capacities[static_cast<size_t>(k)], c.typed()));
    c.Add({kGroups[k][1], kGroups[k][2]}, Literal::kZero);
    c.Add(kGroups[k][3], Literal::kQuotedZero);
  }
  c.Add(u"ActionType", sql::Text(p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
}

}  // namespace

bool ExpVehiculos(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Vehicle), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;

  StagingRow names;
  VehicleColumns(e, VehicleRow{}, names);
  run.head = names.InsertHead(run.entity.table);
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    return BuildValues(en, label, values, [&](StagingRow& c) {
      const entities::Capacities capacities =
          entities::ParseCapacities(TextOrEmpty(rs, u"CapComp"_s));
      VehicleRow r = ReadVehicle(en, rs);
      r.capacities = capacities;
      VehicleColumns(en, r, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
