// The Delivery record: one loading order with up to twelve compartment items,
// 2053 characters with a one-character record type.
#include <algorithm>

#include <QDate>

#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"
#include "platform/Regional.h"

namespace vyk6::flatfile {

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
void CheckCompartment(const Engine& e, int index) {
  const qint16 number = e.w.OrdCompartimientos[static_cast<size_t>(index)];
  if (number > 9 && !IsBlank(e.opt.DelEnviaCompart))
    throw LibraryFailure(
        err::kInvalidCall,
        QStringLiteral("compartimiento %1 en el ítem %2 de la orden %3: el registro "
                       "admite un solo dígito (1 a 9)")
            .arg(number)
            .arg(index + 1)
            .arg(e.w.RegOrden));
}

Field CompartmentDigit(const Engine& e, int index) {
  if (IsBlank(e.opt.DelEnviaCompart)) return Blanks(1);
  const qint16 number = e.w.OrdCompartimientos[static_cast<size_t>(index)];
  if (number < 1) return Field(u"1");
  CheckCompartment(e, index);
  static constexpr char16_t kDigits[] = u"123456789";
  return Field(QStringView(kDigits + number - 1, 1));
}

// Item slot k (0-based index), 51 characters.
// clang-format off
void ItemSlot(Line& l, const Engine& e, int index, bool noTrailer) {
  const QString& trailer = e.opt.DelTrailer;
  if (index > e.w.OrdNumComp) {                                  // slot not in use:
    l += noTrailer ? Blanks(1) : Zeros(1);                       //  1     Trailer
    l += Blanks(50);                                             //  2-51  the rest
    return;
  }
  const size_t i = static_cast<size_t>(index);
  l += OptionSwitch(trailer, 1, Field(trailer));                 //  1     Trailer
  l += CompartmentDigit(e, index);                               //  2     Compartment
  l += Blanks(1);                                                //  3     FloodGroup
  l += NumberOrText(e.w.OrdProductos[i], 6);                     //  4- 9  ProductID
  l += Amount(e.w.OrdCantidades[i], 6, "OrderQuantity", index + 1);  // 10-15  OrderQuantity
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

void CheckCompartments(const Engine& e, int items) {
  items = std::min(items, static_cast<int>(e.w.OrdCompartimientos.size()));
  for (int i = 0; i <= e.w.OrdNumComp && i < items; ++i) CheckCompartment(e, i);
}

// clang-format off
void ArmaOrden(Engine& e, Line& l) {
  const Properties& p = e.p;
  const PrivateSettings& o = e.opt;
  const WorkingFields& w = e.w;
  const bool noTrailer = IsBlank(o.DelTrailer);
  l += UnfilledTrimmed(p.VkDbsName);                              //    1-  50 header (trimmed)
  l += Code(w.RegTipo, "RecordType");                             //   51      RecordType
  l += ZeroFilled(Fitting(w.RegProveedor, 10, "SupplierNumber"), 10);  //   52-  61 SupplierNumber
  l += ZeroFilled(OrderNumber(w.RegOrden), 10);                   //   62-  71 OrderNumber
  l += NumberOrText(p.VkTerminal, 7);                             //   72-  78 TerminalID
  l += ZeroFilled(Fitting(p.VkNit, 10, "CustomerNumber"), 10);    //   79-  88 CustomerNumber
  l += regional::IsBlankOrZero(w.RegCuenta) ? Field(Zeros(10)) : ZeroFilled(Fitting(w.RegCuenta, 10, "AccountNumber"), 10);  //   89-  98 AccountNumber
  l += Blanks(10);                                                //   99- 108 DestinationNumber
  l += OrderStatus(o.DelOrderStatus);                             //  109      OrderStatus
  l += Blanks(40);                                                //  110- 149 OrderComments
  l += Yymmdd(Today());                                           //  150- 155 ScheduledDate
  l += Yymmdd(w.RegFechaOrden);                                   //  156- 161 OrderDate
  l += Hhmm(w.RegHoraOrden);                                      //  162- 165 OrderTime
  l += Blanks(29);                                                //  166- 194 PONumber, ReleaseNumber, TotalQuantity
  l += o.DelEnviaConductor > 0 ? Field(ZeroFilled(w.RegConductor, 8)) : Blanks(8);  //  195- 202 DriverNumber
  l += ZeroFilled(w.RegTransp, 7);                                //  203- 209 CarrierNumber
  l += Text(w.RegPlaca, 10);                                      //  210- 219 TruckNumber
  l += Text(regional::IsBlankOrZero(w.RegRemolque) ? w.RegPlaca : w.RegRemolque, 10);  //  220- 229 TrailerNum1
  l += Blanks(61);                                                //  230- 290 TrailerNum2 to DestinationCode
  l += "N";                                                       //  291      FloodLoad
  l += Blanks(4);                                                 //  292- 295 LoadSeqNumber
  l += "N";                                                       //  296      ProcessedFlag
  l += Zeros(14);                                                 //  297- 310 LoadDate, LoadStartTime, LoadStopTime
  l += Blanks(24);                                                //  311- 334 SupplierRackNumber, MorvaneConsignee
  l += "N";                                                       //  335      AdditionalDoc
  l += Blanks(20);                                                //  336- 355 TruckDriver, Seal1, Seal2
  l += "NN ";                                                     //  356- 358 EnablePreloading, PermiteEnvioOrd
  for (e.w.IdxComp = 0; e.w.IdxComp < kSlots; ++e.w.IdxComp)      //  359- 970 twelve item slots of 51
    ItemSlot(l, e, e.w.IdxComp, noTrailer);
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

}  // namespace vyk6::flatfile
