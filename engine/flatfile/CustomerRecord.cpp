// The Customer record: one customer of the supplier VkProvedor, 1551
// characters with a one-character customer type.
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"

namespace vyk6::flatfile {

// clang-format off
void ArmaCliente(Engine& e, Line& l) {
  const Properties& p = e.p;
  WorkingFields& w = e.w;
  l += p.VkDbsName;                         //    1-  50 header
  l += ZeroFilled(p.VkProvedor, 10);        //   51-  60 SupplierNumber
  l += ZeroFilled(Fitting(p.VkNit, 10, "CustomerNumber"), 10);  //   61-  70 CustomerNumber
  l += Code(w.RegTipo, "CustomerType");     //   71      CustomerType
  l += Text(p.VkNombre, 50);                //   72- 121 CustomerName
  l += Text(p.VkNombre, 10);                //  122- 131 ShortCustomerName
  l += Blanks(100);                         //  132- 231 CustomerNameLine1, CustomerNameLine2
  l += Text(w.RegDireccion, 50);            //  232- 281 AddressLine1
  l += Blanks(50);                          //  282- 331 AddressLine2
  l += Text(w.RegCiudad, 50);               //  332- 381 City
  l += Blanks(12);                          //  382- 393 State, PostCode
  l += Text(p.VkPais, 2);                   //  394- 395 Country
  l += Text(w.RegTelefono, 20);             //  396- 415 Phone
  l += Blanks(60);                          //  416- 475 FaxGroup, EmailGroup
  l += Text(w.RegContacto, 50);             //  476- 525 ContactName
  l += EffectiveDate(e);                    //  526- 531 EffectiveDate
  l += YymmddOfText(w.RegFechaFin);         //  532- 537 ExpirationDate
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
// clang-format on

}  // namespace vyk6::flatfile
