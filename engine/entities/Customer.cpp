// The Customer: its values, its record and its staging statements.
#include "engine/entities/Customer.h"

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

// The lookups are listed in the member order of CustomerColumns. The members all have one type, so
// two lines exchanged here would still compile and put, say, the city into the phone.
CustomerColumns CustomerStagingColumns(const rows::Columns& c) {
  return {c(QStringLiteral("CustomerType")),  c(QStringLiteral("CustomerNumber")),
          c(QStringLiteral("CustomerName")),  c(QStringLiteral("AddressLine1")),
          c(QStringLiteral("City")),          c(QStringLiteral("Phone")),
          c(QStringLiteral("ContactName")),   c(QStringLiteral("EffectiveDate")),
          c(QStringLiteral("ExpirationDate"))};
}

// `v` comes back with the row before still in it, so each member read here is assigned on every
// path, and a new member needs the same. The header is left as it stands.
void CustomerFromStaging(const RowCursor& row, const CustomerColumns& at, const EngineSettings& s,
                         CustomerValues* v) {
  rows::TextOrEmptyInto(row, at.type, &v->type);
  rows::TextInto(row, at.number, &v->number);
  rows::TextInto(row, at.name, &v->name);
  rows::TextOrEmptyInto(row, at.address, &v->address);
  rows::TextOrEmptyInto(row, at.city, &v->city);
  rows::TextOrEmptyInto(row, at.phone, &v->phone);
  rows::TextOrEmptyInto(row, at.contact, &v->contact);
  rows::TextOrEmptyInto(row, at.effective, &v->effective);
  // The settings' expiry replaces a Null only. An ExpirationDate that is empty text but not Null
  // keeps its own text and goes on to WriteRecord like that.
  if (rows::IsNull(row, at.expiry))
    v->expiry = regional::DateToText(s.p.VkFechaVence);
  else
    rows::TextInto(row, at.expiry, &v->expiry);
}

// The connection and the second record set go unused, since one row of Terceros holds the whole
// customer. The parameters match those of DeliveryFromBusiness, which needs both for the
// movements.
CustomerValues CustomerFromBusiness(const RecordSet& row, const EngineSettings& s, Connection&,
                                    RecordSet&) {
  CustomerValues v;
  v.type = QStringLiteral("C");
  ReadBusinessParty(row, s, &v);
  return v;
}

// The flag is ignored: a business row and a staging row publish the same two values.
void Publish(const CustomerValues& v, bool, Properties& p) {
  CopyInto(v.number, &p.VkNit);
  CopyInto(v.name, &p.VkNombre);
}

// clang-format off
void WriteRecord(const CustomerValues& v, const EngineSettings& s, Line& l) {
  // The record has no separators, so a field's place is the sum of the widths before it, and a
  // changed width moves everything after it. With six characters for each date, the widths after
  // the header come to 1501 of the 1551.
  const Properties& p = s.p;
  l.Header(v.header);
  l.Put(u"SupplierNumber", ZeroFilled(p.VkProvedor, 10));
  l.Put(u"CustomerNumber", ZeroFilled(Fitting(v.number, 10, "CustomerNumber"), 10));
  l.Put(u"CustomerType", Code(v.type, "CustomerType"));
  l.Put(u"CustomerName", Text(v.name, 50));
  l.Put(u"ShortCustomerName", Text(v.name, 10));
  l.Put(u"CustomerNameLine1, CustomerNameLine2", Blanks(100));
  l.Put(u"AddressLine1", Text(v.address, 50));
  l.Put(u"AddressLine2", Blanks(50));
  l.Put(u"City", Text(v.city, 50));
  l.Put(u"State, PostCode", Blanks(12));
  l.Put(u"Country", Text(p.VkPais, 2));
  l.Put(u"Phone", Text(v.phone, 20));
  l.Put(u"FaxGroup, EmailGroup", Blanks(60));
  l.Put(u"ContactName", Text(v.contact, 50));
  l.Put(u"EffectiveDate", EffectiveDate(v.effective, s));
  l.Put(u"ExpirationDate", YymmddOfText(v.expiry));
  // One text for two fields: "N" for LockedOut, then six zeros for LockoutDate.
  l.Put(u"LockedOut, LockoutDate", "N000000");
  l.Put(u"LockoutReason to UserDataLine5", Blanks(140));
  l.Put(u"FreightPaid", "N");
  l.Put(u"COTMajor to DestinationSPLCCode", Blanks(112));
  l.Put(u"CreditRisk", "N");
  l.Put(u"CreditID to VATNumber", Blanks(94));
  l.Put(u"ISOLanguage", Text(p.VkIsoLeng, 8));
  l.Put(u"CompanyRegNumber", Blanks(30));
  l.Put(u"InheritSupProducts, IsConsignor", "Y ");
  l.Put(kFiller, Blanks(619));
}

// The select and the ORDER BY are separate texts, which leaves room for a condition between them.
// The update ends at "CustomerId=" and is complete only once a row's id follows it. CustomerId as
// the second sort key gives customers with the same number a fixed order.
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

// ---------------------------------------------------------------- the export

void CustomerStagingFromBusiness(const RecordSet& row, const PartyBusinessColumns& at,
                                 Properties& published, CustomerStagingValues* v) {
  // The `true` makes the customer's place required.
  ReadBusinessPartyForStaging(row, at, true, published, v);
}

// Customer, 51 columns.
void StagingColumns(const CustomerStagingValues& v, const EngineSettings& s, StagingRow& c) {
  // The calls follow the column order, and each list of names counts once per name, which gives
  // the 51 columns. What varies from customer to customer comes from `v`; the Constant and
  // ConstantOf columns take nothing from it.
  const Properties& p = s.p;
  c.ConstantOf(u"SupplierNumber", [&] { return sql::Text(p.VkProvedor, 10); });
  c.Text(u"CustomerNumber", v.number, 10);
  // The quotes belong to the value, as this is SQL text. It is the same type that
  // CustomerFromBusiness sets as "C".
  c.Constant(u"CustomerType", u"'C'"_s);
  c.Text(u"CustomerName", v.name, 50);
  c.Text(u"ShortCustomerName", v.name, 10);
  c.Constant({u"CustomerNameLine1", u"CustomerNameLine2"}, Literal::kEmpty);
  c.Text(u"AddressLine1", v.address, 50);
  c.Constant(u"AddressLine2", Literal::kEmpty);
  c.Text(u"City", v.city, 50);
  c.Constant({u"State", u"PostCode"}, Literal::kEmpty);
  c.ConstantOf(u"Country", [&] { return sql::Text(p.VkPais, 2); });
  c.Text(u"Phone", v.phone, 20);
  c.Constant({u"FaxGroup", u"EmailGroup"}, Literal::kEmpty);
  c.Text(u"ContactName", v.contact, 50);
  c.DateOr(u"EffectiveDate", v.since, p.VkFecha);
  c.ConstantOf(u"ExpirationDate", [&] { return sql::DateValue(p.VkFechaVence, false); });
  c.Constant(u"LockedOut", Literal::kZero);
  c.Constant(u"LockoutDate", Literal::kNull);
  c.Constant({u"LockoutReason", u"UserDataLine1", u"UserDataLine2", u"UserDataLine3",
              u"UserDataLine4", u"UserDataLine5"},
             Literal::kEmpty);
  c.Constant(u"FreightPaid", Literal::kZero);
  c.Constant({u"COTMajor", u"COTMinor", u"TaxCertificateNumber", u"RefinerCode", u"CreditStatus",
              u"EmergencyNumber", u"EmergencyContact", u"DestinationSPLCCode"},
             Literal::kEmpty);
  c.Constant(u"CreditRisk", Literal::kZero);
  c.Constant({u"CreditID", u"IRSH637", u"FederalIdNumber", u"LastUpdateUser", u"LastUpdateDate",
              u"DirtyFlag", u"VATNumber"},
             Literal::kEmpty);
  c.ConstantOf(u"ISOLanguage", [&] { return sql::Text(p.VkIsoLeng, 8); });
  c.Constant(u"CompanyRegNumber", Literal::kEmpty);
  c.Constant(u"InheritSupProducts", Literal::kOne);
  c.Constant(u"IsConsignor", Literal::kZero);
  c.ConstantOf(u"ActionType", [&] { return sql::Text(p.VkAccion, 0); });
  // A new row starts at 0; the update in CustomerStaging turns it to 1.
  c.Constant(u"StatusFlag", Literal::kZero);
  c.Now(u"UpdateDate");
}

}  // namespace vyk6::entities
