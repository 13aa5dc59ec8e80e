// The Carrier: its values, its record and its staging statements.
#include "engine/entities/Carrier.h"

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

CarrierColumns CarrierStagingColumns(const rows::Columns& c) {
  return {c(QStringLiteral("CarrierNumber")), c(QStringLiteral("CarrierName")),
          c(QStringLiteral("Address")), c(QStringLiteral("City")), c(QStringLiteral("Phone"))};
}

void CarrierFromStaging(const RowCursor& row, const CarrierColumns& at, const EngineSettings&,
                        CarrierValues* v) {
  rows::TextInto(row, at.number, &v->number);
  if (v->number.size() > 7) v->number.truncate(7);
  rows::TextInto(row, at.name, &v->name);
  rows::TextOrEmptyInto(row, at.address, &v->address);
  rows::TextOrEmptyInto(row, at.city, &v->city);
  rows::TextOrEmptyInto(row, at.phone, &v->phone);
}

CarrierValues CarrierFromBusiness(const RecordSet& row, const EngineSettings&, Connection&,
                                  RecordSet&) {
  CarrierValues v;
  v.number = rows::TextOrEmpty(row, QStringLiteral("Codigo"));
  // The carrier's own code comes first and the third party's id stands in when it is blank or
  // zero. The cut comes after the choice, so it holds for both: Codigo "0" with IdTercero
  // "900123456" gives "9001234".
  if (regional::IsBlankOrZero(v.number)) v.number = rows::Text(row, QStringLiteral("IdTercero"));
  v.number = v.number.left(7);
  v.name = rows::Text(row, QStringLiteral("RazonSocial"));
  v.address = rows::TextOrEmpty(row, QStringLiteral("Direccion"));
  v.city = rows::TextOrEmpty(row, QStringLiteral("Localidad"));
  v.phone = rows::TextOrEmpty(row, QStringLiteral("Telefono"));
  return v;
}

namespace {

// POReleaseNumberRequired: the value when exactly one character long (a
// single blank included), a blank when empty or only blanks, else "N".
Field PoReleaseRequired(const QString& setting) {
  // Tested before the blank check, so a single blank is passed on as the setting's own value. "Y"
  // stays Y, two blanks become one and "YES" becomes N. Each way out is one character long, which
  // keeps the fields after it in place.
  if (setting.size() == 1) return Field(setting);
  if (regional::IsBlank(setting)) return Blanks(1);
  return Field(u"N");
}

}  // namespace

void Publish(const CarrierValues& v, bool, Properties& p) {
  CopyInto(v.number, &p.VkNit);
  CopyInto(v.name, &p.VkNombre);
}

// clang-format off
void WriteRecord(const CarrierValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  const PrivateSettings& o = s.opt;
  // Used for the insurance and the general expiry. The vehicle, excess and worker expiries of the
  // record come from the options instead, although StagingColumns gives all five the settings'
  // date.
  const Digits expires = Yymmdd(p.VkFechaVence);
  l.Header(v.header);
  // Seven characters in the record, where StagingColumns allows this column 10.
  l.Put(u"TerminalID", NumberOrText(p.VkTerminal, 7));
  l.Put(u"CarrierNumber", NumberOrText(v.number, 7));
  l.Put(u"CarrierName", Text(v.name, 50));
  // Taken from the options whichever source the carrier came from; the staging row's own
  // TrailerRequired, TruckRequired, EntryType and CarrierType do not reach the record.
  l.Put(u"TrailerRequired", OptionChar(o.CarTrailerRequired, '0'));
  l.Put(u"TruckRequired", OptionChar(o.CarTruckRequired, '0'));
  // Four characters from, four to and seven for the days: 0000 to 2359, every day Y.
  // StagingColumns stores the same three values in separate columns.
  l.Put(u"AccessFromTime, AccessToTime, AccessDays", "00002359YYYYYYY");
  l.Put(u"EntryType", OptionChar(o.CarEntryType, 'D'));
  l.Put(u"CarrierType", OptionChar(o.CarCarrierType, 'T'));
  l.Put(u"InsuranceExpDate", expires);
  l.Put(u"SCACCode", Blanks(4));
  l.Put(u"LockedOut", "N");
  l.Put(u"LockoutDate", OptionZeroFilled(o.CarLockoutDate, 6));
  l.Put(u"LockoutReason to ICCPermit", Blanks(80));
  l.Put(u"Address", Text(v.address, 50));
  l.Put(u"City", Text(v.city, 50));
  l.Put(u"State, Zip", Blanks(12));
  l.Put(u"Phone", Text(v.phone, 20));
  l.Put(u"EPANumber, FederalIdNumber", Blanks(20));
  l.Put(u"LiabilityAmount", OptionZeroFilled(o.CarLiabilityAmount, 9));
  l.Put(u"HazardousExclusion", "N");
  l.Put(u"HostCarrierNumber", Blanks(7));
  l.Put(u"VehicleLiabExpiration", OptionZeroFilled(o.CarVehicleLiabExpiration, 6));
  l.Put(u"VehicleLiabAmount", OptionZeroFilled(o.CarVehicleLiabAmount, 9));
  l.Put(u"ExcessLiabExpiration", OptionZeroFilled(o.CarExcessLiabExpiration, 6));
  l.Put(u"ExcessLiabAmount", OptionZeroFilled(o.CarExcessLiabAmount, 9));
  l.Put(u"WorkerCompExpiration", OptionZeroFilled(o.CarWorkerCompExpiration, 6));
  l.Put(u"WorkerCompExpense", OptionZeroFilled(o.CarWorkerCompExpense, 9));
  l.Put(u"HostLocked", "N");
  l.Put(u"HostLockoutDate", OptionZeroFilled(o.CarHostLockoutDate, 6));
  l.Put(u"HostLockoutReason", Blanks(40));
  l.Put(u"HostRouteCode", Text(o.CarHostRouteCode, 5));
  l.Put(u"POReleaseNumberRequired", PoReleaseRequired(o.CarPOReleaseRequired));
  l.Put(u"GeneralExpiration", expires);
  l.Put(u"GeneralAmount", OptionZeroFilled(o.CarGeneralAmount, 9));
  l.Put(u"AccessProfile, MaxLoadAmount", Blanks(16));
  l.Put(u"OwnConsumption, EnableFullRedirect", "NN");
  l.Put(kFiller, Blanks(150));
}

const StagingStatements& CarrierStaging() {
  // The SELECT is followed by an optional criterion and then the ORDER BY, and the UPDATE needs a
  // CarrierId added at its end. CarrierId also settles the order of rows that share a
  // CarrierNumber.
  static const StagingStatements sql{
      QStringLiteral("SELECT CarrierId,TerminalID, CarrierNumber, CarrierName, TrailerRequired, TruckRequired, AccessFromTime") +
          QStringLiteral(",AccessToTime, AccessDays, EntryType, CarrierType,Address , City, Phone, ActionType, StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Carrier"),
      QStringLiteral(" ORDER BY CarrierNumber, CarrierId"),
      QStringLiteral("UPDATE Carrier SET StatusFlag=1 WHERE CarrierId=")};
  return sql;
}
// clang-format on

// ---------------------------------------------------------------- the export

CarrierBusinessColumns CarrierBusinessColumnsOf(const rows::Columns& c) {
  return {c(u"Codigo"_s),    c(u"IdTercero"_s), c(u"RazonSocial"_s),
          c(u"Direccion"_s), c(u"Localidad"_s), c(u"Telefono"_s)};
}

void CarrierStagingFromBusiness(const RecordSet& rs, const CarrierBusinessColumns& at,
                                Properties& published, CarrierStagingValues* v) {
  const RecordSetCursor row(rs);
  rows::Utf8TextInto(row, at.code, &v->number);
  if (rows::IsBlankOrZero(v->number)) rows::Utf8TextInto(row, at.number, &v->number);
  rows::Truncate(&v->number, 10);
  rows::TextInto(v->number, &published.VkNit);
  rows::Utf8TextInto(row, at.name, &v->name);
  rows::TextInto(v->name, &published.VkNombre);
  rows::Utf8TextOrEmptyInto(row, at.address, &v->address);
  rows::Utf8TextOrEmptyInto(row, at.city, &v->city);
  rows::Utf8TextOrEmptyInto(row, at.phone, &v->phone);
}

namespace {

// The one-letter settings of the options table, each with its fallback.
QString EntryType(const PrivateSettings& o) {
  // Blanks around the letter do not count: " D " gives 'D', while "DX" or an empty setting falls
  // back to 'D'.
  const QString t = regional::Trim(o.CarEntryType);
  return t.size() == 1 ? sql::Quoted(t) : u"'D'"_s;
}
QString CarrierType(const PrivateSettings& o) {
  // Not trimmed, unlike the entry type: a single blank counts as a value and is stored, and "X "
  // has two characters and so gives 'T'.
  return o.CarCarrierType.size() == 1 ? sql::Quoted(o.CarCarrierType) : u"'T'"_s;
}
QString HostRouteCode(const PrivateSettings& o) {
  const QString& code = o.CarHostRouteCode;
  // The result has at most 5 characters. Up to 5 are trimmed, so " AB " gives 'AB'; from 6 on the
  // first five are taken as they are, so "ABCDEFG" gives 'ABCDE'.
  return sql::Quoted(code.size() < 6 ? regional::Trim(code) : code.left(5));
}

}  // namespace

// Carrier, 49 columns.
void StagingColumns(const CarrierStagingValues& v, const EngineSettings& s, StagingRow& c) {
  const Properties& p = s.p;
  const auto expiry = [&] { return sql::DateValue(p.VkFechaVence, false); };
  c.ConstantOf(u"TerminalID", [&] { return sql::Text(p.VkTerminal, 10); });
  c.Text(u"CarrierNumber", v.number, 10);
  c.Text(u"CarrierName", v.name, 50);
  c.Constant({u"TrailerRequired", u"TruckRequired"}, Literal::kZero);
  c.Constant(u"AccessFromTime", u"'0000'"_s);
  c.Constant(u"AccessToTime", u"'2359'"_s);
  c.Constant(u"AccessDays", u"'YYYYYYY'"_s);
  c.Constant(u"EntryType", EntryType(s.opt));
  c.Constant(u"CarrierType", CarrierType(s.opt));
  c.ConstantOf(u"InsuranceExpDate", expiry);
  c.Constant(u"SCACCode", Literal::kEmpty);
  c.Constant(u"LockedOut", Literal::kZero);
  c.Constant(u"LockoutDate", Literal::kNull);
  c.Constant(
      {u"LockoutReason", u"CertificationNumber", u"StateLicense", u"StatePermit", u"ICCPermit"},
      Literal::kEmpty);
  c.Text(u"Address", v.address, 50);
  c.Text(u"City", v.city, 50);
  c.Constant({u"State", u"Zip"}, Literal::kEmpty);
  c.Text(u"Phone", v.phone, 20);
  c.Constant({u"EPANumber", u"FederalIdNumber"}, Literal::kEmpty);
  c.Constant({u"LiabilityAmount", u"HazardousExclusion"}, Literal::kZero);
  c.Constant(u"HostCarrierNumber", Literal::kEmpty);
  c.ConstantOf(u"VehicleLiabExpiration", expiry);
  c.Constant(u"VehicleLiabAmount", Literal::kZero);
  c.ConstantOf(u"ExcessLiabExpiration", expiry);
  c.Constant(u"ExcessLiabAmount", Literal::kZero);
  c.ConstantOf(u"WorkerCompExpiration", expiry);
  c.Constant({u"WorkerCompExpense", u"HostLocked"}, Literal::kZero);
  c.Constant(u"HostLockoutDate", Literal::kNull);
  c.Constant(u"HostLockoutReason", Literal::kEmpty);
  c.Constant(u"HostRouteCode", HostRouteCode(s.opt));
  c.Constant(u"POReleaseNumberRequired", u"'N'"_s);
  c.ConstantOf(u"GeneralExpiration", expiry);
  c.Constant(u"GeneralAmount", Literal::kZero);
  c.Constant(u"AccessProfile", Literal::kEmpty);
  c.Constant({u"MaxLoadAmount", u"OwnConsumption", u"EnableFullRedirect"}, Literal::kZero);
  c.ConstantOf(u"ActionType", [&] { return sql::Text(p.VkAccion, 0); });
  c.Constant(u"StatusFlag", Literal::kZero);
  c.Now(u"UpdateDate");
}

}  // namespace vyk6::entities
