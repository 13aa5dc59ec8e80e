// The Supplier: its values, its record and its staging statements.
#include "engine/entities/Supplier.h"

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

SupplierValues SupplierFromStaging(const RecordSet& row, const EngineSettings& s) {
  SupplierValues v;
  v.type = rows::Text(row, QStringLiteral("SupplierType"));
  if (regional::IsBlank(v.type)) v.type = s.p.VkTipoProvee;
  v.number = rows::Text(row, QStringLiteral("SupplierNumber"));
  v.name = rows::Text(row, QStringLiteral("SupplierName"));
  v.address = rows::TextOrEmpty(row, QStringLiteral("Address1"));
  v.city = rows::TextOrEmpty(row, QStringLiteral("City"));
  v.phone = rows::TextOrEmpty(row, QStringLiteral("Phone"));
  v.contact = rows::TextOrEmpty(row, QStringLiteral("ContactName"));
  v.effective = rows::TextOrEmpty(row, QStringLiteral("EffectiveDate"));
  const QVariant expiry = rows::Field(row, QStringLiteral("ExpirationDate"));
  v.expiry = expiry.isNull() ? regional::DateToText(s.p.VkFechaVence) : rows::ToText(expiry);
  return v;
}

SupplierValues SupplierFromBusiness(const RecordSet& row, const EngineSettings& s, Connection&,
                                    RecordSet&) {
  SupplierValues v;
  v.type = s.p.VkTipoProvee;
  ReadBusinessParty(row, s, &v);
  return v;
}

void Publish(const SupplierValues& v, bool, Properties& p) {
  p.VkNit = v.number;
  p.VkNombre = v.name;
}

// clang-format off
void WriteRecord(const SupplierValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  l.Header(v.header);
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
  l.Put(u"LockedOut, LockoutDate", "N000000");
  l.Put(u"LockoutReason to VATNumber", Blanks(331));
  l.Put(u"ISOLanguage", Text(p.VkIsoLeng, 8));
  l.Put(u"CompanyRegNumber and after", Blanks(678));
}

const StagingStatements& SupplierStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT SupplierId, SupplierNumber, SupplierType, SupplierName, ShortSupplierName, Address1, City, Phone, Country, ContactName") +
          QStringLiteral(",EffectiveDate, ExpirationDate,ActionType , StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Supplier"),
      QStringLiteral(" ORDER BY SupplierNumber, SupplierId"),
      QStringLiteral("UPDATE Supplier SET StatusFlag=1 WHERE SupplierId=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
