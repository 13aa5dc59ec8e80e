// The Driver record: one truck driver, 853 characters.
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"
#include "platform/Regional.h"

namespace vyk6::flatfile {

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

// clang-format off
void ArmaConductor(Engine& e, Line& l) {
  const Properties& p = e.p;
  const PrivateSettings& o = e.opt;
  const WorkingFields& w = e.w;
  regional::Day licenceDay;
  const Digits licenceExpiry = regional::TextToDay(w.RegVenceLic, &licenceDay)
                                   ? Yymmdd(licenceDay)
                                   : Yymmdd(p.VkFechaVence);
  l += p.VkDbsName;                                        //   1- 50 header
  l += NumberOrText(p.VkTerminal, 7);                      //  51- 57 TerminalID
  l += NumericAlone(p.VkNit, 8);                           //  58- 65 DriverNumber
  l += Text(p.VkNombre, 50);                               //  66-115 DriverName
  CardFields(l, w.RegTarjeta, o.DrvCardSequence);          // 116-132 CardNumber, CardSequence
  l += "01";                                               // 133-134 IssueNumber
  l += ZeroFilled(p.VkTerminal, 7);                        // 135-141 IssueTerminal
  l += OptionSwitch(o.DrvEnviaLicencia, 20, Text(w.RegLicencia, 20));  // 142-161 LicenseNumber
  l += "A0";                                               // 162-163 Status, TruckRequired
  l += OptionChar(o.DrvTrailerRequired, '3');             // 164     TrailerRequired
  l += "N";                                                // 165     PINRequired
  l += "0000";                                             // 166-169 PINCode
  l += "00012359";                                         // 170-177 AccessFrom, AccessTo
  l += "YYYYYYY";                                          // 178-184 AccessDays
  l += ZeroFilled(w.RegTransp, 7);                         // 185-191 CarrierNumber
  l += Zeros(10);                                          // 192-201 DefaultSupplier
  l += Zeros(30);                                          // 202-231 DefaultCustomer, DefaultAccount, DefaultDestination
  l += "YNNN000000";                                       // 232-241 TruckLoad to LockoutDate
  l += Blanks(40);                                         // 242-281 LockoutReason
  Repeat(l, Yymmdd(p.VkFechaVence), 9);                    // 282-335 TrainingExpDate to StateAgencyExpiration
  l += Blanks(10);                                         // 336-345 RackOrder
  l += Yymmdd(w.RegUltCargue);                             // 346-351 LastLoadDate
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
// clang-format on

}  // namespace vyk6::flatfile
