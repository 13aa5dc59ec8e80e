// The Driver: its values, its record and its staging statements.
#include "engine/entities/Driver.h"

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/flatfile/RowValues.h"
#include "engine/source/SourceQueries.h"
#include "engine/staging/StagingRow.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

// The braces fill DriverColumns by position, so the order here must match the order of its fields;
// swapping two names would compile and read the wrong column. Each name is also in the select list
// of DriverStaging and has to stay there.
DriverColumns DriverStagingColumns(const rows::Columns& c) {
  return {c(QStringLiteral("DriverNumber")),  c(QStringLiteral("DriverName")),
          c(QStringLiteral("CarrierNumber")), c(QStringLiteral("CardNumber")),
          c(QStringLiteral("LicenseNumber")), c(QStringLiteral("LicenseExpiration")),
          c(QStringLiteral("LastLoadDate")),  c(QStringLiteral("UpdateDate"))};
}

// Fills the same DriverValues row after row, overwriting what the row before left. It does not
// touch header, which WriteRecord puts first in the record, so that has to be set elsewhere. The
// settings are not used.
void DriverFromStaging(const RowCursor& row, const DriverColumns& at, const EngineSettings&,
                       DriverValues* v) {
  // Number and name must be present: a Null there fails. The four texts after them accept Null and
  // become empty, which the steps below and WriteRecord then handle.
  rows::TextInto(row, at.number, &v->number);
  rows::TextInto(row, at.name, &v->name);
  rows::TextOrEmptyInto(row, at.carrier, &v->carrier);
  rows::TextOrEmptyInto(row, at.card, &v->card);
  rows::TextOrEmptyInto(row, at.licence, &v->licence);
  rows::TextOrEmptyInto(row, at.licenceExpiry, &v->licenceExpiry);
  // The last load date, or the row's change date when there is none; a row
  // without either fails like any other Null.
  v->lastLoad =
      rows::IsNull(row, at.lastLoad) ? rows::Date(row, at.updated) : rows::Date(row, at.lastLoad);
  // A blank or zero carrier gets a fixed number. A longer one keeps its first 7 characters, the
  // width of CarrierNumber in the record: "123456789" becomes "1234567".
  if (regional::IsBlankOrZero(v->carrier))
    v->carrier = QStringLiteral("0000003");
  else if (v->carrier.size() > 7)
    v->carrier.truncate(7);
  // The card loses its front, not its end, unlike the carrier: of "1234567890" the first two
  // characters go and "34567890" stays. Eight is the width of CardNumber in the record.
  if (v->card.size() > 8) v->card.remove(0, v->card.size() - 8);
}

// Builds the same values as DriverFromStaging, but straight from a business row, so WriteRecord
// and Publish need not know which source was read. The last parameter is unnamed because a driver
// needs no second record set, where an order reads its movements into one.
DriverValues DriverFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                RecordSet&) {
  DriverValues v;
  v.number = rows::Text(row, QStringLiteral("IdTercero"));
  v.name = rows::Text(row, QStringLiteral("RazonSocial"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("NitEmpTrans"));
  v.card = rows::TextOrEmpty(row, QStringLiteral("NumTarjeta"));
  v.licence = rows::TextOrEmpty(row, QStringLiteral("Licencia"));
  v.licenceExpiry = rows::TextOrEmpty(row, QStringLiteral("VigLicencia"));
  // No last load is read from the business row, so the day before VkFecha stands in: for 1 March
  // 2023 that is 28 February 2023.
  v.lastLoad = s.p.VkFecha.addDays(-1);
  // The carrier read above is only the input of this lookup, which may use the connection; its
  // result replaces the text, so the two steps cannot be swapped.
  v.carrier = source::DriverCarrier(v.carrier, source);
  if (v.card.size() > 8) v.card = v.card.right(8);
  return v;
}

namespace {

using regional::IsBlank;

// CardNumber and CardSequence. A numeric card number is written in both;
// otherwise zeros, then the sequence setting itself. A blank
// DrvCardSequence leaves CardSequence blank.
void CardFields(Line& l, const QString& card, const QString& cardSequence) {
  // The blank test keeps an empty card out of the numeric case whatever IsNumericText says of
  // empty text. Card "1234" gives "00001234" as CardNumber and "000001234" as CardSequence when
  // that field is switched on; card "AB12" gives eight zeros and the filled setting.
  const bool numeric = !IsBlank(card) && regional::IsNumericText(card);
  l.Put(u"CardNumber", numeric ? Field(ZeroFilled(card, 8)) : Field(Zeros(8)));
  l.Put(u"CardSequence",
        OptionSwitch(cardSequence, 9, ZeroFilled(numeric ? card : cardSequence, 9)));
}

}  // namespace

// The bool is ignored, since both kinds of row leave number and name in the same fields.
void Publish(const DriverValues& v, bool, Properties& p) {
  CopyInto(v.number, &p.VkNit);
  CopyInto(v.name, &p.VkNombre);
}

// clang-format off
void WriteRecord(const DriverValues& v, const EngineSettings& s, Line& l) {
  // The Put calls follow the record's layout, so their order and widths are part of the format.
  // One call may cover several neighbouring fields: "A0" is Status A and TruckRequired 0.
  const Properties& p = s.p;
  const PrivateSettings& o = s.opt;
  regional::Day licenceDay;
  // The expiry is kept as text until here. TextToDay fills licenceDay, which is used only if the
  // text could be read as a day; otherwise the general expiry date VkFechaVence is written.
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
  // Four flags of one character, then a lockout date of six zeros: ten characters for five fields.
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
  // Five blocks of one blank and four zeros, 25 characters in all.
  l.PutRepeated(u"SourceA1 to OutputSeqNumberA5", 5, Blanks(1), Zeros(4));
  // Five pairs of a six-digit date and a four-digit time, 10 characters each, make the 50 zeros.
  l.Put(u"LoadDateA1 to LoadTimeA5", Zeros(50));
  l.Put(u"TransactionSeqA1 to TransactionSeqA4", Zeros(16));
  // Each of the five blocks has 7 blanks for the terminal and 12 zeros shared by folio month,
  // folio number and invoice number: 19 characters, 95 in all.
  l.PutRepeated(u"TerminalIDA1 to InvoiceNumberA5", 5, Blanks(7), Zeros(12));
  l.Put(u"HostLockedOut, HostLockoutDate", "N000000");
  l.Put(kFiller, Blanks(253));
}

// Built at the first call and kept for the whole run, so the reference stays valid. The select and
// its ordering are separate, which leaves room for a condition between them, and the update ends
// at "DriverId=" and needs a key appended. DriverId in the ordering settles rows with the same
// DriverNumber.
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

// ---------------------------------------------------------------- the export

namespace {

// The card number: its last 8 characters, "0" when blank.
QString StagingCardNumber(const QString& numTarjeta) {
  QString card = numTarjeta.size() > 8 ? numTarjeta.right(8) : numTarjeta;
  // Tested after the cut, so a long text whose last 8 characters are spaces also gives "0".
  return regional::IsBlank(card) ? u"0"_s : card;
}

}  // namespace

// Filled by position as well: number, name, carrier, card, licence, licence expiry.
DriverBusinessColumns DriverBusinessColumnsOf(const rows::Columns& c) {
  return {c(u"IdTercero"_s),  c(u"RazonSocial"_s), c(u"NitEmpTrans"_s),
          c(u"NumTarjeta"_s), c(u"Licencia"_s),    c(u"VigLicencia"_s)};
}

// Number and name are published as soon as each is read, so when a later step fails, VkNit and
// VkNombre already tell which driver it was. The values are reused between rows, and each field
// read here is replaced.
void DriverStagingFromBusiness(const RecordSet& rs, const DriverBusinessColumns& at,
                               Connection& source, Properties& published, DriverStagingValues* v) {
  const RecordSetCursor row(rs);
  rows::Utf8TextInto(row, at.number, &v->number);
  rows::TextInto(v->number, &published.VkNit);
  rows::Utf8TextInto(row, at.name, &v->name);
  rows::TextInto(v->name, &published.VkNombre);
  rows::TextOrEmptyInto(row, at.carrier, &v->carrier);
  v->carrier = source::DriverCarrier(v->carrier, source);
  rows::TextOrEmptyInto(row, at.card, &v->card);
  v->card = StagingCardNumber(v->card);
  rows::Utf8TextOrEmptyInto(row, at.licence, &v->licence);
  staging::ReadSourceDate(row, at.licenceExpiry, &v->licenceExpiry);
}

// Driver, 104 columns.
void StagingColumns(const DriverStagingValues& v, const EngineSettings& s, StagingRow& c) {
  // Columns given with Constant or ConstantOf depend on literals and settings alone; those that
  // differ by driver go through Text or DateOr. Literals are SQL text and carry their own quotes,
  // as in '01'.
  const Properties& p = s.p;
  c.ConstantOf(u"TerminalID", [&] { return sql::Text(p.VkTerminal, 10); });
  c.Text(u"DriverNumber", v.number, 10);
  c.Text(u"DriverName", v.name, 50);
  c.Text(u"CardNumber", v.card, 10);
  // Number and sequence get the same card, "0" for a driver without one. DriverFromStaging reads
  // back only CardNumber.
  c.Text(u"CardSequence", v.card, 10);
  c.Constant(u"IssueNumber", u"'01'"_s);
  c.ConstantOf(u"IssueTerminal", [&] { return sql::Text(p.VkTerminal, 10); });
  c.Text(u"LicenseNumber", v.licence, 20);
  c.Constant(u"Status", u"'A'"_s);
  c.Constant(u"TruckRequired", Literal::kQuotedZero);
  c.Constant(u"TrailerRequired", u"'3'"_s);
  c.Constant(u"PINRequired", u"'N'"_s);
  c.Constant(u"PINCode", Literal::kQuotedZero);
  c.Constant(u"AccessFrom", u"'0001'"_s);
  c.Constant(u"AccessTo", u"'2359'"_s);
  c.Constant(u"AccessDays", u"'YYYYYYY'"_s);
  // Up to ten characters are allowed here; DriverFromStaging later keeps the first 7 for the
  // record.
  c.Text(u"CarrierNumber", v.carrier, 10);
  c.Constant(u"DefaultSupplier", Literal::kEmpty);
  c.Constant({u"DefaultCustomer", u"DefaultAccount", u"DefaultDestination"}, Literal::kQuotedZero);
  c.Constant(u"TruckLoad", Literal::kOne);
  c.Constant({u"RackControl", u"MeterProving", u"LockedOut"}, Literal::kZero);
  c.Constant(u"LockoutDate", Literal::kNull);
  c.Constant(u"LockoutReason", Literal::kEmpty);
  c.ConstantOf({u"TrainingExpDate", u"LocalCertExpiration1", u"LocalCertExpiration2",
                u"OnDutyHoursExpiration", u"CertificationExpDate", u"MedicalExamExpiration",
                u"RoadTestExpiration", u"DrivingReviewExpiration", u"StateAgencyExpiration"},
               [&] { return sql::DateValue(p.VkFechaVence, false); });
  c.Constant(u"RackOrder", Literal::kEmpty);
  c.ConstantOf(u"LastLoadDate", [&] { return sql::DateValue(p.VkFechaVence.addDays(-1), false); });
  c.Constant(u"LastLoadTime", Literal::kNull);
  c.Constant(u"[Language]", u"'S'"_s);
  // The driver's own expiry, or VkFechaVence when the row has none, the same fallback as in
  // WriteRecord.
  c.DateOr(u"LicenseExpiration", v.licenceExpiry, p.VkFechaVence);
  c.Constant(u"DriverType", Literal::kQuotedZero);
  c.Constant({u"DisableLoadConfirmation", u"DisableOrderRetained"}, Literal::kZero);
  c.Constant(u"AccessProfile", Literal::kEmpty);
  c.Constant({u"EmergencyFlag", u"OtherVehicleFlag", u"PromptForContract", u"EnableShipment"},
             Literal::kZero);
  c.Constant({u"TimesDriverOverfilled", u"SourceA1"}, Literal::kEmpty);
  c.Constant(u"OutputSeqNumberA1", Literal::kQuotedZero);
  c.Constant(u"SourceA2", Literal::kEmpty);
  c.Constant(u"OutputSeqNumberA2", Literal::kQuotedZero);
  c.Constant(u"SourceA3", Literal::kEmpty);
  c.Constant(u"OutputSeqNumberA3", Literal::kQuotedZero);
  c.Constant(u"SourceA4", Literal::kEmpty);
  c.Constant(u"OutputSeqNumberA4", Literal::kQuotedZero);
  c.Constant(u"SourceA5", Literal::kEmpty);
  c.Constant(u"OutputSeqNumberA5", Literal::kQuotedZero);
  c.Constant(u"LoadDateA1", Literal::kNull);
  c.Constant(u"LoadTimeA1", Literal::kQuotedZero);
  c.Constant(u"LoadDateA2", Literal::kNull);
  c.Constant(u"LoadTimeA2", Literal::kQuotedZero);
  c.Constant(u"LoadDateA3", Literal::kNull);
  c.Constant(u"LoadTimeA3", Literal::kQuotedZero);
  c.Constant(u"LoadDateA4", Literal::kNull);
  c.Constant(u"LoadTimeA4", Literal::kQuotedZero);
  c.Constant(u"LoadDateA5", Literal::kNull);
  c.Constant({u"LoadTimeA5", u"TransactionSeqA1", u"TransactionSeqA2", u"TransactionSeqA3",
              u"TransactionSeqA4"},
             Literal::kQuotedZero);
  c.Constant(u"TerminalIDA1", Literal::kEmpty);
  c.Constant({u"FolioMonthA1", u"FolioNumberA1", u"InvoiceNumberA1"}, Literal::kQuotedZero);
  c.Constant(u"TerminalIDA2", Literal::kEmpty);
  c.Constant({u"FolioMonthA2", u"FolioNumberA2", u"InvoiceNumberA2"}, Literal::kQuotedZero);
  c.Constant(u"TerminalIDA3", Literal::kEmpty);
  c.Constant({u"FolioMonthA3", u"FolioNumberA3", u"InvoiceNumberA3"}, Literal::kQuotedZero);
  c.Constant(u"TerminalIDA4", Literal::kEmpty);
  c.Constant({u"FolioMonthA4", u"FolioNumberA4", u"InvoiceNumberA4"}, Literal::kQuotedZero);
  c.Constant(u"TerminalIDA5", Literal::kEmpty);
  c.Constant({u"FolioMonthA5", u"FolioNumberA5", u"InvoiceNumberA5"}, Literal::kQuotedZero);
  c.Constant(u"HostLockedOut", Literal::kZero);
  c.Constant(u"HostLockoutDate", Literal::kNull);
  c.Constant(
      {u"HostLockoutReason", u"RouteByCarrier", u"LastUpdateUser", u"LastUpdateDate", u"DirtyFlag"},
      Literal::kEmpty);
  c.ConstantOf(u"ActionType", [&] { return sql::Text(p.VkAccion, 0); });
  // New rows start at 0; the update in DriverStaging sets the flag to 1.
  c.Constant(u"StatusFlag", Literal::kZero);
  // DriverFromStaging takes this date as the last load when LastLoadDate is Null, so it has to be
  // filled.
  c.Now(u"UpdateDate");
}

}  // namespace vyk6::entities
