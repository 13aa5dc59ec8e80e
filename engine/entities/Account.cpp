// The Account: its values, its record and its staging statements.
#include "engine/entities/Account.h"

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

AccountColumns AccountStagingColumns(const rows::Columns& c) {
  return {c(QStringLiteral("AccountType")),   c(QStringLiteral("CustomerNumber")),
          c(QStringLiteral("AccountName")),   c(QStringLiteral("AccountNumber")),
          c(QStringLiteral("Address1")),      c(QStringLiteral("City")),
          c(QStringLiteral("Phone")),         c(QStringLiteral("ContactName")),
          c(QStringLiteral("EffectiveDate")), c(QStringLiteral("ExpirationDate"))};
}

void AccountFromStaging(const RowCursor& row, const AccountColumns& at, const EngineSettings& s,
                        AccountValues* v) {
  rows::TextOrEmptyInto(row, at.type, &v->type);
  rows::TextInto(row, at.number, &v->number);
  rows::TextInto(row, at.name, &v->name);
  rows::TextInto(row, at.account, &v->account);
  rows::TextOrEmptyInto(row, at.address, &v->address);
  rows::TextOrEmptyInto(row, at.city, &v->city);
  rows::TextOrEmptyInto(row, at.phone, &v->phone);
  rows::TextOrEmptyInto(row, at.contact, &v->contact);
  rows::TextOrEmptyInto(row, at.effective, &v->effective);
  rows::TextOrEmptyInto(row, at.expiry, &v->expiry);
  if (regional::IsBlank(v->expiry) || !regional::IsDateText(v->expiry))
    v->expiry = regional::DateToText(s.p.VkFechaVence);
}

// The row alone supplies the agency's data, so the connection and the second record set stay
// unnamed and no further query is run.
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
  CopyInto(v.number, &p.VkNit);
  CopyInto(v.name, &p.VkNombre);
}

// clang-format off
void WriteRecord(const AccountValues& v, const EngineSettings& s, Line& l) {
  // The order of the calls is the layout of the record. A field that changes its width must be
  // made good in the filler at the end, or the record no longer has its 1550 characters. Flags are
  // written as Y and N where StagingColumns stores 1 and 0, so a changed default has to be changed
  // in both.
  const Properties& p = s.p;
  l.Header(v.header);
  l.Put(u"SupplierNumber", ZeroFilled(p.VkProvedor, 10));
  // Both numbers of the row pass through Fitting with the limit of 10 and their column name before
  // they are filled; the supplier number comes from the settings and is filled directly.
  l.Put(u"CustomerNumber", ZeroFilled(Fitting(v.number, 10, "CustomerNumber"), 10));
  l.Put(u"AccountNumber", ZeroFilled(Fitting(v.account, 10, "AccountNumber"), 10));
  l.Put(u"AccountType", Code(v.type, "AccountType"));
  l.Put(u"AccountName", Text(v.name, 50));
  // No short name is read from either source, so it is taken from the same name as AccountName, at
  // width 10.
  l.Put(u"ShortName", Text(v.name, 10));
  l.Put(u"Name1, Name2", Blanks(100));
  l.Put(u"Address1", Text(v.address, 50));
  l.Put(u"Address2", Blanks(50));
  l.Put(u"City", Text(v.city, 50));
  l.Put(u"State, PostCode", Blanks(12));
  l.Put(u"Country", Text(p.VkPais, 2));
  l.Put(u"Phone", Text(v.phone, 20));
  l.Put(u"FaxGroup, EmailGroup", Blanks(60));
  l.Put(u"ContactName", Text(v.contact, 50));
  l.Put(u"DeliveryIns, EquipmentIns", Blanks(80));
  l.Put(u"CreditRisk", "N");
  l.Put(u"EffectiveDate", EffectiveDate(v.effective, s));
  l.Put(u"ExpirationDate", YymmddOfText(v.expiry));
  // One character for the flag and six zeros for the date: not locked, so no date.
  l.Put(u"LockedOut, LockoutDate", "N000000");
  l.Put(u"LockoutReason to EmergencyContact", Blanks(210));
  l.Put(u"FreightPaid", "N");
  l.Put(u"COTMajor to ContractNumber", Blanks(102));
  l.Put(u"AdvanceShipNotice", "N");
  l.Put(u"ZoneId to FederalIDNumber", Blanks(59));
  // One character for each of the six fields: CustomerPO is Y, POReleaseNumber is B and the other
  // four are N. StagingColumns gives the same fields 1, 'B' and zeros.
  l.Put(u"CustomerPO, POReleaseNumber, NetQuantityBilling, SpecialMessage, PrintRegDoc, IsConsignor", "YBNNNN");
  l.Put(u"LastUpdateUser to CompanyRegulatoryNumber", Blanks(208));
  l.Put(u"InheritCustomerProducts", "Y");
  l.Put(kFiller, Blanks(327));
}

const StagingStatements& AccountStaging() {
  // Built once, on the first call, and shared by all later ones. The SELECT stops before any
  // WHERE, leaving room for a criterion ahead of the ORDER BY, and the UPDATE ends at the equals
  // sign, so it is complete only with an AccountId added. A column that AccountFromStaging reads
  // must be in this SELECT. Ordering by AccountId as well gives rows with the same AccountNumber a
  // fixed order.
  static const StagingStatements sql{
      QStringLiteral("SELECT AccountId,SupplierNumber, CustomerNumber, AccountNumber, AccountType, AccountName, ShortName") +
          QStringLiteral(",Address1, City, Country, Phone, ContactName,EffectiveDate, ExpirationDate,ActionType , StatusFlag, UpdateDate") +
          QStringLiteral(" FROM Account"),
      QStringLiteral(" ORDER BY AccountNumber, AccountId"),
      QStringLiteral("UPDATE Account SET StatusFlag=1 WHERE AccountId=")};
  return sql;
}
// clang-format on

// ---------------------------------------------------------------- the export

AccountBusinessColumns AccountBusinessColumnsOf(const rows::Columns& c) {
  return {c(QStringLiteral("IdClie")),     c(QStringLiteral("Agencia")),
          c(QStringLiteral("CodAgencia")), c(QStringLiteral("DirAgncia")),
          c(QStringLiteral("Localidad")),  c(QStringLiteral("TelAgncia")),
          c(QStringLiteral("NomCont")),    c(QStringLiteral("Fec_Ingreso"))};
}

void AccountStagingFromBusiness(const RecordSet& rs, const AccountBusinessColumns& at,
                                Properties& published, AccountStagingValues* v) {
  const RecordSetCursor row(rs);
  rows::Utf8TextInto(row, at.number, &v->number);
  rows::TextInto(v->number, &published.VkNit);
  rows::Utf8TextInto(row, at.name, &v->name);
  rows::TextInto(v->name, &published.VkNombre);
  rows::Utf8TextInto(row, at.account, &v->account);
  rows::Utf8TextOrEmptyInto(row, at.address, &v->address);
  rows::Utf8TextOrEmptyInto(row, at.city, &v->city);
  rows::Utf8TextOrEmptyInto(row, at.phone, &v->phone);
  rows::Utf8TextOrEmptyInto(row, at.contact, &v->contact);
  staging::ReadSourceDate(row, at.since, &v->since);
}

// Account, 71 columns.
void StagingColumns(const AccountStagingValues& v, const EngineSettings& s, StagingRow& c) {
  const Properties& p = s.p;
  c.ConstantOf(u"SupplierNumber", [&] { return sql::Text(p.VkProvedor, 10); });
  c.Text(u"CustomerNumber", v.number, 10);
  c.Text(u"AccountNumber", v.account, 10);
  c.ConstantOf(u"AccountType", [&] { return sql::Text(p.VkTipoEstacion, 0); });
  c.Text(u"AccountName", v.name, 50);
  c.Text(u"ShortName", v.name, 10);
  c.Constant({u"Name1", u"Name2"}, Literal::kEmpty);
  c.Text(u"Address1", v.address, 50);
  c.Constant(u"Address2", Literal::kEmpty);
  c.Text(u"City", v.city, 50);
  c.Constant({u"State", u"PostCode"}, Literal::kEmpty);
  c.ConstantOf(u"Country", [&] { return sql::Text(p.VkPais, 2); });
  c.Text(u"Phone", v.phone, 20);
  c.Constant({u"FaxGroup", u"EmailGroup"}, Literal::kEmpty);
  c.Text(u"ContactName", v.contact, 50);
  c.Constant({u"DeliveryIns", u"EquipmentIns"}, Literal::kEmpty);
  c.Constant(u"CreditRisk", Literal::kZero);
  c.DateOr(u"EffectiveDate", v.since, p.VkFecha);
  c.ConstantOf(u"ExpirationDate", [&] { return sql::DateValue(p.VkFechaVence, false); });
  c.Constant(u"LockedOut", Literal::kZero);
  c.Constant(u"LockoutDate", Literal::kNull);
  c.Constant({u"LockoutReason", u"UserDataLine1", u"UserDataLine2", u"UserDataLine3",
              u"UserDataLine4", u"UserDataLine5", u"EmergencyPhone", u"EmergencyContact"},
             Literal::kEmpty);
  c.Constant(u"FreightPaid", Literal::kZero);
  c.Constant(
      {u"COTMajor", u"COTMinor", u"DestinationSPLCCode", u"PONumber", u"TaxCertificateNumber",
       u"RefinerCode", u"CreditStatus", u"HostPONumber", u"ContractNumber"},
      Literal::kEmpty);
  c.Constant(u"AdvanceShipNotice", Literal::kZero);
  c.Constant({u"ZoneId", u"RetailSiteNumber"}, Literal::kEmpty);
  c.Constant(u"DefaultTransacID", Literal::kZero);
  c.Constant({u"CreditID", u"IRSH637", u"FederalIDNumber"}, Literal::kEmpty);
  c.Constant(u"CustomerPO", Literal::kOne);
  c.Constant(u"POReleaseNumber", u"'B'"_s);
  c.Constant({u"NetQuantityBilling", u"SpecialMessage", u"PrintRegDoc", u"IsConsignor"},
             Literal::kZero);
  c.Constant({u"LastUpdateUser", u"LastUpdateDate", u"DirtyFlag", u"PBLNumber",
              u"HaulierTextNumber", u"DispatchTextNumber", u"VATNumber", u"ISOLanguage",
              u"VehicleAccountComp", u"CompanyRegulatoryNumber"},
             Literal::kEmpty);
  c.Constant(u"InheritCustomerProducts", Literal::kOne);
  c.Constant(u"ULSDEPAID", Literal::kEmpty);
  c.ConstantOf(u"ActionType", [&] { return sql::Text(p.VkAccion, 0); });
  c.Constant(u"StatusFlag", Literal::kZero);
  c.Now(u"UpdateDate");
}

}  // namespace vyk6::entities
