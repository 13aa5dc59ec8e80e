// The Carrier: its values, its record and its staging statements.
#include "engine/entities/Carrier.h"

#include "engine/runs/RowValues.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

CarrierValues CarrierFromStaging(const RecordSet& row, const EngineSettings&) {
  CarrierValues v;
  v.number = rows::Text(row, QStringLiteral("CarrierNumber")).left(7);
  v.name = rows::Text(row, QStringLiteral("CarrierName"));
  v.address = rows::TextOrEmpty(row, QStringLiteral("Address"));
  v.city = rows::TextOrEmpty(row, QStringLiteral("City"));
  v.phone = rows::TextOrEmpty(row, QStringLiteral("Phone"));
  return v;
}

CarrierValues CarrierFromBusiness(const RecordSet& row, const EngineSettings&, Connection&,
                                  RecordSet&) {
  CarrierValues v;
  v.number = rows::TextOrEmpty(row, QStringLiteral("Codigo"));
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
  if (setting.size() == 1) return Field(setting);
  if (regional::IsBlank(setting)) return Blanks(1);
  return Field(u"N");
}

}  // namespace

void Publish(const CarrierValues& v, bool, Properties& p) {
  p.VkNit = v.number;
  p.VkNombre = v.name;
}

// clang-format off
void WriteRecord(const CarrierValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  const PrivateSettings& o = s.opt;
  const Digits expires = Yymmdd(p.VkFechaVence);
  l += v.header;                                         //   1- 50 header
  l += NumberOrText(p.VkTerminal, 7);                    //  51- 57 TerminalID
  l += NumberOrText(v.number, 7);                        //  58- 64 CarrierNumber
  l += Text(v.name, 50);                                 //  65-114 CarrierName
  l += OptionChar(o.CarTrailerRequired, '0');           // 115     TrailerRequired
  l += OptionChar(o.CarTruckRequired, '0');             // 116     TruckRequired
  l += "00002359YYYYYYY";                                // 117-131 AccessFromTime, AccessToTime, AccessDays
  l += OptionChar(o.CarEntryType, 'D');                 // 132     EntryType
  l += OptionChar(o.CarCarrierType, 'T');               // 133     CarrierType
  l += expires;                                          // 134-139 InsuranceExpDate
  l += Blanks(4);                                        // 140-143 SCACCode
  l += "N";                                              // 144     LockedOut
  l += OptionZeroFilled(o.CarLockoutDate, 6);            // 145-150 LockoutDate
  l += Blanks(80);                                       // 151-230 LockoutReason to ICCPermit
  l += Text(v.address, 50);                              // 231-280 Address
  l += Text(v.city, 50);                                 // 281-330 City
  l += Blanks(12);                                       // 331-342 State, Zip
  l += Text(v.phone, 20);                                // 343-362 Phone
  l += Blanks(20);                                       // 363-382 EPANumber, FederalIdNumber
  l += OptionZeroFilled(o.CarLiabilityAmount, 9);        // 383-391 LiabilityAmount
  l += "N";                                              // 392     HazardousExclusion
  l += Blanks(7);                                        // 393-399 HostCarrierNumber
  l += OptionZeroFilled(o.CarVehicleLiabExpiration, 6);  // 400-405 VehicleLiabExpiration
  l += OptionZeroFilled(o.CarVehicleLiabAmount, 9);      // 406-414 VehicleLiabAmount
  l += OptionZeroFilled(o.CarExcessLiabExpiration, 6);   // 415-420 ExcessLiabExpiration
  l += OptionZeroFilled(o.CarExcessLiabAmount, 9);       // 421-429 ExcessLiabAmount
  l += OptionZeroFilled(o.CarWorkerCompExpiration, 6);   // 430-435 WorkerCompExpiration
  l += OptionZeroFilled(o.CarWorkerCompExpense, 9);      // 436-444 WorkerCompExpense
  l += "N";                                              // 445     HostLocked
  l += OptionZeroFilled(o.CarHostLockoutDate, 6);        // 446-451 HostLockoutDate
  l += Blanks(40);                                       // 452-491 HostLockoutReason
  l += Text(o.CarHostRouteCode, 5);                      // 492-496 HostRouteCode
  l += PoReleaseRequired(o.CarPOReleaseRequired);        // 497     POReleaseNumberRequired
  l += expires;                                          // 498-503 GeneralExpiration
  l += OptionZeroFilled(o.CarGeneralAmount, 9);          // 504-512 GeneralAmount
  l += Blanks(16);                                       // 513-528 AccessProfile, MaxLoadAmount
  l += "NN";                                             // 529-530 OwnConsumption, EnableFullRedirect
  l += Blanks(150);                                      // 531-680 -
}

const StagingStatements& CarrierStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT CarrierId,TerminalID, CarrierNumber, CarrierName, TrailerRequired, TruckRequired, AccessFromTime") +
          QStringLiteral(",AccessToTime, AccessDays, EntryType, CarrierType,Address , City, Phone, ActionType, StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Carrier"),
      QStringLiteral(" ORDER BY CarrierNumber, CarrierId"),
      QStringLiteral("UPDATE Carrier SET StatusFlag=1 WHERE CarrierId=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
