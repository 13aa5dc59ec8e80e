// The Supplier: its values, its record and its staging statements.
#include "engine/entities/Supplier.h"

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

SupplierColumns SupplierStagingColumns(const rows::Columns& c) {
  // Listed in the order of SupplierColumns, type first, and not in the order of the SELECT; the
  // places are looked up by name.
  return {c(QStringLiteral("SupplierType")),  c(QStringLiteral("SupplierNumber")),
          c(QStringLiteral("SupplierName")),  c(QStringLiteral("Address1")),
          c(QStringLiteral("City")),          c(QStringLiteral("Phone")),
          c(QStringLiteral("ContactName")),   c(QStringLiteral("EffectiveDate")),
          c(QStringLiteral("ExpirationDate"))};
}

void SupplierFromStaging(const RowCursor& row, const SupplierColumns& at, const EngineSettings& s,
                         SupplierValues* v) {
  rows::TextInto(row, at.type, &v->type);
  // Done at reading, so that WriteRecord, which takes the type as it finds it, already has the
  // default.
  if (regional::IsBlank(v->type)) v->type = s.p.VkTipoProvee;
  rows::TextInto(row, at.number, &v->number);
  rows::TextInto(row, at.name, &v->name);
  rows::TextOrEmptyInto(row, at.address, &v->address);
  rows::TextOrEmptyInto(row, at.city, &v->city);
  rows::TextOrEmptyInto(row, at.phone, &v->phone);
  rows::TextOrEmptyInto(row, at.contact, &v->contact);
  // Kept as text even when it is no date; EffectiveDate settles that when the record is written.
  rows::TextOrEmptyInto(row, at.effective, &v->effective);
  // Only a Null takes the settings' expiry. Any other text is kept as it stands and goes to
  // YymmddOfText in WriteRecord, which has no fallback to the settings there.
  if (rows::IsNull(row, at.expiry))
    v->expiry = regional::DateToText(s.p.VkFechaVence);
  else
    rows::TextInto(row, at.expiry, &v->expiry);
}

SupplierValues SupplierFromBusiness(const RecordSet& row, const EngineSettings& s, Connection&,
                                    RecordSet&) {
  SupplierValues v;
  v.type = s.p.VkTipoProvee;
  // Fills the shared fields through the PartyValues base and leaves the type set above alone.
  ReadBusinessParty(row, s, &v);
  return v;
}

void Publish(const SupplierValues& v, bool, Properties& p) {
  CopyInto(v.number, &p.VkNit);
  CopyInto(v.name, &p.VkNombre);
}

// clang-format off
void WriteRecord(const SupplierValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  // The calls below run in record order, and their widths alone fix the positions. The header
  // takes 1-50, the number 51-60, the type 61 and the name 62-111; the closing 678 blanks take
  // 874-1551. Changing one width moves every field after it.
  l.Header(v.header);
  // A number such as 123 is filled to 0000000123.
  l.Put(u"SupplierNumber", ZeroFilled(Fitting(v.number, 10, "SupplierNumber"), 10));  // the supplier's own
  l.Put(u"SupplierType", Code(v.type, "SupplierType"));
  l.Put(u"SupplierName", Text(v.name, 50));
  l.Put(u"ShortSupplierName", Text(v.name, 10));
  l.Put(u"SupplierName1, SupplierName2", Blanks(100));
  l.Put(u"Address1", Text(v.address, 50));
  l.Put(u"Address2", Blanks(50));
  l.Put(u"City", Text(v.city, 50));
  l.Put(u"State, PostCode", Blanks(12));
  l.Put(u"Phone", Text(v.phone, 20));  // before the country here
  l.Put(u"Country", Text(p.VkPais, 2));
  l.Put(u"FaxGroup, EmailGroup", Blanks(60));
  l.Put(u"ContactName", Text(v.contact, 50));
  l.Put(u"EffectiveDate", EffectiveDate(v.effective, s));
  l.Put(u"ExpirationDate", YymmddOfText(v.expiry));
  // One character for the flag and six zeros for a date in yymmdd width, seven in all.
  l.Put(u"LockedOut, LockoutDate", "N000000");
  l.Put(u"LockoutReason to VATNumber", Blanks(331));
  l.Put(u"ISOLanguage", Text(p.VkIsoLeng, 8));
  l.Put(u"CompanyRegNumber and after", Blanks(678));
}

const StagingStatements& SupplierStaging() {
  // Built on the first call and kept for the program's life, so callers may hold the reference.
  // The SELECT must name each column that SupplierStagingColumns looks up. Ordering by SupplierId
  // last gives rows with the same SupplierNumber a fixed order. The UPDATE is incomplete until the
  // key value is appended.
  static const StagingStatements sql{
      QStringLiteral("SELECT SupplierId, SupplierNumber, SupplierType, SupplierName, ShortSupplierName, Address1, City, Phone, Country, ContactName") +
          QStringLiteral(",EffectiveDate, ExpirationDate,ActionType , StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Supplier"),
      QStringLiteral(" ORDER BY SupplierNumber, SupplierId"),
      QStringLiteral("UPDATE Supplier SET StatusFlag=1 WHERE SupplierId=")};
  return sql;
}
// clang-format on

// ---------------------------------------------------------------- the export

void SupplierStagingFromBusiness(const RecordSet& row, const PartyBusinessColumns& at,
                                 Properties& published, SupplierStagingValues* v) {
  // The supplier type is not read from the row; StagingColumns takes it from the settings.
  ReadBusinessPartyForStaging(row, at, false, published, v);
}

// Supplier, 46 columns.
void StagingColumns(const SupplierStagingValues& v, const EngineSettings& s, StagingRow& c) {
  const Properties& p = s.p;
  // The number goes in without zero filling, which WriteRecord does when the staged row becomes a
  // record.
  c.Text(u"SupplierNumber", v.number, 10);
  // ConstantOf is for values that come from the settings alone. Whatever varies by row goes
  // through Text or DateOr, the only calls here that read v.
  c.ConstantOf(u"SupplierType", [&] { return sql::Text(p.VkTipoProvee, 0); });
  c.Text(u"SupplierName", v.name, 50);
  c.Text(u"ShortSupplierName", v.name, 10);
  c.Constant({u"SupplierName1", u"SupplierName2"}, Literal::kEmpty);
  c.Text(u"Address1", v.address, 50);
  c.Constant(u"Address2", Literal::kEmpty);
  c.Text(u"City", v.city, 50);
  c.Constant({u"State", u"PostCode"}, Literal::kEmpty);
  c.Text(u"Phone", v.phone, 20);
  c.ConstantOf(u"Country", [&] { return sql::Text(p.VkPais, 2); });
  c.Constant({u"FaxGroup", u"EmailGroup"}, Literal::kEmpty);
  c.Text(u"ContactName", v.contact, 50);
  c.DateOr(u"EffectiveDate", v.since, p.VkFecha);
  c.ConstantOf(u"ExpirationDate", [&] { return sql::DateValue(p.VkFechaVence, false); });
  c.Constant(u"LockedOut", Literal::kZero);
  // Null, since an unlocked supplier has no lockout date; the flat record writes zeros in its
  // place.
  c.Constant(u"LockoutDate", Literal::kNull);
  c.Constant({u"LockoutReason", u"UserDataLine1", u"UserDataLine2", u"UserDataLine3",
              u"UserDataLine4", u"UserDataLine5", u"EmergencyPhone", u"EmergencyContact",
              u"COTMajor", u"COTMinor", u"TaxCertificateNumber"},
             Literal::kEmpty);
  c.Constant(u"HostValidation", Literal::kZero);
  c.Constant({u"ContractNumber", u"IRSH637", u"FederalIdNumber", u"LastUpdateUser",
              u"LastUpdateDate", u"DirtyFlag", u"VATNumber"},
             Literal::kEmpty);
  c.ConstantOf(u"ISOLanguage", [&] { return sql::Text(p.VkIsoLeng, 8); });
  c.Constant(u"CompanyRegNumber", Literal::kEmpty);
  c.Constant({u"InheritTnalProducts", u"ISConsignor"}, Literal::kZero);
  c.ConstantOf(u"ActionType", [&] { return sql::Text(p.VkAccion, 0); });
  // Starts at 0; the UPDATE in SupplierStaging sets it to 1. SupplierId, the key which that
  // statement needs, is not among the columns given here.
  c.Constant(u"StatusFlag", Literal::kZero);
  c.Now(u"UpdateDate");
}

}  // namespace vyk6::entities
