// Transport companies and their drivers into the staging tables Carrier and
// Driver. Each table is listed in column order; consecutive columns with the
// same value share one line.
#include <memory>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/exp/StagingRow.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "engine/source/SourceQueries.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;
using regional::Trim;
using rows::Text;
using rows::TextOrEmpty;
using sql::Quoted;

namespace {

// ---------------------------------------------------------------- Carrier

struct CarrierRow {
  QString number, name, address, city, phone;
};

CarrierRow ReadCarrier(Engine& e, const RecordSet& rs) {
  CarrierRow r;
  r.number = Text(rs, u"Codigo"_s);
  if (regional::IsBlankOrZero(r.number)) r.number = Text(rs, u"IdTercero"_s);
  if (r.number.size() > 10) r.number = r.number.left(10);
  e.p.VkNit = r.number;
  e.p.VkNombre = r.name = Text(rs, u"RazonSocial"_s);
  r.address = TextOrEmpty(rs, u"Direccion"_s);
  r.city = TextOrEmpty(rs, u"Localidad"_s);
  r.phone = TextOrEmpty(rs, u"Telefono"_s);
  return r;
}

// The one-letter settings of the options table, each with its fallback.
QString EntryType(const PrivateSettings& o) {
  const QString t = Trim(o.CarEntryType);
  return t.size() == 1 ? Quoted(t) : u"'D'"_s;
}
QString CarrierType(const PrivateSettings& o) {
  return o.CarCarrierType.size() == 1 ? Quoted(o.CarCarrierType) : u"'T'"_s;
}
QString HostRouteCode(const PrivateSettings& o) {
  const QString& code = o.CarHostRouteCode;
  return Quoted(code.size() < 6 ? Trim(code) : code.left(5));
}

// Carrier, 49 columns.
void CarrierColumns(const Engine& e, const CarrierRow& r, StagingRow& c) {
  const Properties& p = e.p;
  const QVariant expiry = sql::DateValue(p.VkFechaVence, false);
  c.Add(u"TerminalID", sql::Text(p.VkTerminal, 10));
  c.Add(u"CarrierNumber", sql::Text(r.number, 10));
  c.Add(u"CarrierName", sql::Text(r.name, 50));
  c.Add({u"TrailerRequired", u"TruckRequired"}, Literal::kZero);
  c.Add(u"AccessFromTime", u"'0000'"_s);
  c.Add(u"AccessToTime", u"'2359'"_s);
  c.Add(u"AccessDays", u"'YYYYYYY'"_s);
  c.Add(u"EntryType", EntryType(e.opt));
  c.Add(u"CarrierType", CarrierType(e.opt));
  c.Add(u"InsuranceExpDate", expiry);
  c.Add(u"SCACCode", Literal::kEmpty);
  c.Add(u"LockedOut", Literal::kZero);
  c.Add(u"LockoutDate", Literal::kNull);
  c.Add({u"LockoutReason", u"CertificationNumber", u"StateLicense", u"StatePermit", u"ICCPermit"},
        Literal::kEmpty);
  c.Add(u"Address", sql::Text(r.address, 50));
  c.Add(u"City", sql::Text(r.city, 50));
  c.Add({u"State", u"Zip"}, Literal::kEmpty);
  c.Add(u"Phone", sql::Text(r.phone, 20));
  c.Add({u"EPANumber", u"FederalIdNumber"}, Literal::kEmpty);
  c.Add({u"LiabilityAmount", u"HazardousExclusion"}, Literal::kZero);
  c.Add(u"HostCarrierNumber", Literal::kEmpty);
  c.Add(u"VehicleLiabExpiration", expiry);
  c.Add(u"VehicleLiabAmount", Literal::kZero);
  c.Add(u"ExcessLiabExpiration", expiry);
  c.Add(u"ExcessLiabAmount", Literal::kZero);
  c.Add(u"WorkerCompExpiration", expiry);
  c.Add({u"WorkerCompExpense", u"HostLocked"}, Literal::kZero);
  c.Add(u"HostLockoutDate", Literal::kNull);
  c.Add(u"HostLockoutReason", Literal::kEmpty);
  c.Add(u"HostRouteCode", HostRouteCode(e.opt));
  c.Add(u"POReleaseNumberRequired", u"'N'"_s);
  c.Add(u"GeneralExpiration", expiry);
  c.Add(u"GeneralAmount", Literal::kZero);
  c.Add(u"AccessProfile", Literal::kEmpty);
  c.Add({u"MaxLoadAmount", u"OwnConsumption", u"EnableFullRedirect"}, Literal::kZero);
  c.Add(u"ActionType", sql::Text(p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
  c.Add(u"UpdateDate", sql::NowValue());
}

// ---------------------------------------------------------------- Driver

struct DriverRow {
  QString key, name, card, licence, carrier;
  QVariant licenceExpiry;
};

// The card number: its last 8 characters, "0" when blank.
QString CardNumber(const QString& numTarjeta) {
  QString card = numTarjeta.size() > 8 ? numTarjeta.right(8) : numTarjeta;
  return regional::IsBlank(card) ? u"0"_s : card;
}

DriverRow ReadDriver(Engine& e, const RecordSet& rs, Connection& source, RecordSet& lookup) {
  DriverRow r;
  e.p.VkNit = r.key = Text(rs, u"IdTercero"_s);
  e.p.VkNombre = r.name = Text(rs, u"RazonSocial"_s);
  r.carrier = source::DriverCarrier(TextOrEmpty(rs, u"NitEmpTrans"_s), source, lookup);
  r.card = CardNumber(TextOrEmpty(rs, u"NumTarjeta"_s));
  r.licence = TextOrEmpty(rs, u"Licencia"_s);
  r.licenceExpiry = rows::Field(rs, u"VigLicencia"_s);
  return r;
}

// Driver, 104 columns.
void DriverColumns(const Engine& e, const DriverRow& r, StagingRow& c) {
  const Properties& p = e.p;
  c.Add(u"TerminalID", sql::Text(p.VkTerminal, 10));
  c.Add(u"DriverNumber", sql::Text(r.key, 10));
  c.Add(u"DriverName", sql::Text(r.name, 50));
  c.Add({u"CardNumber", u"CardSequence"}, sql::Text(r.card, 10));
  c.Add(u"IssueNumber", u"'01'"_s);
  c.Add(u"IssueTerminal", sql::Text(p.VkTerminal, 10));
  c.Add(u"LicenseNumber", sql::Text(r.licence, 20));
  c.Add(u"Status", u"'A'"_s);
  c.Add(u"TruckRequired", Literal::kQuotedZero);
  c.Add(u"TrailerRequired", u"'3'"_s);
  c.Add(u"PINRequired", u"'N'"_s);
  c.Add(u"PINCode", Literal::kQuotedZero);
  c.Add(u"AccessFrom", u"'0001'"_s);
  c.Add(u"AccessTo", u"'2359'"_s);
  c.Add(u"AccessDays", u"'YYYYYYY'"_s);
  c.Add(u"CarrierNumber", sql::Text(r.carrier, 10));
  c.Add(u"DefaultSupplier", Literal::kEmpty);
  c.Add({u"DefaultCustomer", u"DefaultAccount", u"DefaultDestination"}, Literal::kQuotedZero);
  c.Add(u"TruckLoad", Literal::kOne);
  c.Add({u"RackControl", u"MeterProving", u"LockedOut"}, Literal::kZero);
  c.Add(u"LockoutDate", Literal::kNull);
  c.Add(u"LockoutReason", Literal::kEmpty);
  c.Add({u"TrainingExpDate", u"LocalCertExpiration1", u"LocalCertExpiration2",
         u"OnDutyHoursExpiration", u"CertificationExpDate", u"MedicalExamExpiration",
         u"RoadTestExpiration", u"DrivingReviewExpiration", u"StateAgencyExpiration"},
        sql::DateValue(p.VkFechaVence, false));
  c.Add(u"RackOrder", Literal::kEmpty);
  c.Add(u"LastLoadDate", sql::DateValue(p.VkFechaVence.addDays(-1), false));
  c.Add(u"LastLoadTime", Literal::kNull);
  c.Add(u"[Language]", u"'S'"_s);
  c.Add(u"LicenseExpiration", sql::DateOrValue(r.licenceExpiry, p.VkFechaVence));
  c.Add(u"DriverType", Literal::kQuotedZero);
  c.Add({u"DisableLoadConfirmation", u"DisableOrderRetained"}, Literal::kZero);
  c.Add(u"AccessProfile", Literal::kEmpty);
  c.Add({u"EmergencyFlag", u"OtherVehicleFlag", u"PromptForContract", u"EnableShipment"},
        Literal::kZero);
  c.Add({u"TimesDriverOverfilled", u"SourceA1"}, Literal::kEmpty);
  c.Add(u"OutputSeqNumberA1", Literal::kQuotedZero);
  c.Add(u"SourceA2", Literal::kEmpty);
  c.Add(u"OutputSeqNumberA2", Literal::kQuotedZero);
  c.Add(u"SourceA3", Literal::kEmpty);
  c.Add(u"OutputSeqNumberA3", Literal::kQuotedZero);
  c.Add(u"SourceA4", Literal::kEmpty);
  c.Add(u"OutputSeqNumberA4", Literal::kQuotedZero);
  c.Add(u"SourceA5", Literal::kEmpty);
  c.Add(u"OutputSeqNumberA5", Literal::kQuotedZero);
  c.Add(u"LoadDateA1", Literal::kNull);
  c.Add(u"LoadTimeA1", Literal::kQuotedZero);
  c.Add(u"LoadDateA2", Literal::kNull);
  c.Add(u"LoadTimeA2", Literal::kQuotedZero);
  c.Add(u"LoadDateA3", Literal::kNull);
  c.Add(u"LoadTimeA3", Literal::kQuotedZero);
  c.Add(u"LoadDateA4", Literal::kNull);
  c.Add(u"LoadTimeA4", Literal::kQuotedZero);
  c.Add(u"LoadDateA5", Literal::kNull);
  c.Add({u"LoadTimeA5", u"TransactionSeqA1", u"TransactionSeqA2", u"TransactionSeqA3",
         u"TransactionSeqA4"},
        Literal::kQuotedZero);
  c.Add(u"TerminalIDA1", Literal::kEmpty);
  c.Add({u"FolioMonthA1", u"FolioNumberA1", u"InvoiceNumberA1"}, Literal::kQuotedZero);
  c.Add(u"TerminalIDA2", Literal::kEmpty);
  c.Add({u"FolioMonthA2", u"FolioNumberA2", u"InvoiceNumberA2"}, Literal::kQuotedZero);
  c.Add(u"TerminalIDA3", Literal::kEmpty);
  c.Add({u"FolioMonthA3", u"FolioNumberA3", u"InvoiceNumberA3"}, Literal::kQuotedZero);
  c.Add(u"TerminalIDA4", Literal::kEmpty);
  c.Add({u"FolioMonthA4", u"FolioNumberA4", u"InvoiceNumberA4"}, Literal::kQuotedZero);
  c.Add(u"TerminalIDA5", Literal::kEmpty);
  c.Add({u"FolioMonthA5", u"FolioNumberA5", u"InvoiceNumberA5"}, Literal::kQuotedZero);
  c.Add(u"HostLockedOut", Literal::kZero);
  c.Add(u"HostLockoutDate", Literal::kNull);
  c.Add(
      {u"HostLockoutReason", u"RouteByCarrier", u"LastUpdateUser", u"LastUpdateDate", u"DirtyFlag"},
      Literal::kEmpty);
  c.Add(u"ActionType", sql::Text(p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
  c.Add(u"UpdateDate", sql::NowValue());
}

}  // namespace

bool ExpEmpTransp(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Carrier), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;

  StagingRow names;
  CarrierColumns(e, CarrierRow{}, names);
  run.head = names.InsertHead(run.entity.table);
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    return BuildValues(en, label, values,
                       [&](StagingRow& c) { CarrierColumns(en, ReadCarrier(en, rs), c); });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

bool ExpConductores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Driver), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;
  std::unique_ptr<RecordSet> lookup;  // the carrier lookup, made once rows are there

  StagingRow names;
  DriverColumns(e, DriverRow{}, names);
  run.head = names.InsertHead(run.entity.table);
  run.prepare = [&](Engine&, Connection&) {
    lookup = std::make_unique<RecordSet>();
    return true;
  };
  run.row = [&](Engine& en, const RecordSet& rs, Connection& source, StagingRow* values) {
    return BuildValues(en, label, values, [&](StagingRow& c) {
      DriverColumns(en, ReadDriver(en, rs, source, *lookup), c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
