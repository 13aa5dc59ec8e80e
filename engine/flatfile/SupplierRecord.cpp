// The Supplier record: one supplier whose product is loaded at the terminal,
// 1551 characters with a one-character supplier type.
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"

namespace vyk6::flatfile {

// clang-format off
void ArmaProveedor(Engine& e, Line& l) {
  const Properties& p = e.p;
  WorkingFields& w = e.w;
  l += p.VkDbsName;                         //    1-  50 header
  l += ZeroFilled(Fitting(p.VkNit, 10, "SupplierNumber"), 10);  //   51-  60 SupplierNumber (the supplier's own)
  l += Code(w.RegTipo, "SupplierType");     //   61      SupplierType
  l += Text(p.VkNombre, 50);                //   62- 111 SupplierName
  l += Text(p.VkNombre, 10);                //  112- 121 ShortSupplierName
  l += Blanks(100);                         //  122- 221 SupplierName1, SupplierName2
  l += Text(w.RegDireccion, 50);            //  222- 271 Address1
  l += Blanks(50);                          //  272- 321 Address2
  l += Text(w.RegCiudad, 50);               //  322- 371 City
  l += Blanks(12);                          //  372- 383 State, PostCode
  l += Text(w.RegTelefono, 20);             //  384- 403 Phone (before the country here)
  l += Text(p.VkPais, 2);                   //  404- 405 Country
  l += Blanks(60);                          //  406- 465 FaxGroup, EmailGroup
  l += Text(w.RegContacto, 50);             //  466- 515 ContactName
  l += EffectiveDate(e);                    //  516- 521 EffectiveDate
  l += YymmddOfText(w.RegFechaFin);         //  522- 527 ExpirationDate
  l += "N000000";                           //  528- 534 LockedOut, LockoutDate
  l += Blanks(331);                         //  535- 865 LockoutReason to VATNumber
  l += Text(p.VkIsoLeng, 8);                //  866- 873 ISOLanguage
  l += Blanks(678);                         //  874-1551 CompanyRegNumber and after
}
// clang-format on

}  // namespace vyk6::flatfile
