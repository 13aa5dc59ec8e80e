// The Delivery: its values, its record and its staging statements.
#include "engine/entities/Delivery.h"

#include <algorithm>
#include <cmath>

#include <QDate>

#include "engine/runs/RowValues.h"
#include "engine/source/Compartments.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds

DeliveryValues DeliveryFromStaging(const RecordSet& row, const EngineSettings& s) {
  DeliveryValues v;
  v.type = rows::Text(row, QStringLiteral("RecordType"));
  if (regional::IsBlank(v.type)) v.type = s.p.VkTipoOrden;
  v.supplier = rows::Text(row, QStringLiteral("SupplierNumber"));
  if (regional::IsBlank(v.supplier)) v.supplier = s.p.CiaIdProvee;
  v.order = rows::ToInt32(rows::Number(row, QStringLiteral("OrderNumber")),
                          QStringLiteral("OrderNumber"));
  v.customer = rows::Text(row, QStringLiteral("CustomerNumber"));
  v.account = rows::Text(row, QStringLiteral("AccountNumber"));
  v.date = rows::Date(row, QStringLiteral("OrderDate"));
  v.time = rows::Date(row, QStringLiteral("OrderTime"));
  v.driver = rows::TextOrEmpty(row, QStringLiteral("DriverNumber"));
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("CarrierNumber"));
  if (regional::IsBlank(v.carrier)) v.carrier = QStringLiteral("0");
  v.carrier = v.carrier.left(7);
  v.truck = rows::TextOrEmpty(row, QStringLiteral("TruckNumber"));
  v.trailer = rows::TextOrEmpty(row, QStringLiteral("TrailerNum1"));

  // The items of the five staging item groups, in item order. A group
  // with a quantity is an item, and must have its product and a
  // compartment from 1 to 12; one without is an empty slot. A quantity that
  // is negative or no finite number fails the row: an item is never left
  // out of a record that is written.
  static const QString compartments[] = {
      QStringLiteral("Compartment1"), QStringLiteral("Compartment2"),
      QStringLiteral("Compartment3"), QStringLiteral("Compartment4"),
      QStringLiteral("Compartment5")};
  static const QString products[] = {QStringLiteral("ProductID1"), QStringLiteral("ProductID2"),
                                     QStringLiteral("ProductID3"), QStringLiteral("ProductID4"),
                                     QStringLiteral("ProductID5")};
  static const QString quantities[] = {
      QStringLiteral("OrderQuantity1"), QStringLiteral("OrderQuantity2"),
      QStringLiteral("OrderQuantity3"), QStringLiteral("OrderQuantity4"),
      QStringLiteral("OrderQuantity5")};
  OrderItems& items = v.items;
  for (size_t n = 0; n < 5; ++n) {
    const QString& column = compartments[n];
    const QString product = rows::Text(row, products[n]);
    const double quantity = rows::Number(row, quantities[n]);
    if (!std::isfinite(quantity) || quantity < 0)
      throw LibraryFailure(err::kInvalidCall,
                           QStringLiteral("columna %1: «%2» no es una cantidad")
                               .arg(quantities[n], regional::RealToText(quantity)));
    if (quantity == 0) continue;
    const QVariant c = rows::Field(row, column);
    const QString text = c.isNull() ? QString() : rows::ToText(c);
    const qint16 compartment = regional::IsBlank(text) ? 0 : rows::TextToInt16(text, column);
    if (compartment < 1 || compartment > 12)
      throw LibraryFailure(err::kInvalidCall,
                           QStringLiteral("columna %1: «%2» no es un compartimiento (1 a 12) "
                                          "para la cantidad %3")
                               .arg(column, Shown(text), regional::RealToText(quantity)));
    if (regional::IsBlank(product))
      throw LibraryFailure(err::kInvalidUseOfNull,
                           QStringLiteral("columna %1: sin producto para la cantidad %2")
                               .arg(products[n], regional::RealToText(quantity)));
    ++items.last;
    const auto i = static_cast<size_t>(items.last);
    items.compartments[i] = compartment;
    items.products[i] = product;
    items.quantities[i] = quantity;
  }
  return v;
}

DeliveryValues DeliveryFromBusiness(const RecordSet& row, const EngineSettings& s,
                                    Connection& source, RecordSet& movements) {
  const Properties& p = s.p;
  DeliveryValues v;
  v.type = p.VkTipoOrden;
  v.supplier = p.CiaIdProvee;
  v.order = rows::ToInt32(rows::Number(row, QStringLiteral("OCargue")), QStringLiteral("OCargue"));
  v.company = rows::Text(row, QStringLiteral("IdCia"));
  v.date = rows::Date(row, QStringLiteral("Fecha"));
  v.time = rows::Date(row, QStringLiteral("TimeSys"));
  v.driver = rows::TextOrEmpty(row, QStringLiteral("CedCondutor"));
  // The order's carrier, else the vehicle company's code, else its NIT.
  v.carrier = rows::TextOrEmpty(row, QStringLiteral("OrdCodigoEmp"));
  if (regional::IsBlankOrZero(v.carrier))
    v.carrier = rows::TextOrEmpty(row, QStringLiteral("VehCodEmp"));
  if (regional::IsBlankOrZero(v.carrier))
    v.carrier = rows::TextOrEmpty(row, QStringLiteral("NitEmpresa"));
  if (p.VkEnviarNitEmp) {
    v.customer = p.VkNitEmpresa;
    v.account = p.VkSucEmpresa;
  } else {
    v.customer = rows::Text(row, QStringLiteral("IdCliente"));
    v.account = rows::TextOrEmpty(row, QStringLiteral("CodAgencia"));
  }
  if (regional::IsBlank(v.carrier)) v.carrier = QStringLiteral("0");
  v.carrier = v.carrier.left(7);
  v.truck = rows::TextOrEmpty(row, QStringLiteral("PlacaVeh"));
  v.trailer = v.truck;
  source::ArmaCompartimientos(&v.items, v.order, v.company, source, movements);
  return v;
}

namespace {

using regional::IsBlank;
using regional::Trim;

constexpr int kSlots = 12;

// OrderStatus: a blank for a blank setting, its value when one character
// long, else "A".
Field OrderStatus(const QString& setting) {
  if (IsBlank(setting)) return Blanks(1);
  return OptionChar(setting, 'A');
}

// Compartment position of a slot in use. The layout has one position for it:
// a number of two digits would move every later field of the record, so such
// an item is refused (the record is not written).
void CheckCompartment(const DeliveryValues& v, const EngineSettings& s, int index) {
  const qint16 number = v.items.compartments[static_cast<size_t>(index)];
  if (number > 9 && !IsBlank(s.opt.DelEnviaCompart))
    throw LibraryFailure(
        err::kInvalidCall,
        QStringLiteral("compartimiento %1 en el ítem %2 de la orden %3: el registro "
                       "admite un solo dígito (1 a 9)")
            .arg(number)
            .arg(index + 1)
            .arg(v.order));
}

Field CompartmentDigit(const DeliveryValues& v, const EngineSettings& s, int index) {
  if (IsBlank(s.opt.DelEnviaCompart)) return Blanks(1);
  const qint16 number = v.items.compartments[static_cast<size_t>(index)];
  if (number < 1) return Field(u"1");
  CheckCompartment(v, s, index);
  static constexpr char16_t kDigits[] = u"123456789";
  return Field(QStringView(kDigits + number - 1, 1));
}

// Item slot k (0-based index), 51 characters.
// clang-format off
void ItemSlot(Line& l, const DeliveryValues& v, const EngineSettings& s, int index,
              bool noTrailer) {
  const QString& trailer = s.opt.DelTrailer;
  if (index > v.items.last) {                                  // slot not in use:
    l += noTrailer ? Blanks(1) : Zeros(1);                       //  1     Trailer
    l += Blanks(50);                                             //  2-51  the rest
    return;
  }
  const size_t i = static_cast<size_t>(index);
  l += OptionSwitch(trailer, 1, Field(trailer));                 //  1     Trailer
  l += CompartmentDigit(v, s, index);                            //  2     Compartment
  l += Blanks(1);                                                //  3     FloodGroup
  l += NumberOrText(v.items.products[i], 6);                      //  4- 9  ProductID
  l += Amount(v.items.quantities[i], 6, "OrderQuantity", index + 1);  // 10-15  OrderQuantity
  l += Blanks(36);                                               // 16-51  QuantityRetained to AutoAdjusted
}
// clang-format on

// The order's number: a negative one is no order's.
QString OrderNumber(qint32 number) {
  if (number < 0)
    throw LibraryFailure(err::kInvalidCall,
                         QStringLiteral("OrderNumber «%1» es negativo").arg(number));
  return QString::number(number);
}

}  // namespace

void CheckCompartments(const DeliveryValues& v, const EngineSettings& s, int count) {
  count = std::min(count, static_cast<int>(v.items.compartments.size()));
  for (int i = 0; i <= v.items.last && i < count; ++i) CheckCompartment(v, s, i);
}

void Publish(const DeliveryValues& v, bool, Properties& p) { p.VkNit = v.customer; }

// clang-format off
void WriteRecord(const DeliveryValues& v, const EngineSettings& s, Line& l) {
  const Properties& p = s.p;
  const PrivateSettings& o = s.opt;
  const bool noTrailer = IsBlank(o.DelTrailer);
  l += UnfilledTrimmed(v.header);                                 //    1-  50 header (trimmed)
  l += Code(v.type, "RecordType");                                //   51      RecordType
  l += ZeroFilled(Fitting(v.supplier, 10, "SupplierNumber"), 10);  //   52-  61 SupplierNumber
  l += ZeroFilled(OrderNumber(v.order), 10);                      //   62-  71 OrderNumber
  l += NumberOrText(p.VkTerminal, 7);                             //   72-  78 TerminalID
  l += ZeroFilled(Fitting(v.customer, 10, "CustomerNumber"), 10);    //   79-  88 CustomerNumber
  l += regional::IsBlankOrZero(v.account) ? Field(Zeros(10)) : ZeroFilled(Fitting(v.account, 10, "AccountNumber"), 10);  //   89-  98 AccountNumber
  l += Blanks(10);                                                //   99- 108 DestinationNumber
  l += OrderStatus(o.DelOrderStatus);                             //  109      OrderStatus
  l += Blanks(40);                                                //  110- 149 OrderComments
  l += Yymmdd(Today());                                           //  150- 155 ScheduledDate
  l += Yymmdd(v.date);                                            //  156- 161 OrderDate
  l += Hhmm(v.time);                                              //  162- 165 OrderTime
  l += Blanks(29);                                                //  166- 194 PONumber, ReleaseNumber, TotalQuantity
  l += o.DelEnviaConductor > 0 ? Field(ZeroFilled(v.driver, 8)) : Blanks(8);  //  195- 202 DriverNumber
  l += ZeroFilled(v.carrier, 7);                                  //  203- 209 CarrierNumber
  l += Text(v.truck, 10);                                         //  210- 219 TruckNumber
  l += Text(regional::IsBlankOrZero(v.trailer) ? v.truck : v.trailer, 10);  //  220- 229 TrailerNum1
  l += Blanks(61);                                                //  230- 290 TrailerNum2 to DestinationCode
  l += "N";                                                       //  291      FloodLoad
  l += Blanks(4);                                                 //  292- 295 LoadSeqNumber
  l += "N";                                                       //  296      ProcessedFlag
  l += Zeros(14);                                                 //  297- 310 LoadDate, LoadStartTime, LoadStopTime
  l += Blanks(24);                                                //  311- 334 SupplierRackNumber, MorvaneConsignee
  l += "N";                                                       //  335      AdditionalDoc
  l += Blanks(20);                                                //  336- 355 TruckDriver, Seal1, Seal2
  l += "NN ";                                                     //  356- 358 EnablePreloading, PermiteEnvioOrd
  for (int slot = 0; slot < kSlots; ++slot)                       //  359- 970 twelve item slots of 51
    ItemSlot(l, v, s, slot, noTrailer);
  l += Blanks(320);                                               //  971-1290 -
  l += "NN0000";                                                  // 1291-1296 -
  l += Blanks(24);                                                // 1297-1320 -
  l += Zeros(10);                                                 // 1321-1330 -
  l += Blanks(55);                                                // 1331-1385 -
  l += Zeros(10);                                                 // 1386-1395 -
  l += Blanks(3);                                                 // 1396-1398 -
  l += IsBlank(o.DelRelleno10) ? Blanks(10) : Zeros(10);          // 1399-1408 -
  l += Blanks(17);                                                // 1409-1425 -
  l += Zeros(6);                                                  // 1426-1431 -
  l += Blanks(10);                                                // 1432-1441 -
  l += Zeros(6);                                                  // 1442-1447 -
  l += Blanks(324);                                               // 1448-1771 -
  l += IsBlank(o.DelRelleno14) ? Blanks(14) : Zeros(14);          // 1772-1785 -
  l += Blanks(50);                                                // 1786-1835 -
  l += Zeros(6);                                                  // 1836-1841 -
  l += Blanks(212);                                               // 1842-2053 -
}
// clang-format on

// clang-format off
const StagingStatements& DeliveryStaging() {
  static const StagingStatements sql{
      QStringLiteral("SELECT DeliveryId,RecordType, SupplierNumber, OrderNumber, TerminalID, CustomerNumber, AccountNumber, UpdateDate, DestinationNumber, OrderStatus") +
          QStringLiteral(",ScheduledDate, OrderDate, OrderTime, PONumber, ReleaseNumber, TotalQuantity, DriverNumber, CarrierNumber, TruckNumber, TrailerNum1") +
          QStringLiteral(",TrailerNum2, DeliverySeqNumber, LoadSeqNumber, LoadDate, LoadStartTime, LoadStopTime, TruckDriver, Trailer1, Compartment1, ProductID1") +
          QStringLiteral(",OrderQuantity1, Trailer2, Compartment2, ProductID2, OrderQuantity2, Trailer3, Compartment3, ProductID3, OrderQuantity3, Trailer4, Compartment4") +
          QStringLiteral(",ProductID4, OrderQuantity4, Trailer5, Compartment5, ProductID5, OrderQuantity5, ExpirationDate, ExpirationTime, DeliveryDate, DeliveryTime") +
          QStringLiteral(",ActionType , StatusFlag FROM Delivery"),
      QStringLiteral(" ORDER BY OrderNumber, DeliveryId"),
      QStringLiteral("UPDATE Delivery SET StatusFlag=1 WHERE DeliveryId=")};
  return sql;
}
// clang-format on

}  // namespace vyk6::entities
