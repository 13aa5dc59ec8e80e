// The Vehicle: its values, its record and its staging statements.
#include "engine/entities/Vehicle.h"

#include <algorithm>
#include <cmath>

#include <QStringList>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"
#include "platform/Failure.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

// The braces fill VehicleColumns by position, so this order must match the struct's fields: plate,
// compartments, carrier, then the five sizes. They are all rows::Column, so the compiler accepts a
// swapped pair and the values land in the wrong fields.
VehicleColumns VehicleStagingColumns(const rows::Columns& c) {
  return {c(QStringLiteral("VehicleNumber")),
          c(QStringLiteral("NumberofCompartments")),
          c(QStringLiteral("CarrierNumber")),
          {c(QStringLiteral("Compart1Size")), c(QStringLiteral("Compart2Size")),
           c(QStringLiteral("Compart3Size")), c(QStringLiteral("Compart4Size")),
           c(QStringLiteral("Compart5Size"))}};
}

// Assigns only what the staging table holds. The header, company and companyName in *v keep
// whatever they held, and the header is the first thing WriteRecord puts, so it has to be set
// elsewhere.
void VehicleFromStaging(const RowCursor& row, const VehicleColumns& at, const EngineSettings&,
                        VehicleValues* v) {
  rows::TextInto(row, at.plate, &v->plate);
  rows::TextInto(row, at.compartments, &v->compartments);
  rows::TextOrEmptyInto(row, at.carrier, &v->carrier);
  // Seven characters is the width WriteRecord gives CarrierNumber: "123456789" becomes "1234567".
  if (v->carrier.size() > 7) v->carrier.truncate(7);
  // Capacities has six entries but the table is read for five sizes, so the bound is 5 and the
  // sixth entry is left untouched.
  for (size_t i = 0; i < 5; ++i) v->capacities[i] = rows::Number(row, at.sizes[i]);
}

// Everything comes from the one row; the connection and the second record set are not used. The
// header is left empty, as no column supplies it.
VehicleValues VehicleFromBusiness(const RecordSet& row, const EngineSettings&, Connection&,
                                  RecordSet&) {
  VehicleValues v;
  v.plate = rows::Text(row, QStringLiteral("IdVehiculo"));
  v.compartments = rows::Text(row, QStringLiteral("Comptmtos"));
  v.capacities = ParseCapacities(rows::TextOrEmpty(row, QStringLiteral("CapComp")));
  v.company = rows::TextOrEmpty(row, QStringLiteral("NitEmpresa"));
  v.companyName = rows::TextOrEmpty(row, QStringLiteral("RazonSocial"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("Codigo"));
  // The test is for blank, not merely empty, so a Codigo of spaces also falls back to the NIT. It
  // runs before the cut below so that either source ends up at 7 characters at most: a blank
  // Codigo with NIT "900123456" gives "9001234".
  if (regional::IsBlank(v.carrier))
    v.carrier = rows::TextOrEmpty(row, QStringLiteral("NitEmpresa"));
  v.carrier = v.carrier.left(7);
  return v;
}

Capacities ParseCapacities(const QString& capacities) {
  // Value-initialised to zeros, which is what compartments without a token, and blank tokens,
  // keep.
  Capacities entries{};
  if (capacities.isEmpty()) return entries;
  QStringView tokens = capacities;
  if (tokens.endsWith(u';')) tokens.chop(1);  // a closing ";" only ends the last token
  // The first tokens, one for each entry; those after them are not read.
  for (qsizetype i = 0, from = 0; i < qsizetype(entries.size()); ++i) {
    const qsizetype end = tokens.indexOf(u';', from);
    // Takes the text from `from` up to the next ";" or to the end. For "8000;;6000" the tokens
    // start at 0, 5 and 6: the second is empty and leaves its entry at 0, so 6000 still belongs to
    // compartment 3. After a last separator `from` may equal the size, which gives an empty token
    // and is still a valid slice.
    const QStringView token = tokens.sliced(from, (end < 0 ? tokens.size() : end) - from);
    if (!regional::IsBlank(token)) {
      const auto value = regional::TextToReal(token);
      // The finite test is needed beside the sign test: a NaN compares false with `< 0` and would
      // otherwise pass as a capacity.
      if (!value || !std::isfinite(*value) || *value < 0)
        throw LibraryFailure(err::kInvalidCall,
                             QStringLiteral("capacidad «%1» del compartimiento %2: no es una "
                                            "capacidad (un número de 0 en adelante)")
                                 .arg(Shown(token))
                                 .arg(i + 1));
      entries[static_cast<size_t>(i)] = *value;
    }
    // No separator was left, so this was the last token; going on would compute `from` from -1 and
    // read the text again from its start.
    if (end < 0) break;
    from = end + 1;
  }
  return entries;
}

// After a staging row VkNit and VkNombre are not cleared; they keep what they held before.
void Publish(const VehicleValues& v, bool business, Properties& p) {
  if (!business) return;  // a staging row names no company
  CopyInto(v.company, &p.VkNit);
  CopyInto(v.companyName, &p.VkNombre);
}

// clang-format off
void WriteRecord(const VehicleValues& v, const EngineSettings& s, Line& l) {
  // The record is positional: each Put follows the one before, so the order and widths below are
  // the format, and the names only label the fields. The widths add up to 1050 with a 50-character
  // header and six-digit dates. Changing one width shifts every later field unless another makes
  // up for it.
  const Properties& p = s.p;
  // Formatted once and used for all twelve date fields that carry the expiry: 2, 5, 2 and 3 in the
  // repeated puts below.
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
  // One text for two fields: "N" for LockedOut, then six zeros for LockoutDate. StagingColumns
  // writes the same state as 0 and NULL.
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
  // Each round writes 5 positions of size and 16 of zeros. With 735 positions before the loop,
  // compartment 1 starts at 736, compartment 2 at 757 and compartment 5 at 820.
  for (int k = 0; k < 5; ++k) {
    l.Put(kSize[k], Amount(v.capacities[static_cast<size_t>(k)], 5, "Compart%1Size", k + 1));
    l.Put(kRest[k], Zeros(16));
  }
  // Positions 841 to 987 are zeros whatever the capacities hold; the filler after them closes the
  // record at 1050.
  l.Put(u"(compartments 6 to 12)", Zeros(7 * 21));
  l.Put(kFiller, Blanks(63));
}

// Built on the first call and shared for the life of the program. The SELECT must name each column
// that VehicleStagingColumns looks up, and VehicleID, the key of the UPDATE. The UPDATE ends at
// "=", so it is complete only once a VehicleID is appended. Ordering by VehicleID after
// VehicleNumber keeps rows with the same plate in a fixed order.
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

// ---------------------------------------------------------------- the export

namespace {

// The number of compartments as the statement carries it: a whole number,
// written unquoted. A Null, blank or other text fails the row here, where
// the destination would otherwise be handed an empty or a quoted value.
// The whole number in *text (read from `column`): an optional sign and 1 to
// 18 digits, blanks around (and, as a pattern's end of text reads, one line
// end after it); written again without its sign "+" and leading zeros.
void WholeNumber(const QString& column, QString* text) {
  // `t` and `digits` are views into *text, so *text may only be assigned at the very end, once
  // neither is needed. On a failure it therefore keeps its old value.
  const QStringView t = regional::TrimmedView(*text);
  QStringView digits = t.endsWith(u'\n') ? t.chopped(1) : t;
  const qsizetype sign = !digits.isEmpty() && (digits[0] == u'+' || digits[0] == u'-') ? 1 : 0;
  // A sign alone fails here, as nothing follows it. Eighteen digits always fit in a qint64, whose
  // maximum has nineteen, so the sum below cannot overflow.
  bool whole = digits.size() > sign && digits.size() - sign <= 18;
  qint64 n = 0;
  // Stops at the first character outside 0 to 9, so "12.5" fails at the point. " +007 " gives "7"
  // and "-0" gives "0"; a negative number such as "-5" is accepted.
  for (qsizetype i = sign; whole && i < digits.size(); ++i) {
    whole = digits[i] >= u'0' && digits[i] <= u'9';
    n = n * 10 + (digits[i].unicode() - u'0');
  }
  if (!whole)
    throw LibraryFailure(err::kTypeMismatch, u"columna %1: «%2» no es un número entero"_s.arg(
                                                 column, flatfile::Shown(t)));
  *text = QString::number(sign == 1 && digits[0] == u'-' ? -n : n);
}

}  // namespace

// Filled by position, like VehicleStagingColumns: the order must stay that of the fields of
// VehicleBusinessColumns.
VehicleBusinessColumns VehicleBusinessColumnsOf(const rows::Columns& c) {
  return {c(u"CapComp"_s), c(u"NitEmpresa"_s), c(u"RazonSocial"_s),
          c(u"Codigo"_s),  c(u"IdVehiculo"_s), c(u"Comptmtos"_s)};
}

void VehicleStagingFromBusiness(const RecordSet& rs, const VehicleBusinessColumns& at,
                                Properties& published, VehicleStagingValues* v) {
  const RecordSetCursor row(rs);
  // v->compartments serves here as a buffer for the CapComp text and gets its real value further
  // down. The parse must come between the two reads; otherwise WholeNumber would be handed a list
  // such as "8000;8000;6000" and fail the row.
  rows::TextOrEmptyInto(row, at.capacities, &v->compartments);
  v->capacities = ParseCapacities(v->compartments);
  // Published after the capacities parse and before the compartment count is checked: a bad
  // capacity leaves the previous owner in place, while a bad count fails with this row's owner
  // already published.
  rows::TextOrEmptyInto(row, at.company, &published.VkNit);
  rows::TextOrEmptyInto(row, at.companyName, &published.VkNombre);
  // The owner's code, else its NIT; a code "0" is kept as it is.
  rows::Utf8TextOrEmptyInto(row, at.code, &v->carrier);
  if (rows::IsBlank(v->carrier)) rows::Utf8TextOrEmptyInto(row, at.company, &v->carrier);
  // Cut after the fallback, so it applies to the code and the NIT alike. The limit is the 10 that
  // StagingColumns gives CarrierNumber, not the 7 of the flat record.
  rows::Truncate(&v->carrier, 10);
  rows::Utf8TextInto(row, at.plate, &v->plate);
  rows::TextInto(row, at.compartments, &v->compartments);
  WholeNumber(at.compartments.name, &v->compartments);
}

// Vehicle, 93 columns.
void StagingColumns(const VehicleStagingValues& v, const EngineSettings& s, StagingRow& c) {
  const Properties& p = s.p;
  // Shared by the twelve expiry columns, the same dates that WriteRecord fills from VkFechaVence.
  const auto expiry = [&] { return sql::DateValue(p.VkFechaVence, false); };
  c.ConstantOf(u"TerminalID", [&] { return sql::Text(p.VkTerminal, 10); });
  c.Text(u"CarrierNumber", v.carrier, 10);
  c.Text(u"VehicleNumber", v.plate, 10);
  c.Now(u"UpdateDate");
  c.Constant({u"State", u"ButtonID", u"TagNumber", u"CertificateNumber"}, Literal::kEmpty);
  c.ConstantOf({u"CertificateDate", u"CertificateExpDate"}, expiry);
  c.Constant(u"InsuranceNumber", Literal::kEmpty);
  c.ConstantOf({u"InsuranceDate", u"InsuranceExpiration", u"HM183Expiration", u"LocalExpiration1",
                u"LocalExpiration2"},
               expiry);
  c.ConstantOf(u"IssueTerminal", [&] { return sql::Text(p.VkTerminal, 10); });
  c.Constant(u"LockedOut", Literal::kZero);
  c.Constant(u"LockoutDate", Literal::kNull);
  c.Constant(u"LockoutReason", Literal::kEmpty);
  // These constants are SQL text, so a character value carries its own quotes.
  c.Constant(u"VehicleType", u"'2'"_s);
  c.Constant(
      {u"GrossVehicleWeight", u"Axles", u"TransactionNumber", u"LastTerminalID", u"FolioNumber"},
      Literal::kQuotedZero);
  c.Constant(u"LastTransactionDate", Literal::kNull);
  c.Constant(u"LastTransactionTime", u"'0000'"_s);
  c.Constant(u"OrderNumber", Literal::kQuotedZero);
  c.Constant(u"SealRequired", Literal::kZero);
  c.ConstantOf({u"TagExpirationDate", u"OverweightExpiration"}, expiry);
  c.Constant(u"OverweightWeight", Literal::kZero);
  c.ConstantOf({u"HM183Expiration2", u"HM183Expiration3", u"HM183Expiration4"}, expiry);
  c.Constant(u"CompatibilityCheck", Literal::kZero);
  c.Constant({u"RouteByCarrier", u"AccessProfile"}, Literal::kEmpty);
  c.Constant(
      {u"ShipmentFlag", u"PlannedFlag", u"ContractFlag", u"EmergencyFlag", u"OtherVehicleFlag"},
      Literal::kZero);
  c.Constant(u"VSXGroup", Literal::kEmpty);
  c.Constant(u"Preloaded", Literal::kZero);
  c.Constant({u"OnTruckTerminalID", u"OnTruckFolio", u"OnTruckBOL"}, Literal::kEmpty);
  c.Constant(u"EnableTopLoading", Literal::kOne);
  c.Constant(u"EnableBottomLoading", Literal::kZero);
  c.Constant(u"RackOrder", Literal::kQuotedZero);
  c.Constant(u"OrderType", u"'O'"_s);
  c.Constant(u"PromptForContract", Literal::kZero);
  c.Constant({u"ConfiguredVehicle", u"HostVehicle"}, Literal::kQuotedZero);
  c.Constant({u"EnableShipmentToPlanned", u"VRULoading"}, Literal::kZero);
  c.Constant({u"VOCLoading", u"PromptLastLoadGas", u"MogasRestrict", u"VehicleAccount",
              u"ProductCompatibility"},
             Literal::kEmpty);
  c.Constant(u"TransactionRefNumber", Literal::kQuotedZero);
  c.Constant({u"VehicleClass", u"VehiclePhone", u"HomeTerminalID"}, Literal::kEmpty);
  c.Constant(u"Metered", Literal::kOne);
  // (An empty row, which gives the column list alone, has no numbev.)
  c.Add(u"NumberofCompartments", v.compartments.isEmpty() ? u"0"_s : v.compartments);
  c.Constant({u"UnladenWeight", u"GrossCombinationWeight"}, Literal::kZero);
  static const char16_t* const kGroups[5][4] = {
      {u"Compart1Size", u"Compart1Weight", u"Compart1HighFlow", u"Compart1ProductGroup"},
      {u"Compart2Size", u"Compart2Weight", u"Compart2HighFlow", u"Compart2ProductGroup"},
      {u"Compart3Size", u"Compart3Weight", u"Compart3HighFlow", u"Compart3ProductGroup"},
      {u"Compart4Size", u"Compart4Weight", u"Compart4HighFlow", u"Compart4ProductGroup"},
      {u"Compart5Size", u"Compart5Weight", u"Compart5HighFlow", u"Compart5ProductGroup"}};
  // Adds four columns a round, 20 of the 93. Only the size comes from the row, and a sixth
  // capacity is not written.
  for (int k = 0; k < 5; ++k) {
    c.Real(kGroups[k][0], v.capacities[static_cast<size_t>(k)]);
    c.Constant({kGroups[k][1], kGroups[k][2]}, Literal::kZero);
    c.Constant(kGroups[k][3], Literal::kQuotedZero);
  }
  c.Text(u"ActionType", p.VkAccion, 0);
  // A new row starts at 0; the UPDATE in VehicleStaging sets it to 1.
  c.Constant(u"StatusFlag", Literal::kZero);
}

}  // namespace vyk6::entities
