// Loading orders into the staging table Delivery, one row per order with
// the first five compartments of its list. The table is listed in column
// order; consecutive columns with the same value share one line.
#include <memory>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Compartments.h"
#include "engine/entities/Delivery.h"
#include "engine/exp/ExpRun.h"
#include "engine/exp/ExpRuns.h"
#include "engine/exp/StagingRow.h"
#include "engine/flatfile/Records.h"
#include "engine/flatfile/RowValues.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "engine/flatfile/RowValues.h"
#include "engine/entities/Compartments.h"
#include "platform/Failure.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"

namespace vyk6::exp {

using namespace Qt::StringLiterals;
using regional::IsBlank;
using rows::Text;
using rows::TextOrEmpty;

namespace {

QString OrZero(const QString& s) { return IsBlank(s) ? u"0"_s : s; }

struct OrderRow {
  qint32 number = 0;
  QString cia, plate, carrier, customer, account, driver;
  QDateTime fecha, timeSys;
};

// The order's keys, in the order the run computes them.
OrderRow ReadOrder(Engine& e, const RecordSet& rs) {
  OrderRow r;
  r.number = rows::ToInt32(rows::Number(rs, u"OCargue"_s), u"OCargue"_s);
  r.plate = TextOrEmpty(rs, u"PlacaVeh"_s);
  // The order's transport company, else the vehicle's company by its code,
  // else by its NIT.
  r.carrier = TextOrEmpty(rs, u"OrdCodigoEmp"_s);
  if (regional::IsBlankOrZero(r.carrier)) r.carrier = TextOrEmpty(rs, u"VehCodEmp"_s);
  if (regional::IsBlankOrZero(r.carrier)) r.carrier = TextOrEmpty(rs, u"NitEmpresa"_s);
  r.carrier = OrZero(r.carrier).left(10);
  // The distributor's own NIT and branch replace every order's customer.
  if (e.p.VkEnviarNitEmp) {
    r.customer = e.p.VkNitEmpresa;
    r.account = e.p.VkSucEmpresa;
  } else {
    r.customer = Text(rs, u"IdCliente"_s);
    r.account = TextOrEmpty(rs, u"CodAgencia"_s);
  }
  r.customer = OrZero(r.customer);
  r.account = OrZero(r.account);
  e.p.VkNit = r.customer;
  r.driver = OrZero(TextOrEmpty(rs, u"CedCondutor"_s));
  return r;
}

void SetOrderKeys(Properties& p, const OrderRow& r) {
  p.OrdAgencia = r.account;
  p.OrdConductor = r.driver;
  p.OrdCliente = r.customer;
  p.OrdVehiculo = r.plate;
  p.OrdEmpresa = r.carrier;
}

// Columns 1 to 39.
void OrderColumns(const Engine& e, const OrderRow& r, StagingRow& c) {
  const Properties& p = e.p;
  c.Add(u"RecordType", sql::Text(p.VkTipoOrden, 0));
  c.Add(u"SupplierNumber", sql::Text(p.CiaIdProvee, 10));
  c.Add(u"OrderNumber", sql::Text(QString::number(r.number), 10));
  c.Add(u"TerminalID", sql::Text(p.VkTerminal, 10));
  c.Add(u"CustomerNumber", sql::Text(r.customer, 10));
  c.Add(u"AccountNumber", sql::Text(r.account, 10));
  c.Add(u"UpdateDate", sql::NowValue());
  c.Add(u"DestinationNumber", Literal::kEmpty);
  c.Add(u"OrderStatus", u"'A'"_s);
  c.Add(u"OrderComments", Literal::kEmpty);
  c.Add(u"ScheduledDate", sql::TodayValue());
  c.Add(u"OrderDate", sql::DayTextValue(r.fecha));
  c.Add(u"OrderTime", sql::DateValue(r.timeSys, true));
  c.Add({u"PONumber", u"ReleaseNumber"}, Literal::kEmpty);
  c.Add(u"TotalQuantity", Literal::kZero);
  c.Add(u"DriverNumber", sql::Text(r.driver, 10));
  c.Add(u"CarrierNumber", sql::Text(r.carrier, 10));
  const QVariant plate = sql::Text(r.plate, 10);
  c.Add(u"TruckNumber", plate);
  c.Add(u"TrailerNum1", plate);
  c.Add({u"TrailerNum2", u"Shift", u"DeliverySeqNumber", u"DisplayComments", u"DestinationCode"},
        Literal::kEmpty);
  c.Add(u"FloodLoad", Literal::kZero);
  c.Add(u"LoadSeqNumber", Literal::kEmpty);
  c.Add(u"ProcessedFlag", Literal::kZero);
  c.Add({u"LoadDate", u"LoadStartTime", u"LoadStopTime"}, Literal::kNull);
  c.Add({u"SupplierRackNumber", u"MorvaneConsignee"}, Literal::kEmpty);
  c.Add(u"AdditionalDoc", Literal::kZero);
  c.Add({u"TruckDriver", u"Seal1", u"Seal2"}, Literal::kEmpty);
  c.Add({u"EnablePreloading", u"PermiteEnvioOrd"}, Literal::kZero);
}

// Columns 40 to 99: compartment groups 1 to 5 from entries 0 to 4 of the
// compartment list.
void CompartmentColumns(const entities::OrderItems& w, StagingRow& c) {
  static const char16_t* const kNames[5][12] = {
      {u"Trailer1", u"Compartment1", u"FloodGroup1", u"ProductID1", u"OrderQuantity1",
       u"QuantityRetained1", u"QuantityLoaded1", u"QuantityReturned1", u"Status1", u"SealNumber1",
       u"DriverAdjusted1", u"AutoAdjusted1"},
      {u"Trailer2", u"Compartment2", u"FloodGroup2", u"ProductID2", u"OrderQuantity2",
       u"QuantityRetained2", u"QuantityLoaded2", u"QuantityReturned2", u"Status2", u"SealNumber2",
       u"DriverAdjusted2", u"AutoAdjusted2"},
      {u"Trailer3", u"Compartment3", u"FloodGroup3", u"ProductID3", u"OrderQuantity3",
       u"QuantityRetained3", u"QuantityLoaded3", u"QuantityReturned3", u"Status3", u"SealNumber3",
       u"DriverAdjusted3", u"AutoAdjusted3"},
      {u"Trailer4", u"Compartment4", u"FloodGroup4", u"ProductID4", u"OrderQuantity4",
       u"QuantityRetained4", u"QuantityLoaded4", u"QuantityReturned4", u"Status4", u"SealNumber4",
       u"DriverAdjusted4", u"AutoAdjusted4"},
      {u"Trailer5", u"Compartment5", u"FloodGroup5", u"ProductID5", u"OrderQuantity5",
       u"QuantityRetained5", u"QuantityLoaded5", u"QuantityReturned5", u"Status5", u"SealNumber5",
       u"DriverAdjusted5", u"AutoAdjusted5"}};
  for (int k = 0; k < 5; ++k) {
    const auto* n = kNames[k];
    const auto i = static_cast<size_t>(k);
    if (k <= w.last) {
      const qint16 number = w.compartments[i];
      c.Add(n[0], Literal::kQuotedOne);
      if (number > 0)
        c.Add(n[1], QVariant(QString::number(number)));
      else
        c.Add(n[1], Literal::kQuotedOne);
      c.Add(n[2], Literal::kEmpty);
      c.Add(n[3], sql::Text(w.products[i], 10));
      c.Add(n[4], sql::RealValue(w.quantities[i], c.typed()));
    } else {
      c.Add(n[0], Literal::kQuotedZero);
      c.Add({n[1], n[2], n[3]}, Literal::kEmpty);
      c.Add(n[4], Literal::kZero);
    }
    c.Add({n[5], n[6], n[7]}, Literal::kZero);
    c.Add({n[8], n[9], n[10], n[11]}, Literal::kEmpty);
  }
}

// Columns 100 to 156.
void ClosingColumns(const Engine& e, const OrderRow& r, StagingRow& c) {
  c.Add({u"HostOrderNumber", u"SystemMovement"}, Literal::kEmpty);
  c.Add({u"LimitOrder", u"VerifyCarrier"}, Literal::kZero);
  c.Add(u"ScheduledTime", Literal::kNull);
  c.Add({u"TransactionID", u"ContractNumber", u"SelectedProductID"}, Literal::kEmpty);
  c.Add({u"ExpirationDate", u"ExpirationTime"}, Literal::kNull);
  c.Add(u"TareWeight", Literal::kZero);
  c.Add({u"FolioMonth", u"FolioNumber", u"InvoiceNumber", u"HostPONumber", u"UnitofMeasure",
         u"TransactionSeqNumber", u"DeliveryZone"},
        Literal::kEmpty);
  c.Add(u"Distance", Literal::kZero);
  c.Add(u"DeliveryDate", sql::DayTextValue(r.fecha));
  c.Add(u"DeliveryTime", Literal::kNull);
  c.Add(u"LoadConfirmed", Literal::kZero);
  c.Add(u"DispatchCustomerType", Literal::kEmpty);
  c.Add(u"ValidatePIDXConsignee", Literal::kZero);
  c.Add({u"DateAdded", u"TimeAdded"}, Literal::kNull);
  c.Add({u"OriginatingShipment", u"RailcarNumber1"}, Literal::kEmpty);
  c.Add(u"RailcarReceiptDate1", Literal::kNull);
  c.Add(u"RailcarNumber2", Literal::kEmpty);
  c.Add(u"RailcarReceiptDate2", Literal::kNull);
  c.Add(u"OrderPriority", Literal::kZero);
  c.Add({u"OrderOrigin", u"HaulierText", u"ShipmentNumber", u"HandlingType", u"ICHandlingType",
         u"HaulierTextNumber", u"DispatchTextNumber", u"SellingSupplier", u"DeliveryBlock",
         u"MessageType", u"MessageNumber", u"SalesArea"},
        Literal::kEmpty);
  c.Add({u"ETADate", u"ETATime"}, Literal::kNull);
  c.Add({u"LoadID", u"LoadIDAddon"}, Literal::kEmpty);
  c.Add(u"ItemNumber", Literal::kZero);
  c.Add({u"DeliveryTankNumber", u"LastUpdateUser", u"LastUpdateDate", u"DirtyFlag", u"PBLNumber",
         u"Freight"},
        Literal::kEmpty);
  c.Add(u"ActionType", sql::Text(e.p.VkAccion, 0));
  c.Add(u"StatusFlag", Literal::kZero);
}

}  // namespace

bool ExpOrdenes(Engine& e, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  ExpRun run{EntityOf(EntityId::Delivery), {}, {}, {}, {}};
  const QString& label = run.entity.expLabel;
  std::unique_ptr<RecordSet> kardex;  // the movements of one order at a time

  StagingRow names;  // Delivery, 156 columns
  OrderColumns(e, OrderRow{}, names);
  CompartmentColumns(entities::OrderItems{}, names);
  ClosingColumns(e, OrderRow{}, names);
  run.head = names.InsertHead(run.entity.table);

  run.start = [](Engine& en) {
    Properties& p = en.p;
    p.OrdAgencia.clear();
    p.OrdConductor.clear();
    p.OrdCliente.clear();
    p.OrdVehiculo.clear();
    p.OrdEmpresa.clear();
  };
  run.prepare = [&](Engine& en, Connection&) {
    // Once per run; both settings keep these values afterwards.
    if (IsBlank(en.p.VkTipoOrden)) en.p.VkTipoOrden = u"O"_s;
    if (IsBlank(en.p.CiaIdProvee)) en.p.CiaIdProvee = en.p.VkProvedor;
    kardex = std::make_unique<RecordSet>();
    return true;
  };
  run.row = [&](Engine& en, const RecordSet& rs, Connection& source, StagingRow* values) {
    return BuildValues(en, label, values, [&](StagingRow& c) {
      OrderRow r = ReadOrder(en, rs);
      SetOrderKeys(en.p, r);
      r.cia = Text(rs, u"IdCia"_s);
      r.fecha = rows::Date(rs, u"Fecha"_s);
      r.timeSys = rows::Date(rs, u"TimeSys"_s);
      OrderColumns(en, r, c);
      entities::DeliveryValues order;
      order.order = r.number;
      entities::ArmaCompartimientos(&order.items, r.number, r.cia, source, *kardex);
      // No compartment is lost between the business database and staging.
      if (order.items.last >= 5)
        throw LibraryFailure(
            err::kInvalidCall,
            u"la orden %1 tiene %2 compartimientos; la tabla Delivery guarda 5"_s.arg(r.number).arg(
                order.items.last + 1));
      // No staging row the pass could never write.
      entities::CheckCompartments(order, en.settings, 5);
      CompartmentColumns(order.items, c);
      ClosingColumns(en, r, c);
    });
  };
  return Run(e, run, agCri, agOCnnx, agCetna);
}

}  // namespace vyk6::exp
