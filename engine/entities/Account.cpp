// The Account: its values, its record and its staging statements.
#include "engine/entities/Account.h"

#include "engine/runs/RowValues.h"
#include "platform/Regional.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

AccountValues AccountFromStaging(const RecordSet& row, const EngineSettings& s) {
  AccountValues v;
  v.type = rows::TextOrEmpty(row, QStringLiteral("AccountType"));
  v.number = rows::Text(row, QStringLiteral("CustomerNumber"));
  v.name = rows::Text(row, QStringLiteral("AccountName"));
  v.account = rows::Text(row, QStringLiteral("AccountNumber"));
  v.address = rows::TextOrEmpty(row, QStringLiteral("Address1"));
  v.city = rows::TextOrEmpty(row, QStringLiteral("City"));
  v.phone = rows::TextOrEmpty(row, QStringLiteral("Phone"));
  v.contact = rows::TextOrEmpty(row, QStringLiteral("ContactName"));
  v.effective = rows::TextOrEmpty(row, QStringLiteral("EffectiveDate"));
  v.expiry = rows::TextOrEmpty(row, QStringLiteral("ExpirationDate"));
  if (regional::IsBlank(v.expiry) || !regional::IsDateText(v.expiry))
    v.expiry = regional::DateToText(s.p.VkFechaVence);
  return v;
}

AccountValues AccountFromBusiness(const RecordSet& row, const EngineSettings& s, Connection&,
                                  RecordSet&) {
  AccountValues v;
  v.type = s.p.VkTipoEstacion;
  v.number = rows::Text(row, QStringLiteral("IdClie"));
  v.name = rows::Text(row, QStringLiteral("Agencia"));
  v.account = rows::Text(row, QStringLiteral("CodAgencia"));
  v.address = rows::TextOrEmpty(row, QStringLiteral("DirAgncia"));
  v.city = rows::TextOrEmpty(row, QStringLiteral("Localidad"));
  v.phone = rows::TextOrEmpty(row, QStringLiteral("TelAgncia"));
  v.contact = rows::TextOrEmpty(row, QStringLiteral("NomCont"));
  v.effective = rows::TextOrEmpty(row, QStringLiteral("Fec_Ingreso"));
  v.expiry = regional::DateToText(s.p.VkFechaVence);
  return v;
}

void Publish(const AccountValues& v, bool, Properties& p) {
  p.VkNit = v.number;
  p.VkNombre = v.name;
}

// clang-format off
void WriteRecord(const AccountValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  l += v.header;                            //    1-  50 header
  l += ZeroFilled(p.VkProvedor, 10);        //   51-  60 SupplierNumber
  l += ZeroFilled(Fitting(v.number, 10, "CustomerNumber"), 10);    //   61-  70 CustomerNumber
  l += ZeroFilled(Fitting(v.account, 10, "AccountNumber"), 10);  //   71-  80 AccountNumber
  l += Code(v.type, "AccountType");         //   81      AccountType
  l += Text(v.name, 50);                    //   82- 131 AccountName
  l += Text(v.name, 10);                    //  132- 141 ShortName
  l += Blanks(100);                         //  142- 241 Name1, Name2
  l += Text(v.address, 50);                 //  242- 291 Address1
  l += Blanks(50);                          //  292- 341 Address2
  l += Text(v.city, 50);                    //  342- 391 City
  l += Blanks(12);                          //  392- 403 State, PostCode
  l += Text(p.VkPais, 2);                   //  404- 405 Country
  l += Text(v.phone, 20);                   //  406- 425 Phone
  l += Blanks(60);                          //  426- 485 FaxGroup, EmailGroup
  l += Text(v.contact, 50);                 //  486- 535 ContactName
  l += Blanks(80);                          //  536- 615 DeliveryIns, EquipmentIns
  l += "N";                                 //  616      CreditRisk
  l += EffectiveDate(v.effective, s);                 //  617- 622 EffectiveDate
  l += YymmddOfText(v.expiry);              //  623- 628 ExpirationDate
  l += "N000000";                           //  629- 635 LockedOut, LockoutDate
  l += Blanks(210);                         //  636- 845 LockoutReason to EmergencyContact
  l += "N";                                 //  846      FreightPaid
  l += Blanks(102);                         //  847- 948 COTMajor to ContractNumber
  l += "N";                                 //  949      AdvanceShipNotice
  l += Blanks(59);                          //  950-1008 ZoneId to FederalIDNumber
  l += "YBNNNN";                            // 1009-1014 CustomerPO to IsConsignor
  l += Blanks(208);                         // 1015-1222 LastUpdateUser to CompanyRegulatoryNumber
  l += "Y";                                 // 1223      InheritCustomerProducts
  l += Blanks(327);                         // 1224-1550 -
}

const StagingStatements& AccountStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT AccountId,SupplierNumber, CustomerNumber, AccountNumber, AccountType, AccountName, ShortName") +
          QStringLiteral(",Address1, City, Country, Phone, ContactName,EffectiveDate, ExpirationDate,ActionType , StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Account"),
      QStringLiteral(" ORDER BY AccountNumber, AccountId"),
      QStringLiteral("UPDATE Account SET StatusFlag=1 WHERE AccountId=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
