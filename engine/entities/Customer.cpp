// The Customer: its values, its record and its staging statements.
#include "engine/entities/Customer.h"

#include "engine/runs/RowValues.h"
#include "platform/Regional.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

CustomerValues CustomerFromStaging(const RecordSet& row, const EngineSettings& s) {
  CustomerValues v;
  v.type = rows::TextOrEmpty(row, QStringLiteral("CustomerType"));
  v.number = rows::Text(row, QStringLiteral("CustomerNumber"));
  v.name = rows::Text(row, QStringLiteral("CustomerName"));
  v.address = rows::TextOrEmpty(row, QStringLiteral("AddressLine1"));
  v.city = rows::TextOrEmpty(row, QStringLiteral("City"));
  v.phone = rows::TextOrEmpty(row, QStringLiteral("Phone"));
  v.contact = rows::TextOrEmpty(row, QStringLiteral("ContactName"));
  v.effective = rows::TextOrEmpty(row, QStringLiteral("EffectiveDate"));
  const QVariant expiry = rows::Field(row, QStringLiteral("ExpirationDate"));
  v.expiry = expiry.isNull() ? regional::DateToText(s.p.VkFechaVence) : rows::ToText(expiry);
  return v;
}

CustomerValues CustomerFromBusiness(const RecordSet& row, const EngineSettings& s, Connection&,
                                    RecordSet&) {
  CustomerValues v;
  v.type = QStringLiteral("C");
  ReadBusinessParty(row, s, &v);
  return v;
}

void Publish(const CustomerValues& v, bool, Properties& p) {
  p.VkNit = v.number;
  p.VkNombre = v.name;
}

// clang-format off
void WriteRecord(const CustomerValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  l += v.header;                            //    1-  50 header
  l += ZeroFilled(p.VkProvedor, 10);        //   51-  60 SupplierNumber
  l += ZeroFilled(Fitting(v.number, 10, "CustomerNumber"), 10);  //   61-  70 CustomerNumber
  l += Code(v.type, "CustomerType");        //   71      CustomerType
  l += Text(v.name, 50);                    //   72- 121 CustomerName
  l += Text(v.name, 10);                    //  122- 131 ShortCustomerName
  l += Blanks(100);                         //  132- 231 CustomerNameLine1, CustomerNameLine2
  l += Text(v.address, 50);                 //  232- 281 AddressLine1
  l += Blanks(50);                          //  282- 331 AddressLine2
  l += Text(v.city, 50);                    //  332- 381 City
  l += Blanks(12);                          //  382- 393 State, PostCode
  l += Text(p.VkPais, 2);                   //  394- 395 Country
  l += Text(v.phone, 20);                   //  396- 415 Phone
  l += Blanks(60);                          //  416- 475 FaxGroup, EmailGroup
  l += Text(v.contact, 50);                 //  476- 525 ContactName
  l += EffectiveDate(v.effective, s);                 //  526- 531 EffectiveDate
  l += YymmddOfText(v.expiry);              //  532- 537 ExpirationDate
  l += "N000000";                           //  538- 544 LockedOut, LockoutDate
  l += Blanks(140);                         //  545- 684 LockoutReason to UserDataLine5
  l += "N";                                 //  685      FreightPaid
  l += Blanks(112);                         //  686- 797 COTMajor to DestinationSPLCCode
  l += "N";                                 //  798      CreditRisk
  l += Blanks(94);                          //  799- 892 CreditID to VATNumber
  l += Text(p.VkIsoLeng, 8);                //  893- 900 ISOLanguage
  l += Blanks(30);                          //  901- 930 CompanyRegNumber
  l += "Y ";                                //  931- 932 InheritSupProducts, IsConsignor
  l += Blanks(619);                         //  933-1551 -
}

const StagingStatements& CustomerStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT CustomerId, SupplierNumber, CustomerNumber, CustomerType, CustomerName, ShortCustomerName, AddressLine1") +
          QStringLiteral(",City,Country,Phone,ContactName,EffectiveDate,ExpirationDate, ActionType, StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Customer"),
      QStringLiteral(" ORDER BY CustomerNumber, CustomerId"),
      QStringLiteral("UPDATE Customer SET StatusFlag=1 WHERE CustomerId=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
