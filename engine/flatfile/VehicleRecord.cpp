// The Vehicle record: one tank truck with the capacity of each compartment,
// 1050 characters; and the parser of the capacity text.
#include <algorithm>
#include <cmath>

#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"
#include "engine/format/Format.h"
#include "platform/Regional.h"

namespace vyk6::flatfile {

// clang-format off
void ArmaVehiculo(Engine& e, Line& l) {
  const Properties& p = e.p;
  const WorkingFields& w = e.w;
  const Digits expires = Yymmdd(p.VkFechaVence);
  const auto repeated = [&](int times) {
    for (int i = 0; i < times; ++i) l += expires;
  };
  l += p.VkDbsName;                                  //   1- 50 header
  l += NumberOrText(p.VkTerminal, 7);                //  51- 57 TerminalID
  l += NumberOrText(w.RegTransp, 7);                 //  58- 64 CarrierNumber
  l += Text(w.RegPlaca, 10);                         //  65- 74 VehicleNumber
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
  l += ZeroFilled(w.RegNumCompart, 2);               // 454-455 NumberofCompartments
  l += Blanks(268);                                  // 456-723 -
  l += Zeros(12);                                    // 724-735 UnladenWeight, GrossCombinationWeight
  for (int k = 0; k < 5; ++k) {                      // 736-840 compartments 1 to 5, 21 each:
    l += Amount(w.VehCapacidades[k], 5, "Compart%1Size", k + 1);  //    Compart<k>Size
    l += Zeros(16);                                  //         Compart<k>Weight to Compart<k>ProductGroup
  }
  l += Zeros(7 * 21);                                // 841-987 compartments 6 to 12
  l += Blanks(63);                                   // 988-1050 -
}
// clang-format on

void VehCompart(Engine& e, const QString& capacities) {
  auto& entries = e.w.VehCapacidades;
  entries.fill(0);
  if (capacities.isEmpty()) return;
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
}

}  // namespace vyk6::flatfile
