// The Driver: its values, its record and its staging statements.
#include "engine/entities/Driver.h"

#include "engine/runs/RowValues.h"
#include "engine/source/SourceQueries.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

DriverValues DriverFromStaging(const RecordSet& row, const EngineSettings&) {
  DriverValues v;
  v.number = rows::Text(row, QStringLiteral("DriverNumber"));
  v.name = rows::Text(row, QStringLiteral("DriverName"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("CarrierNumber"));
  v.card = rows::TextOrEmpty(row, QStringLiteral("CardNumber"));
  v.licence = rows::TextOrEmpty(row, QStringLiteral("LicenseNumber"));
  v.licenceExpiry = rows::TextOrEmpty(row, QStringLiteral("LicenseExpiration"));
  // The last load date, or the row's change date when there is none; a row
  // without either fails like any other Null.
  v.lastLoad = rows::Field(row, QStringLiteral("LastLoadDate")).isNull()
                   ? rows::Date(row, QStringLiteral("UpdateDate"))
                   : rows::Date(row, QStringLiteral("LastLoadDate"));
  v.carrier = regional::IsBlankOrZero(v.carrier) ? QStringLiteral("0000003") : v.carrier.left(7);
  if (v.card.size() > 8) v.card = v.card.right(8);
  return v;
}

DriverValues DriverFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                RecordSet& lookup) {
  DriverValues v;
  v.number = rows::Text(row, QStringLiteral("IdTercero"));
  v.name = rows::Text(row, QStringLiteral("RazonSocial"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("NitEmpTrans"));
  v.card = rows::TextOrEmpty(row, QStringLiteral("NumTarjeta"));
  v.licence = rows::TextOrEmpty(row, QStringLiteral("Licencia"));
  v.licenceExpiry = rows::TextOrEmpty(row, QStringLiteral("VigLicencia"));
  v.lastLoad = s.p.VkFecha.addDays(-1);
  v.carrier = source::DriverCarrier(v.carrier, source, lookup);
  if (v.card.size() > 8) v.card = v.card.right(8);
  return v;
}

namespace {

using regional::IsBlank;

// CardNumber and CardSequence (positions 116-132). A numeric card number is
// written in both; otherwise zeros, then the sequence setting itself. A blank
// DrvCardSequence leaves CardSequence blank.
void CardFields(Line& l, const QString& card, const QString& cardSequence) {
  const bool numeric = !IsBlank(card) && regional::IsNumericText(card);
  l += numeric ? Field(ZeroFilled(card, 8)) : Zeros(8);
  l += OptionSwitch(cardSequence, 9, ZeroFilled(numeric ? card : cardSequence, 9));
}

template <typename Kind>
void Repeat(Line& l, const Kind& piece, int times) {
  for (int i = 0; i < times; ++i) l += piece;
}

}  // namespace

void Publish(const DriverValues& v, bool, Properties& p) {
  p.VkNit = v.number;
  p.VkNombre = v.name;
}

// clang-format off
void WriteRecord(const DriverValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  const PrivateSettings& o = s.opt;
  regional::Day licenceDay;
  const Digits licenceExpiry = regional::TextToDay(v.licenceExpiry, &licenceDay)
                                   ? Yymmdd(licenceDay)
                                   : Yymmdd(p.VkFechaVence);
  l += v.header;                                           //   1- 50 header
  l += NumberOrText(p.VkTerminal, 7);                      //  51- 57 TerminalID
  l += NumericAlone(v.number, 8);                          //  58- 65 DriverNumber
  l += Text(v.name, 50);                                   //  66-115 DriverName
  CardFields(l, v.card, o.DrvCardSequence);          // 116-132 CardNumber, CardSequence
  l += "01";                                               // 133-134 IssueNumber
  l += ZeroFilled(p.VkTerminal, 7);                        // 135-141 IssueTerminal
  l += OptionSwitch(o.DrvEnviaLicencia, 20, Text(v.licence, 20));  // 142-161 LicenseNumber
  l += "A0";                                               // 162-163 Status, TruckRequired
  l += OptionChar(o.DrvTrailerRequired, '3');             // 164     TrailerRequired
  l += "N";                                                // 165     PINRequired
  l += "0000";                                             // 166-169 PINCode
  l += "00012359";                                         // 170-177 AccessFrom, AccessTo
  l += "YYYYYYY";                                          // 178-184 AccessDays
  l += ZeroFilled(v.carrier, 7);                           // 185-191 CarrierNumber
  l += Zeros(10);                                          // 192-201 DefaultSupplier
  l += Zeros(30);                                          // 202-231 DefaultCustomer, DefaultAccount, DefaultDestination
  l += "YNNN000000";                                       // 232-241 TruckLoad to LockoutDate
  l += Blanks(40);                                         // 242-281 LockoutReason
  Repeat(l, Yymmdd(p.VkFechaVence), 9);                    // 282-335 TrainingExpDate to StateAgencyExpiration
  l += Blanks(10);                                         // 336-345 RackOrder
  l += Yymmdd(v.lastLoad);                                 // 346-351 LastLoadDate
  l += "0000";                                             // 352-355 LastLoadTime
  l += OptionChar(o.DrvLanguage, 'S');                    // 356     Language
  l += licenceExpiry;                                      // 357-362 LicenseExpiration
  l += " NN";                                              // 363-365 DriverType, DisableLoadConfirmation, DisableOrderRetained
  l += Blanks(10);                                         // 366-375 AccessProfile
  l += "NNNN";                                             // 376-379 EmergencyFlag to EnableShipment
  l += Blanks(28);                                         // 380-407 TimesDriverOverfilled
  for (int i = 0; i < 5; ++i) l += Blanks(1), l += Zeros(4);          // 408-432 SourceA1 to OutputSeqNumberA5
  l += Zeros(50);                                          // 433-482 LoadDateA1 to LoadTimeA5
  l += Zeros(16);                                          // 483-498 TransactionSeqA1 to TransactionSeqA4
  for (int i = 0; i < 5; ++i) l += Blanks(7), l += Zeros(12);          // 499-593 TerminalIDA1 to InvoiceNumberA5
  l += "N000000";                                          // 594-600 HostLockedOut, HostLockoutDate
  l += Blanks(253);                                        // 601-853 -
}

const StagingStatements& DriverStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT DriverId,TerminalID, DriverNumber, DriverName, CardNumber, CardSequence, IssueNumber, IssueTerminal") +
          QStringLiteral(",LicenseNumber, Status, TruckRequired,TrailerRequired, CarrierNumber, DefaultSupplier, DefaultCustomer") +
          QStringLiteral(",DefaultAccount, CertificationExpDate, LastLoadDate, LastLoadTime, [Language]") +
          QStringLiteral(",LicenseExpiration , DriverType, ActionType, UpdateDate, StatusFlag") +
          QStringLiteral(" FROM Driver"),
      QStringLiteral(" ORDER BY  DriverNumber, DriverId"),
      QStringLiteral("UPDATE Driver SET StatusFlag=1 WHERE DriverId=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
