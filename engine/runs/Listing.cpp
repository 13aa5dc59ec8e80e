// The listing query of each staging table.
#include "Vyk6Lib/Listing.h"

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Request.h"
#include "engine/connection/Dialect.h"

namespace vyk6::listing {

namespace {

// Builds the SELECT that lists one staging table, and the caption that goes with it. Each table
// has a fixed column list and sorts by its first column, its key. RequestOf turns checked input
// into a Request, from which Query adds conditions on state, update dates and action, joined by
// AND, while Caption names only the table and the state.
struct Listed {
  QString select;
  QString orderBy;
};

const Listed& Of(EntityId entity) {
  // Indexed by EntityId.
  // clang-format off
  static const Listed lists[] = {
      {QStringLiteral("SELECT AccountId,ActionType,AccountNumber,AccountName,ShortName,Address1,City,Country,Phone,ContactName") +
           QStringLiteral(",SupplierNumber,CustomerNumber,EffectiveDate, ExpirationDate,AccountType,StatusFlag, UpdateDate"),
       QStringLiteral(" ORDER BY AccountId")},
      {QStringLiteral("SELECT CarrierId,ActionType,CarrierNumber,CarrierName,Address , City, Phone,TerminalID,AccessFromTime") +
           QStringLiteral(",AccessToTime, AccessDays, EntryType, CarrierType, StatusFlag, UpdateDate"),
       QStringLiteral(" ORDER BY CarrierId")},
      {QStringLiteral("SELECT CustomerId,ActionType,CustomerNumber, CustomerName, ShortCustomerName, AddressLine1") +
           QStringLiteral(",City,Country,Phone,ContactName,EffectiveDate,ExpirationDate,SupplierNumber, CustomerType, StatusFlag, UpdateDate"),
       QStringLiteral(" ORDER BY CustomerId")},
      {QStringLiteral("SELECT DeliveryId,ActionType,OrderNumber,CustomerNumber,AccountNumber,OrderDate,OrderTime,DriverNumber,SupplierNumber,CarrierNumber,TruckNumber,TrailerNum1") +
           QStringLiteral(",LoadDate, LoadStartTime, LoadStopTime, TruckDriver, Trailer1, Compartment1, ProductID1") +
           QStringLiteral(",OrderQuantity1, Trailer2, Compartment2, ProductID2, OrderQuantity2, Trailer3, Compartment3, ProductID3, OrderQuantity3, Trailer4, Compartment4") +
           QStringLiteral(",ProductID4, OrderQuantity4, Trailer5, Compartment5, ProductID5, OrderQuantity5, ExpirationDate, ExpirationTime,RecordType,TerminalID,StatusFlag,UpdateDate"),
       QStringLiteral(" ORDER BY DeliveryId")},
      {QStringLiteral("SELECT DriverId,ActionType,DriverNumber, DriverName, CardNumber, CardSequence,CarrierNumber, DefaultSupplier, DefaultCustomer,IssueNumber, IssueTerminal") +
           QStringLiteral(",LicenseNumber, Status, TruckRequired,TrailerRequired,DefaultAccount, CertificationExpDate, LastLoadDate, LastLoadTime") +
           QStringLiteral(",LicenseExpiration,DriverType,TerminalID,UpdateDate, StatusFlag"),
       QStringLiteral(" ORDER BY DriverId")},
      {QStringLiteral("SELECT SupplierId,ActionType,SupplierNumber, SupplierName, ShortSupplierName, Address1, City, Phone, Country, ContactName") +
           QStringLiteral(",EffectiveDate, ExpirationDate,SupplierType,StatusFlag, UpdateDate"),
       QStringLiteral(" ORDER BY SupplierId")},
      {QStringLiteral("SELECT VehicleID,ActionType,VehicleNumber,CarrierNumber,IssueTerminal,TerminalID, VehicleType") +
           QStringLiteral(",NumberofCompartments,Compart1Size,Compart2Size, Compart3Size, Compart4Size,Compart5Size,StatusFlag,UpdateDate"),
       QStringLiteral(" ORDER BY VehicleID")},
  };  // clang-format on

  // The entity's number is the position in the list, so the entries must stay in the order of the
  // enum, and a new entity needs its entry at the matching place. A swapped pair would select one
  // table's columns from another.
  return lists[static_cast<int>(entity)];
}

}  // namespace

Request RequestOf(const CheckedRequest& checked, State state) {
  Request r;
  // The entity is kept as a pointer, which Query and Caption follow without a test, so it must be
  // set.
  r.entity = checked.entity;
  r.state = state;
  r.from = checked.from;
  r.to = checked.to;
  r.action = checked.action;
  return r;
}

QString Query(const Request& r) {
  const Listed& l = Of(r.entity->id);
  QString condition;
  // Any other state adds no condition and lists rows whatever their flag. A row whose StatusFlag
  // is NULL meets neither comparison, so it shows up only in that case.
  if (r.state == State::Unprocessed) condition = QStringLiteral("StatusFlag=0");
  if (r.state == State::Processed) condition = QStringLiteral("StatusFlag<>0");
  // The dates count only as a pair; with just one of them set, the listing is not limited by date.
  if (r.from && r.to) {
    if (!regional::IsBlank(condition)) condition += QStringLiteral(" AND ");
    condition += dialect::UpdatedBetween(*r.from, *r.to);
  }
  const QString code = ActionCode(r.action);  // only ever A, U or D in the statement
  // An action without a code adds no condition, so rows of every action are listed.
  if (!code.isEmpty()) {
    if (!regional::IsBlank(condition)) condition += QStringLiteral(" AND ");
    // The code is put into the text between quotes instead of being bound, which works because it
    // comes from ActionCode and not from the caller's text.
    condition += QStringLiteral("ActionType='") + code + u'\'';
  }
  // Unprocessed rows with action A and no dates give "... WHERE StatusFlag=0 AND ActionType='A'
  // ORDER BY ..."; with no condition at all the WHERE is left out. The pieces bring their own
  // leading spaces, also those in orderBy.
  QString sql = l.select + QStringLiteral(" FROM ") + r.entity->table;
  if (!regional::IsBlank(condition)) sql += QStringLiteral(" WHERE ") + condition;
  return sql + l.orderBy;
}

QString Caption(const Request& r) {
  // The date range and the action do not show in the caption, so two listings that differ only in
  // these carry the same one.
  QString caption = r.entity->table;
  if (r.state == State::Unprocessed) caption += QStringLiteral(" /Sin procesar");
  if (r.state == State::Processed) caption += QStringLiteral(" /Procesado");
  return caption;
}

}  // namespace vyk6::listing
