// The Account record: one delivery point (agency) of a customer, 1550
// characters with a one-character account type.
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"

namespace vyk6::flatfile {

// clang-format off
void ArmaAgencia(Engine& e, Line& l) {
  const Properties& p = e.p;
  WorkingFields& w = e.w;
  l += p.VkDbsName;                         //    1-  50 header
  l += ZeroFilled(p.VkProvedor, 10);        //   51-  60 SupplierNumber
  l += ZeroFilled(Fitting(p.VkNit, 10, "CustomerNumber"), 10);    //   61-  70 CustomerNumber
  l += ZeroFilled(Fitting(w.RegCuenta, 10, "AccountNumber"), 10);  //   71-  80 AccountNumber
  l += Code(w.RegTipoCuenta, "AccountType");  //   81      AccountType
  l += Text(p.VkNombre, 50);                //   82- 131 AccountName
  l += Text(p.VkNombre, 10);                //  132- 141 ShortName
  l += Blanks(100);                         //  142- 241 Name1, Name2
  l += Text(w.RegDireccion, 50);            //  242- 291 Address1
  l += Blanks(50);                          //  292- 341 Address2
  l += Text(w.RegCiudad, 50);               //  342- 391 City
  l += Blanks(12);                          //  392- 403 State, PostCode
  l += Text(p.VkPais, 2);                   //  404- 405 Country
  l += Text(w.RegTelefono, 20);             //  406- 425 Phone
  l += Blanks(60);                          //  426- 485 FaxGroup, EmailGroup
  l += Text(w.RegContacto, 50);             //  486- 535 ContactName
  l += Blanks(80);                          //  536- 615 DeliveryIns, EquipmentIns
  l += "N";                                 //  616      CreditRisk
  l += EffectiveDate(e);                    //  617- 622 EffectiveDate
  l += YymmddOfText(w.RegFechaFin);         //  623- 628 ExpirationDate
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
// clang-format on

}  // namespace vyk6::flatfile
