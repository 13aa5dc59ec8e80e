// The Vehicle: its values, its record and its staging statements.
#include "engine/entities/Vehicle.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/flatfile/RowValues.h"
#include "platform/Failure.h"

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
  // Compartments 1 to 5, 21 positions each.
  static constexpr const char16_t* kSize[] = {u"Compart1Size", u"Compart2Size", u"Compart3Size",
                                              u"Compart4Size", u"Compart5Size"};
  static constexpr const char16_t* kRest[] = {
      u"Compart1Weight to Compart1ProductGroup", u"Compart2Weight to Compart2ProductGroup",
      u"Compart3Weight to Compart3ProductGroup", u"Compart4Weight to Compart4ProductGroup",
      u"Compart5Weight to Compart5ProductGroup"};
  l.Header(v.header);
  l.Put(u"TerminalID", NumberOrText(p.VkTerminal, 7));
  l.Put(u"CarrierNumber", NumberOrText(v.carrier, 7));
  l.Put(u"VehicleNumber", Text(v.plate, 10));
  l.Put(u"State to CertificateNumber", Blanks(34));
  l.PutRepeated(u"CertificateDate, CertificateExpDate", 2, expires);
  l.Put(u"InsuranceNumber", Blanks(10));
  l.PutRepeated(u"InsuranceDate to LocalExpiration2", 5, expires);
  l.Put(u"IssueTerminal", ZeroFilled(p.VkTerminal, 7));
  l.Put(u"LockedOut, LockoutDate", "N000000");
  l.Put(u"LockoutReason", Blanks(40));
  l.Put(u"VehicleType", "2");
  l.Put(u"GrossVehicleWeight to OrderNumber", Zeros(47));
  l.Put(u"SealRequired", "N");
  l.PutRepeated(u"TagExpirationDate, OverweightExpiration", 2, expires);
  l.Put(u"OverweightWeight", Zeros(6));
  l.PutRepeated(u"HM183Expiration2 to HM183Expiration4", 3, expires);
  l.Put(u"CompatibilityCheck", "N");
  l.Put(u"RouteByCarrier, AccessProfile", Blanks(11));
  l.Put(u"ShipmentFlag to OtherVehicleFlag", "NNNNN");
  l.Put(u"VSXGroup", Blanks(10));
  l.Put(u"Preloaded", "N");
  l.Put(u"OnTruckTerminalID", Blanks(7));
  l.Put(u"OnTruckFolio, OnTruckBOL", Zeros(12));
  l.Put(u"EnableTopLoading, EnableBottomLoading", "YN");
  l.Put(u"RackOrder", Zeros(10));
  l.Put(u"OrderType, PromptForContract", "ON");
  l.Put(u"ConfiguredVehicle, HostVehicle", Zeros(20));
  l.Put(u"EnableShipmentToPlanned, VRULoading", "NN");
  l.Put(u"VOCLoading to ProductCompatibility", Blanks(23));
  l.Put(u"TransactionRefNumber", Zeros(10));
  l.Put(u"VehicleClass, VehiclePhone, HomeTerminalID", Blanks(37));
  l.Put(u"Metered", "Y");
  l.Put(u"NumberofCompartments", ZeroFilled(v.compartments, 2));
  l.Put(kFiller, Blanks(268));
  l.Put(u"UnladenWeight, GrossCombinationWeight", Zeros(12));
  for (int k = 0; k < 5; ++k) {
    l.Put(kSize[k], Amount(v.capacities[static_cast<size_t>(k)], 5, "Compart%1Size", k + 1));
    l.Put(kRest[k], Zeros(16));
  }
  l.Put(u"(compartments 6 to 12)", Zeros(7 * 21));
  l.Put(kFiller, Blanks(63));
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
