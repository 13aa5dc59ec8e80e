// Accounts (a customer's agencies), customers and suppliers into the staging
// tables Account, Customer and Supplier. Each table is listed in column
// order; consecutive columns with the same value share one line.
#include "Vyk6Lib/Entities.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/exp/StagingRow.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;
using rows::Text;
using rows::TextOrEmpty;

namespace {

// The values a party row contributes; defaults give the column list alone.
struct PartyRow {
  QString key, name, code, address, city, phone, contact;
  QVariant since;  // the entry date, when it is one
};

// ---------------------------------------------------------------- Account

PartyRow ReadAccount(Engine& e, const RecordSet& rs) {
  PartyRow r;
  e.p.VkNit = r.key = Text(rs, u"IdClie"_s);
  e.p.VkNombre = r.name = Text(rs, u"Agencia"_s);
  r.code = Text(rs, u"CodAgencia"_s);
  r.address = TextOrEmpty(rs, u"DirAgncia"_s);
  r.city = TextOrEmpty(rs, u"Localidad"_s);
  r.phone = TextOrEmpty(rs, u"TelAgncia"_s);
  r.contact = TextOrEmpty(rs, u"NomCont"_s);
  r.since = rows::Field(rs, u"Fec_Ingreso"_s);
  return r;
}

// Account, 71 columns.
void AccountColumns(const Engine& e, const PartyRow& r, StagingRow& c) {
  const Properties& p = e.p;
  c.Add(u"SupplierNumber", sql::Text(p.VkProvedor, 10));
  c.Add(u"CustomerNumber", sql::Text(r.key, 10));
  c.Add(u"AccountNumber", sql::Text(r.code, 10));
  c.Add(u"AccountType", sql::Text(p.VkTipoEstacion, 0));
  c.Add(u"AccountName", sql::Text(r.name, 50));
  c.Add(u"ShortName", sql::Text(r.name, 10));
  c.Add({u"Name1", u"Name2"}, Literal::kEmpty);
  c.Add(u"Address1", sql::Text(r.address, 50));
  c.Add(u"Address2", Literal::kEmpty);
  c.Add(u"City", sql::Text(r.city, 50));
  c.Add({u"State", u"PostCode"}, Literal::kEmpty);
  c.Add(u"Country", sql::Text(p.VkPais, 2));
  c.Add(u"Phone", sql::Text(r.phone, 20));
  c.Add({u"FaxGroup", u"EmailGroup"}, Literal::kEmpty);
  c.Add(u"ContactName", sql::Text(r.contact, 50));
  c.Add({u"DeliveryIns", u"EquipmentIns"}, Literal::kEmpty);
  c.Add(u"CreditRisk", Literal::kZero);
  c.Add(u"EffectiveDate", sql::DateOrValue(r.since, p.VkFecha));
  c.Add(u"ExpirationDate", sql::DateValue(p.VkFechaVence, false));
  c.Add(u"LockedOut", Literal::kZero);
  c.Add(u"LockoutDate", Literal::kNull);
  c.Add({u"LockoutReason", u"UserDataLine1", u"UserDataLine2", u"UserDataLine3", u"UserDataLine4",
         u"UserDataLine5", u"EmergencyPhone", u"EmergencyContact"},
        Literal::kEmpty);
  c.Add(u"FreightPaid", Literal::kZero);
  c.Add({u"COTMajor", u"COTMinor", u"DestinationSPLCCode", u"PONumber", u"TaxCertificateNumber",
         u"RefinerCode", u"CreditStatus", u"HostPONumber", u"ContractNumber"},
        Literal::kEmpty);
  c.Add(u"AdvanceShipNotice", Literal::kZero);
  c.Add({u"ZoneId", u"RetailSiteNumber"}, Literal::kEmpty);
  c.Add(u"DefaultTransacID", Literal::kZero);
  c.Add({u"CreditID", u"IRSH637", u"FederalIDNumber"}, Literal::kEmpty);
  c.Add(u"CustomerPO", Literal::kOne);
  c.Add(u"POReleaseNumber", u"'B'"_s);
  c.Add({u"NetQuantityBilling", u"SpecialMessage", u"PrintRegDoc", u"IsConsignor"}, Literal::kZero);
  c.Add({u"LastUpdateUser", u"LastUpdateDate", u"DirtyFlag", u"PBLNumber", u"HaulierTextNumber",
         u"DispatchTextNumber", u"VATNumber", u"ISOLanguage", u"VehicleAccountComp",
         u"CompanyRegulatoryNumber"},
        Literal::kEmpty);
  c.Add(u"InheritCustomerProducts", Literal::kOne);
  c.Add(u"ULSDEPAID", Literal::kEmpty);
  c.Add(u"ActionType", sql::Text(p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
  c.Add(u"UpdateDate", sql::NowValue());
}

// ---------------------------------------------------------------- Customer, Supplier

// A customer's place is required; a supplier's may be Null.
PartyRow ReadParty(Engine& e, const RecordSet& rs, bool cityRequired) {
  PartyRow r;
  e.p.VkNit = r.key = Text(rs, u"IdTercero"_s);
  e.p.VkNombre = r.name = Text(rs, u"RazonSocial"_s);
  r.address = TextOrEmpty(rs, u"Direccion"_s);
  r.city = cityRequired ? Text(rs, u"Localidad"_s) : TextOrEmpty(rs, u"Localidad"_s);
  r.phone = TextOrEmpty(rs, u"Telefono"_s);
  r.contact = TextOrEmpty(rs, u"NomRepLeg"_s);
  r.since = rows::Field(rs, u"FecIngreso"_s);
  return r;
}

// Customer, 51 columns.
void CustomerColumns(const Engine& e, const PartyRow& r, StagingRow& c) {
  const Properties& p = e.p;
  c.Add(u"SupplierNumber", sql::Text(p.VkProvedor, 10));
  c.Add(u"CustomerNumber", sql::Text(r.key, 10));
  c.Add(u"CustomerType", u"'C'"_s);
  c.Add(u"CustomerName", sql::Text(r.name, 50));
  c.Add(u"ShortCustomerName", sql::Text(r.name, 10));
  c.Add({u"CustomerNameLine1", u"CustomerNameLine2"}, Literal::kEmpty);
  c.Add(u"AddressLine1", sql::Text(r.address, 50));
  c.Add(u"AddressLine2", Literal::kEmpty);
  c.Add(u"City", sql::Text(r.city, 50));
  c.Add({u"State", u"PostCode"}, Literal::kEmpty);
  c.Add(u"Country", sql::Text(p.VkPais, 2));
  c.Add(u"Phone", sql::Text(r.phone, 20));
  c.Add({u"FaxGroup", u"EmailGroup"}, Literal::kEmpty);
  c.Add(u"ContactName", sql::Text(r.contact, 50));
  c.Add(u"EffectiveDate", sql::DateOrValue(r.since, p.VkFecha));
  c.Add(u"ExpirationDate", sql::DateValue(p.VkFechaVence, false));
  c.Add(u"LockedOut", Literal::kZero);
  c.Add(u"LockoutDate", Literal::kNull);
  c.Add({u"LockoutReason", u"UserDataLine1", u"UserDataLine2", u"UserDataLine3", u"UserDataLine4",
         u"UserDataLine5"},
        Literal::kEmpty);
  c.Add(u"FreightPaid", Literal::kZero);
  c.Add({u"COTMajor", u"COTMinor", u"TaxCertificateNumber", u"RefinerCode", u"CreditStatus",
         u"EmergencyNumber", u"EmergencyContact", u"DestinationSPLCCode"},
        Literal::kEmpty);
  c.Add(u"CreditRisk", Literal::kZero);
  c.Add({u"CreditID", u"IRSH637", u"FederalIdNumber", u"LastUpdateUser", u"LastUpdateDate",
         u"DirtyFlag", u"VATNumber"},
        Literal::kEmpty);
  c.Add(u"ISOLanguage", sql::Text(p.VkIsoLeng, 8));
  c.Add(u"CompanyRegNumber", Literal::kEmpty);
  c.Add(u"InheritSupProducts", Literal::kOne);
  c.Add(u"IsConsignor", Literal::kZero);
  c.Add(u"ActionType", sql::Text(p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
  c.Add(u"UpdateDate", sql::NowValue());
}

// Supplier, 46 columns.
void SupplierColumns(const Engine& e, const PartyRow& r, StagingRow& c) {
  const Properties& p = e.p;
  c.Add(u"SupplierNumber", sql::Text(r.key, 10));
  c.Add(u"SupplierType", sql::Text(p.VkTipoProvee, 0));
  c.Add(u"SupplierName", sql::Text(r.name, 50));
  c.Add(u"ShortSupplierName", sql::Text(r.name, 10));
  c.Add({u"SupplierName1", u"SupplierName2"}, Literal::kEmpty);
  c.Add(u"Address1", sql::Text(r.address, 50));
  c.Add(u"Address2", Literal::kEmpty);
  c.Add(u"City", sql::Text(r.city, 50));
  c.Add({u"State", u"PostCode"}, Literal::kEmpty);
  c.Add(u"Phone", sql::Text(r.phone, 20));
  c.Add(u"Country", sql::Text(p.VkPais, 2));
  c.Add({u"FaxGroup", u"EmailGroup"}, Literal::kEmpty);
  c.Add(u"ContactName", sql::Text(r.contact, 50));
  c.Add(u"EffectiveDate", sql::DateOrValue(r.since, p.VkFecha));
  c.Add(u"ExpirationDate", sql::DateValue(p.VkFechaVence, false));
  c.Add(u"LockedOut", Literal::kZero);
  c.Add(u"LockoutDate", Literal::kNull);
  c.Add({u"LockoutReason", u"UserDataLine1", u"UserDataLine2", u"UserDataLine3", u"UserDataLine4",
         u"UserDataLine5", u"EmergencyPhone", u"EmergencyContact", u"COTMajor", u"COTMinor",
         u"TaxCertificateNumber"},
        Literal::kEmpty);
  c.Add(u"HostValidation", Literal::kZero);
  c.Add({u"ContractNumber", u"IRSH637", u"FederalIdNumber", u"LastUpdateUser", u"LastUpdateDate",
         u"DirtyFlag", u"VATNumber"},
        Literal::kEmpty);
  c.Add(u"ISOLanguage", sql::Text(p.VkIsoLeng, 8));
  c.Add(u"CompanyRegNumber", Literal::kEmpty);
  c.Add({u"InheritTnalProducts", u"ISConsignor"}, Literal::kZero);
  c.Add(u"ActionType", sql::Text(p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
  c.Add(u"UpdateDate", sql::NowValue());
}

using Reader = PartyRow (*)(Engine&, const RecordSet&);
using Columns = void (*)(const Engine&, const PartyRow&, StagingRow&);

bool RunParty(Engine& e, EntityId entity, Reader read, Columns columns, const QString& agCri,
              Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(entity), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;
  StagingRow names;
  columns(e, PartyRow{}, names);
  run.head = names.InsertHead(run.entity.table);
  run.row = [&](Engine& en, const RecordSet& rs, Connection&, StagingRow* values) {
    return BuildValues(en, label, values, [&](StagingRow& c) {
      const PartyRow r = read(en, rs);
      columns(en, r, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

PartyRow ReadCustomer(Engine& e, const RecordSet& rs) { return ReadParty(e, rs, true); }
PartyRow ReadSupplier(Engine& e, const RecordSet& rs) { return ReadParty(e, rs, false); }

}  // namespace

bool ExpAgencias(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Account, ReadAccount, AccountColumns, agCri, agOCnnx, agCetna);
}

bool ExpClientes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Customer, ReadCustomer, CustomerColumns, agCri, agOCnnx, agCetna);
}

bool ExpProveedores(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  return RunParty(e, EntityId::Supplier, ReadSupplier, SupplierColumns, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
