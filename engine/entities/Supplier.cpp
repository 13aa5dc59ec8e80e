// The Supplier: its values, its record and its staging statements.
#include "engine/entities/Supplier.h"

#include "engine/runs/RowValues.h"
#include "platform/Regional.h"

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
  l += v.header;                            //    1-  50 header
  l += ZeroFilled(Fitting(v.number, 10, "SupplierNumber"), 10);  //   51-  60 SupplierNumber (the supplier's own)
  l += Code(v.type, "SupplierType");        //   61      SupplierType
  l += Text(v.name, 50);                    //   62- 111 SupplierName
  l += Text(v.name, 10);                    //  112- 121 ShortSupplierName
  l += Blanks(100);                         //  122- 221 SupplierName1, SupplierName2
  l += Text(v.address, 50);                 //  222- 271 Address1
  l += Blanks(50);                          //  272- 321 Address2
  l += Text(v.city, 50);                    //  322- 371 City
  l += Blanks(12);                          //  372- 383 State, PostCode
  l += Text(v.phone, 20);                   //  384- 403 Phone (before the country here)
  l += Text(p.VkPais, 2);                   //  404- 405 Country
  l += Blanks(60);                          //  406- 465 FaxGroup, EmailGroup
  l += Text(v.contact, 50);                 //  466- 515 ContactName
  l += EffectiveDate(v.effective, s);                 //  516- 521 EffectiveDate
  l += YymmddOfText(v.expiry);              //  522- 527 ExpirationDate
  l += "N000000";                           //  528- 534 LockedOut, LockoutDate
  l += Blanks(331);                         //  535- 865 LockoutReason to VATNumber
  l += Text(p.VkIsoLeng, 8);                //  866- 873 ISOLanguage
  l += Blanks(678);                         //  874-1551 CompanyRegNumber and after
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
