// The Driver: its values, its record and its staging statements.
#include "engine/entities/Driver.h"

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/flatfile/RowValues.h"
#include "engine/source/SourceQueries.h"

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

// CardNumber and CardSequence. A numeric card number is written in both;
// otherwise zeros, then the sequence setting itself. A blank
// DrvCardSequence leaves CardSequence blank.
void CardFields(Line& l, const QString& card, const QString& cardSequence) {
  const bool numeric = !IsBlank(card) && regional::IsNumericText(card);
  l.Put(u"CardNumber", numeric ? Field(ZeroFilled(card, 8)) : Field(Zeros(8)));
  l.Put(u"CardSequence",
        OptionSwitch(cardSequence, 9, ZeroFilled(numeric ? card : cardSequence, 9)));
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
  l.Header(v.header);
  l.Put(u"TerminalID", NumberOrText(p.VkTerminal, 7));
  l.Put(u"DriverNumber", NumericAlone(v.number, 8));
  l.Put(u"DriverName", Text(v.name, 50));
  CardFields(l, v.card, o.DrvCardSequence);
  l.Put(u"IssueNumber", "01");
  l.Put(u"IssueTerminal", ZeroFilled(p.VkTerminal, 7));
  l.Put(u"LicenseNumber", OptionSwitch(o.DrvEnviaLicencia, 20, Text(v.licence, 20)));
  l.Put(u"Status, TruckRequired", "A0");
  l.Put(u"TrailerRequired", OptionChar(o.DrvTrailerRequired, '3'));
  l.Put(u"PINRequired", "N");
  l.Put(u"PINCode", "0000");
  l.Put(u"AccessFrom, AccessTo", "00012359");
  l.Put(u"AccessDays", "YYYYYYY");
  l.Put(u"CarrierNumber", ZeroFilled(v.carrier, 7));
  l.Put(u"DefaultSupplier", Zeros(10));
  l.Put(u"DefaultCustomer, DefaultAccount, DefaultDestination", Zeros(30));
  l.Put(u"TruckLoad, RackControl, MeterProving, LockedOut, LockoutDate", "YNNN000000");
  l.Put(u"LockoutReason", Blanks(40));
  l.PutRepeated(u"TrainingExpDate to StateAgencyExpiration", 9, Yymmdd(p.VkFechaVence));
  l.Put(u"RackOrder", Blanks(10));
  l.Put(u"LastLoadDate", Yymmdd(v.lastLoad));
  l.Put(u"LastLoadTime", "0000");
  l.Put(u"Language", OptionChar(o.DrvLanguage, 'S'));
  l.Put(u"LicenseExpiration", licenceExpiry);
  l.Put(u"DriverType, DisableLoadConfirmation, DisableOrderRetained", " NN");
  l.Put(u"AccessProfile", Blanks(10));
  l.Put(u"EmergencyFlag, OtherVehicleFlag, PromptForContract, EnableShipment", "NNNN");
  l.Put(u"TimesDriverOverfilled", Blanks(28));
  l.PutRepeated(u"SourceA1 to OutputSeqNumberA5", 5, Blanks(1), Zeros(4));
  l.Put(u"LoadDateA1 to LoadTimeA5", Zeros(50));
  l.Put(u"TransactionSeqA1 to TransactionSeqA4", Zeros(16));
  l.PutRepeated(u"TerminalIDA1 to InvoiceNumberA5", 5, Blanks(7), Zeros(12));
  l.Put(u"HostLockedOut, HostLockoutDate", "N000000");
  l.Put(kFiller, Blanks(253));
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
