// The Vehicle: its values, its record and its staging statements.
#include "engine/entities/Vehicle.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "engine/runs/RowValues.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

VehicleValues VehicleFromStaging(const RecordSet& row, const EngineSettings&) {
  VehicleValues v;
  v.plate = rows::Text(row, QStringLiteral("VehicleNumber"));
  v.compartments = rows::Text(row, QStringLiteral("NumberofCompartments"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("CarrierNumber")).left(7);
  static const QString sizes[] = {QStringLiteral("Compart1Size"), QStringLiteral("Compart2Size"),
                                  QStringLiteral("Compart3Size"), QStringLiteral("Compart4Size"),
                                  QStringLiteral("Compart5Size")};
  for (size_t i = 0; i < 5; ++i) v.capacities[i] = rows::Number(row, sizes[i]);
  return v;
}

VehicleValues VehicleFromBusiness(const RecordSet& row, const EngineSettings&, Connection&,
                                  RecordSet&) {
  VehicleValues v;
  v.plate = rows::Text(row, QStringLiteral("IdVehiculo"));
  v.compartments = rows::Text(row, QStringLiteral("Comptmtos"));
  v.capacities = ParseCapacities(rows::TextOrEmpty(row, QStringLiteral("CapComp")));
  v.company = rows::TextOrEmpty(row, QStringLiteral("NitEmpresa"));
  v.companyName = rows::TextOrEmpty(row, QStringLiteral("RazonSocial"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("Codigo"));
  if (regional::IsBlank(v.carrier))
    v.carrier = rows::TextOrEmpty(row, QStringLiteral("NitEmpresa"));
  v.carrier = v.carrier.left(7);
  return v;
}

Capacities ParseCapacities(const QString& capacities) {
  Capacities entries{};
  if (capacities.isEmpty()) return entries;
  QStringList tokens = capacities.split(u';');
  if (capacities.endsWith(u';')) tokens.removeLast();  // a closing ";" only ends the last token
  const qsizetype count = std::min<qsizetype>(tokens.size(), qsizetype(entries.size()));
  for (qsizetype i = 0; i < count; ++i) {
    const QString& token = tokens[i];
    if (regional::IsBlank(token)) continue;
    const auto value = regional::TextToReal(token);
    if (!value || !std::isfinite(*value) || *value < 0)
      throw LibraryFailure(err::kInvalidCall,
                           QStringLiteral("capacidad «%1» del compartimiento %2: no es una "
                                          "capacidad (un número de 0 en adelante)")
                               .arg(Shown(token))
                               .arg(i + 1));
    entries[static_cast<size_t>(i)] = *value;
  }
  return entries;
}

void Publish(const VehicleValues& v, bool business, Properties& p) {
  if (!business) return;  // a staging row names no company
  p.VkNit = v.company;
  p.VkNombre = v.companyName;
}

// clang-format off
void WriteRecord(const VehicleValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  const Digits expires = Yymmdd(p.VkFechaVence);
  const auto repeated = [&](int times) {
    for (int i = 0; i < times; ++i) l += expires;
  };
  l += v.header;                                     //   1- 50 header
  l += NumberOrText(p.VkTerminal, 7);                //  51- 57 TerminalID
  l += NumberOrText(v.carrier, 7);                   //  58- 64 CarrierNumber
  l += Text(v.plate, 10);                            //  65- 74 VehicleNumber
  l += Blanks(34);                                   //  75-108 State to CertificateNumber
  repeated(2);                                      // 109-120 CertificateDate, CertificateExpDate
  l += Blanks(10);                                   // 121-130 InsuranceNumber
  repeated(5);                                      // 131-160 InsuranceDate to LocalExpiration2
  l += ZeroFilled(p.VkTerminal, 7);                  // 161-167 IssueTerminal
  l += "N000000";                                    // 168-174 LockedOut, LockoutDate
  l += Blanks(40);                                   // 175-214 LockoutReason
  l += "2";                                          // 215     VehicleType
  l += Zeros(47);                                    // 216-262 GrossVehicleWeight to OrderNumber
  l += "N";                                          // 263     SealRequired
  repeated(2);                                      // 264-275 TagExpirationDate, OverweightExpiration
  l += Zeros(6);                                     // 276-281 OverweightWeight
  repeated(3);                                      // 282-299 HM183Expiration2 to HM183Expiration4
  l += "N";                                          // 300     CompatibilityCheck
  l += Blanks(11);                                   // 301-311 RouteByCarrier, AccessProfile
  l += "NNNNN";                                      // 312-316 ShipmentFlag to OtherVehicleFlag
  l += Blanks(10);                                   // 317-326 VSXGroup
  l += "N";                                          // 327     Preloaded
  l += Blanks(7);                                    // 328-334 OnTruckTerminalID
  l += Zeros(12);                                    // 335-346 OnTruckFolio, OnTruckBOL
  l += "YN";                                         // 347-348 EnableTopLoading, EnableBottomLoading
  l += Zeros(10);                                    // 349-358 RackOrder
  l += "ON";                                         // 359-360 OrderType, PromptForContract
  l += Zeros(20);                                    // 361-380 ConfiguredVehicle, HostVehicle
  l += "NN";                                         // 381-382 EnableShipmentToPlanned, VRULoading
  l += Blanks(23);                                   // 383-405 VOCLoading to ProductCompatibility
  l += Zeros(10);                                    // 406-415 TransactionRefNumber
  l += Blanks(37);                                   // 416-452 VehicleClass, VehiclePhone, HomeTerminalID
  l += "Y";                                          // 453     Metered
  l += ZeroFilled(v.compartments, 2);                // 454-455 NumberofCompartments
  l += Blanks(268);                                  // 456-723 -
  l += Zeros(12);                                    // 724-735 UnladenWeight, GrossCombinationWeight
  for (int k = 0; k < 5; ++k) {                      // 736-840 compartments 1 to 5, 21 each:
    l += Amount(v.capacities[static_cast<size_t>(k)], 5, "Compart%1Size", k + 1);  //    Compart<k>Size
    l += Zeros(16);                                  //         Compart<k>Weight to Compart<k>ProductGroup
  }
  l += Zeros(7 * 21);                                // 841-987 compartments 6 to 12
  l += Blanks(63);                                   // 988-1050 -
}

const StagingStatements& VehicleStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT VehicleID,TerminalID, CarrierNumber, VehicleNumber, State, ButtonID, CertificateNumber, CertificateDate, CertificateExpDate") +
          QStringLiteral(",InsuranceNumber,InsuranceDate, InsuranceExpiration, IssueTerminal, VehicleType, LastTerminalID, FolioNumber, OrderNumber") +
          QStringLiteral(",SealRequired, OrderType,VehicleAccount , HomeTerminalID, NumberofCompartments") +
          QStringLiteral(",Compart1Size,Compart2Size, Compart3Size, Compart4Size,Compart5Size,ActionType, StatusFlag,UpdateDate") +
          QStringLiteral(" FROM Vehicle"),
      QStringLiteral(" ORDER BY VehicleNumber, VehicleID"),
      QStringLiteral("UPDATE Vehicle SET StatusFlag=1 WHERE VehicleID=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
