// The Delivery: its values, its record and its staging statements.
#include "engine/entities/Delivery.h"

#include <algorithm>
#include <cmath>

#include <QDate>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/entities/Compartments.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"
#include "platform/Failure.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace flatfile;  // the field kinds
using namespace Qt::StringLiterals;
using staging::Literal;
namespace sql = staging::sql;

// The three empty braces stand for the arrays of the item groups, which the loop below fills. The
// other lookups follow the member order of DeliveryColumns.
DeliveryColumns DeliveryStagingColumns(const rows::Columns& c) {
  DeliveryColumns at{c(u"RecordType"_s),
                     c(u"SupplierNumber"_s),
                     c(u"OrderNumber"_s),
                     c(u"CustomerNumber"_s),
                     c(u"AccountNumber"_s),
                     c(u"OrderDate"_s),
                     c(u"OrderTime"_s),
                     c(u"DriverNumber"_s),
                     c(u"CarrierNumber"_s),
                     c(u"TruckNumber"_s),
                     c(u"TrailerNum1"_s),
                     {},
                     {},
                     {}};
  // Staging numbers its groups from 1 and the arrays count from 0: n = 0 looks up Compartment1,
  // ProductID1 and OrderQuantity1.
  for (size_t n = 0; n < 5; ++n) {
    const QString k = QString::number(n + 1);
    at.compartments[n] = c(u"Compartment"_s + k);
    at.products[n] = c(u"ProductID"_s + k);
    at.quantities[n] = c(u"OrderQuantity"_s + k);
  }
  return at;
}

// `out` is used again from row to row, so whatever a row does not set must be reset here. A
// failure part way leaves it half filled with the new row, and it must not be written then.
void DeliveryFromStaging(const RowCursor& row, const DeliveryColumns& at, const EngineSettings& s,
                         DeliveryValues* out) {
  DeliveryValues& v = *out;
  rows::TextInto(row, at.type, &v.type);
  // The settings' order type stands in for a Null-free but blank text as well, so the test comes
  // after the read. The supplier below is treated alike.
  if (regional::IsBlank(v.type)) v.type = s.p.VkTipoOrden;
  rows::TextInto(row, at.supplier, &v.supplier);
  if (regional::IsBlank(v.supplier)) v.supplier = s.p.CiaIdProvee;
  v.order = rows::ToInt32(rows::Number(row, at.order), at.order.name);
  rows::TextInto(row, at.customer, &v.customer);
  rows::TextInto(row, at.account, &v.account);
  v.date = rows::Date(row, at.date);
  v.time = rows::Date(row, at.time);
  rows::TextOrEmptyInto(row, at.driver, &v.driver);
  rows::TextOrEmptyInto(row, at.carrier, &v.carrier);
  // Seven characters is the width of CarrierNumber in the record. WriteRecord fills the carrier up
  // to that width without passing it through Fitting, as it does the supplier and the customer, so
  // the cut has to be made here.
  if (regional::IsBlank(v.carrier))
    v.carrier = QStringLiteral("0");
  else if (v.carrier.size() > 7)
    v.carrier.truncate(7);
  rows::TextOrEmptyInto(row, at.truck, &v.truck);
  rows::TextOrEmptyInto(row, at.trailer, &v.trailer);
  v.company.resize(0);  // a staging row has none

  // The items of the five staging item groups, in item order. A group
  // with a quantity is an item, and must have its product and a
  // compartment from 1 to 12; one without is an empty slot. A quantity that
  // is negative or no finite number fails the row: an item is never left
  // out of a record that is written.
  OrderItems& items = v.items;
  // `last` is what marks an entry as used, so it starts at -1 for none. The product texts are not
  // cleared: those past `last` may still hold an earlier row's product, and ItemSlot does not read
  // them.
  items.last = -1;
  items.compartments.fill(0);
  items.quantities.fill(0);
  // The compartment's text, its room kept from row to row.
  thread_local QString text;
  // `n` is the staging group and `next` the entry it would fill; they part at the first empty
  // group. With quantities 500, 0 and 300 in groups 1 to 3, group 1 fills entry 0, group 2 is
  // passed over, and group 3 fills entry 1, so `last` ends at 1.
  for (size_t n = 0; n < 5; ++n) {
    const rows::Column& column = at.compartments[n];
    const size_t next = static_cast<size_t>(items.last + 1);
    QString& product = items.products[next];
    // The product is read straight into the next free entry before it is known whether the group
    // counts. If it does not, `last` stays put and the next group overwrites the text.
    rows::TextInto(row, at.products[n], &product);
    const double quantity = rows::Number(row, at.quantities[n]);
    // The test for a finite number is needed beside the sign: a NaN is neither below 0 nor equal
    // to 0, and would otherwise pass as a quantity.
    if (!std::isfinite(quantity) || quantity < 0)
      throw LibraryFailure(err::kInvalidCall,
                           QStringLiteral("columna %1: «%2» no es una cantidad")
                               .arg(at.quantities[n].name, regional::RealToText(quantity)));
    // An empty slot leaves before its compartment and product are looked at, so whatever stands in
    // those columns cannot fail the row.
    if (quantity == 0) continue;
    // `text` still holds the compartment of an earlier group or row. Without the reset, a Null
    // after a "3" would load this quantity into compartment 3. Emptied, it gives 0 below and is
    // refused with the column's name.
    if (rows::IsNull(row, column))
      text.resize(0);
    else
      rows::TextInto(row, column, &text);
    const qint16 compartment = regional::IsBlank(text) ? 0 : rows::TextToInt16(text, column.name);
    if (compartment < 1 || compartment > 12)
      throw LibraryFailure(err::kInvalidCall,
                           QStringLiteral("columna %1: «%2» no es un compartimiento (1 a 12) "
                                          "para la cantidad %3")
                               .arg(column.name, Shown(text), regional::RealToText(quantity)));
    if (regional::IsBlank(product))
      throw LibraryFailure(err::kInvalidUseOfNull,
                           QStringLiteral("columna %1: sin producto para la cantidad %2")
                               .arg(at.products[n].name, regional::RealToText(quantity)));
    // The entry counts only from here on, after its quantity, compartment and product have all
    // passed. Raising `last` earlier would leave a half-checked item in the list when a check
    // throws.
    ++items.last;
    items.compartments[next] = compartment;
    items.quantities[next] = quantity;
  }
}

namespace {

// The items of the order of `row` from its movements: from those of the
// run's orders, read beside them, when `row` is the run's orders' set; from
// its own statement on `source` into `movements` otherwise.
void Items(const RecordSet& row, const EngineSettings& s, Connection& source, RecordSet& movements,
           qint32 order, const QString& company, OrderItems* items) {
  // Of compares addresses, so `row` must be the very record set the run reads its orders from; a
  // copy of it would take the other branch. Arma may still run the order's own statement into
  // `movements`, so that set has to be usable in both cases.
  if (s.orderMovements != nullptr && s.orderMovements->Of(row))
    s.orderMovements->Arma(items, order, company, movements);
  else
    ArmaCompartimientos(items, order, company, source, movements);
}

}  // namespace

// Builds the values in a fresh object, so nothing of an earlier order can remain. The movements
// come last, because they are looked up by the order number and company read here.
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
  // A "0" counts as no carrier, just like a blank. With OrdCodigoEmp "0", VehCodEmp empty and
  // NitEmpresa "123456789", the NIT is taken and cut below to "1234567".
  if (regional::IsBlankOrZero(v.carrier))
    v.carrier = rows::TextOrEmpty(row, QStringLiteral("VehCodEmp"));
  if (regional::IsBlankOrZero(v.carrier))
    v.carrier = rows::TextOrEmpty(row, QStringLiteral("NitEmpresa"));
  // With the setting on, the order's own IdCliente and CodAgencia are not read at all, so their
  // contents cannot stop the order.
  if (p.VkEnviarNitEmp) {
    v.customer = p.VkNitEmpresa;
    v.account = p.VkSucEmpresa;
  } else {
    v.customer = rows::Text(row, QStringLiteral("IdCliente"));
    v.account = rows::TextOrEmpty(row, QStringLiteral("CodAgencia"));
  }
  // Only a blank needs replacing, as a "0" from the last source already is the value wanted. The
  // cut to seven matches CarrierNumber in the record.
  if (regional::IsBlank(v.carrier)) v.carrier = QStringLiteral("0");
  v.carrier = v.carrier.left(7);
  v.truck = rows::TextOrEmpty(row, QStringLiteral("PlacaVeh"));
  // No trailer is read from the business row: the vehicle's plate serves for both.
  v.trailer = v.truck;
  Items(row, s, source, movements, v.order, v.company, &v.items);
  return v;
}

namespace {

using regional::IsBlank;
using regional::Trim;

// The number of item slots in the record. The slot index also goes into the arrays of OrderItems,
// so it must not pass their size.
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
void CheckCompartment(const OrderItems& items, qint32 order, const EngineSettings& s, int index) {
  // The limit holds only while DelEnviaCompart is filled in. When it is blank, CompartmentDigit
  // writes a blank in place of the number, so compartment 12 takes no more room than compartment 3
  // and is let through.
  const qint16 number = items.compartments[static_cast<size_t>(index)];
  if (number > 9 && !IsBlank(s.opt.DelEnviaCompart))
    throw LibraryFailure(
        err::kInvalidCall,
        QStringLiteral("compartimiento %1 en el ítem %2 de la orden %3: el registro "
                       "admite un solo dígito (1 a 9)")
            .arg(number)
            .arg(index + 1)
            .arg(order));
}

// Both bounds are needed: `last` goes on counting past the entries kept, and `count` is the
// caller's. With `last` 13 and a count of 20, the twelve entries that exist are checked and no
// more. An empty list, `last` -1, passes.
void CheckCompartments(const OrderItems& items, qint32 order, const EngineSettings& s, int count) {
  count = std::min(count, static_cast<int>(items.compartments.size()));
  for (int i = 0; i <= items.last && i < count; ++i) CheckCompartment(items, order, s, i);
}

// Gives one character in every case: a blank when the setting is off, "1" for a number below 1,
// else the digit itself.
Field CompartmentDigit(const DeliveryValues& v, const EngineSettings& s, int index) {
  if (IsBlank(s.opt.DelEnviaCompart)) return Blanks(1);
  const qint16 number = v.items.compartments[static_cast<size_t>(index)];
  if (number < 1) return Field(u"1");
  // This has to come before the table is indexed. It throws for a number above 9, and those below
  // 1 have already returned, so `number - 1` stays within 0 to 8. Compartment 7, for instance,
  // takes the character at 6.
  CheckCompartment(v.items, v.order, s, index);
  static constexpr char16_t kDigits[] = u"123456789";
  return Field(QStringView(kDigits + number - 1, 1));
}

// The names of an item slot's six fields: slots 1 to 5 are named by their
// staging columns (Trailer1 ...), slots 6 to 12, which staging lacks, by
// their number (Item6.Trailer ...).
struct SlotNames {
  QString trailer, compartment, floodGroup, product, quantity, rest;
};
const SlotNames& NamesOfSlot(int index) {
  // Built on the first call and kept to the end of the program, so the reference returned stays
  // valid and the names are not put together again for each record.
  static const std::array<SlotNames, kSlots> names = [] {
    std::array<SlotNames, kSlots> all;
    for (int k = 1; k <= kSlots; ++k) {
      const auto name = [k](const char* part) {
        // Slot 2 gets "Trailer2", slot 6 "Item6.Trailer".
        return k <= 5 ? QString::fromLatin1(part) + QString::number(k)
                      : QStringLiteral("Item%1.").arg(k) + QString::fromLatin1(part);
      };
      all[static_cast<size_t>(k - 1)] = {
          name("Trailer"),
          name("Compartment"),
          name("FloodGroup"),
          name("ProductID"),
          name("OrderQuantity"),
          k <= 5 ? QStringLiteral("QuantityRetained%1 to AutoAdjusted%1").arg(k)
                 : QStringLiteral("Item%1.QuantityRetained to AutoAdjusted").arg(k)};
    }
    return all;
  }();
  return names[static_cast<size_t>(index)];
}

// Item slot k (0-based index), 51 characters.
void ItemSlot(Line& l, const DeliveryValues& v, const EngineSettings& s, int index,
              bool noTrailer) {
  // Both branches put the same widths, 1 + 1 + 1 + 6 + 6 + 36 = 51, so a slot takes the same room
  // whether it is used or not. A width changed in one must be changed in the other.
  const SlotNames& n = NamesOfSlot(index);
  const QString& trailer = s.opt.DelTrailer;
  if (index > v.items.last) {  // not in use: blanks after the trailer
    // The trailer is the one field of an unused slot that depends on the settings: a blank when
    // DelTrailer is blank, else a zero.
    l.Put(n.trailer, noTrailer ? Blanks(1) : Zeros(1));
    l.Put(n.compartment, Blanks(1));
    l.Put(n.floodGroup, Blanks(1));
    l.Put(n.product, Blanks(6));
    l.Put(n.quantity, Blanks(6));
    l.Put(n.rest, Blanks(36));
    return;
  }
  const size_t i = static_cast<size_t>(index);
  l.Put(n.trailer, OptionSwitch(trailer, 1, Field(trailer)));
  l.Put(n.compartment, CompartmentDigit(v, s, index));
  l.Put(n.floodGroup, Blanks(1));
  l.Put(n.product, NumberOrText(v.items.products[i], 6));
  // The item's number, counted from 1, goes along with the field's name because all twelve slots
  // use the same name here.
  l.Put(n.quantity, Amount(v.items.quantities[i], 6, "OrderQuantity", index + 1));
  l.Put(n.rest, Blanks(36));
}

// The order's number in decimal: a negative one is no order's. Written into
// a text whose room is kept from row to row.
const QString& OrderNumber(qint32 number) {
  if (number < 0)
    throw LibraryFailure(err::kInvalidCall,
                         QStringLiteral("OrderNumber «%1» es negativo").arg(number));
  thread_local QString text;
  // Counts the digits before any is written, so the text gets its exact length. For 4096 the rests
  // are 409, 40 and 4, which makes n = 4; for 0 to 9 the loop does not run and n stays 1.
  int n = 1;
  for (qint32 rest = number / 10; rest > 0; rest /= 10) ++n;
  // A number with as many digits as the one before is written over it without a resize.
  if (text.size() != n || text.isNull()) text.resize(n);
  // Starts one past the last digit, as the digits come out lowest first and are written from right
  // to left.
  char16_t* digit = reinterpret_cast<char16_t*>(text.data()) + n;
  // The test stands at the end so that 0 still writes its one digit.
  do {
    *--digit = static_cast<char16_t>(u'0' + number % 10);
    number /= 10;
  } while (number > 0);
  // The text belongs to the thread and the next call overwrites it, so a caller must use or copy
  // it before asking for another number.
  return text;
}

}  // namespace

// For a caller that wants a compartment of two digits refused before a record is begun. Within
// WriteRecord the same check throws from the middle of the item slots, with the fields before them
// already put.
void CheckCompartments(const DeliveryValues& v, const EngineSettings& s, int count) {
  CheckCompartments(v.items, v.order, s, count);
}

// The customer's number is all a delivery publishes here, and the flag for a business row makes no
// difference.
void Publish(const DeliveryValues& v, bool, Properties& p) { CopyInto(v.customer, &p.VkNit); }

// clang-format off
void WriteRecord(const DeliveryValues& v, const EngineSettings& s, Line& l) {
  // Fields have no separators, so each one must fill its width even when it has nothing to say.
  // The twelve item slots take 12 × 51 = 612 characters however many items the order has.
  const Properties& p = s.p;
  const PrivateSettings& o = s.opt;
  const bool noTrailer = IsBlank(o.DelTrailer);
  l.Header(UnfilledTrimmed(v.header));
  l.Put(u"RecordType", Code(v.type, "RecordType"));
  l.Put(u"SupplierNumber", ZeroFilled(Fitting(v.supplier, 10, "SupplierNumber"), 10));
  l.Put(u"OrderNumber", ZeroFilled(OrderNumber(v.order), 10));
  l.Put(u"TerminalID", NumberOrText(p.VkTerminal, 7));
  l.Put(u"CustomerNumber", ZeroFilled(Fitting(v.customer, 10, "CustomerNumber"), 10));
  // A blank or zero account is written as ten zeros without going through Fitting.
  // DeliveryFromBusiness leaves a missing CodAgencia blank and relies on this.
  l.Put(u"AccountNumber", regional::IsBlankOrZero(v.account) ? Field(Zeros(10)) : ZeroFilled(Fitting(v.account, 10, "AccountNumber"), 10));
  l.Put(u"DestinationNumber", Blanks(10));
  l.Put(u"OrderStatus", OrderStatus(o.DelOrderStatus));
  l.Put(u"OrderComments", Blanks(40));
  // This is the day of writing, not a date of the order: the same order written tomorrow gets
  // another ScheduledDate, while OrderDate stays.
  l.Put(u"ScheduledDate", Yymmdd(Today()));
  l.Put(u"OrderDate", Yymmdd(v.date));
  l.Put(u"OrderTime", Hhmm(v.time));
  l.Put(u"PONumber, ReleaseNumber, TotalQuantity", Blanks(29));
  // Either choice is eight characters wide; a driver left out must still hold the place.
  l.Put(u"DriverNumber", o.DelEnviaConductor > 0 ? Field(ZeroFilled(v.driver, 8)) : Blanks(8));
  l.Put(u"CarrierNumber", ZeroFilled(v.carrier, 7));
  l.Put(u"TruckNumber", Text(v.truck, 10));
  // A staging row may have a blank or "0" trailer, and the truck then stands for it. From a
  // business row the two are equal already.
  l.Put(u"TrailerNum1", Text(regional::IsBlankOrZero(v.trailer) ? v.truck : v.trailer, 10));
  l.Put(u"TrailerNum2 to DestinationCode", Blanks(61));
  l.Put(u"FloodLoad", "N");
  l.Put(u"LoadSeqNumber", Blanks(4));
  l.Put(u"ProcessedFlag", "N");
  l.Put(u"LoadDate, LoadStartTime, LoadStopTime", Zeros(14));
  l.Put(u"SupplierRackNumber, MorvaneConsignee", Blanks(24));
  l.Put(u"AdditionalDoc", "N");
  l.Put(u"TruckDriver, Seal1, Seal2", Blanks(20));
  l.Put(u"EnablePreloading, PermiteEnvioOrd", "NN ");
  // Runs over all the slots, not only those in use: ItemSlot writes the unused ones as blanks of
  // the same width.
  for (int slot = 0; slot < kSlots; ++slot) ItemSlot(l, v, s, slot, noTrailer);
  l.Put(kFiller, Blanks(320));
  l.Put(kFiller, "NN0000");
  l.Put(kFiller, Blanks(24));
  l.Put(kFiller, Zeros(10));
  l.Put(kFiller, Blanks(55));
  l.Put(kFiller, Zeros(10));
  l.Put(kFiller, Blanks(3));
  // The setting chooses between blanks and zeros, never the width. DelRelleno14 below works the
  // same way with fourteen characters.
  l.Put(kFiller, IsBlank(o.DelRelleno10) ? Blanks(10) : Zeros(10));
  l.Put(kFiller, Blanks(17));
  l.Put(kFiller, Zeros(6));
  l.Put(kFiller, Blanks(10));
  l.Put(kFiller, Zeros(6));
  l.Put(kFiller, Blanks(324));
  l.Put(kFiller, IsBlank(o.DelRelleno14) ? Blanks(14) : Zeros(14));
  l.Put(kFiller, Blanks(50));
  l.Put(kFiller, Zeros(6));
  l.Put(kFiller, Blanks(212));
}
// clang-format on

// clang-format off
const StagingStatements& DeliveryStaging() {
  // DeliveryStagingColumns looks its columns up by name, so those names must stay in this list,
  // while their order is free. The texts go together as in CustomerStaging: a condition fits
  // before the ORDER BY, and the DeliveryId of the row written completes the update.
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

// ---------------------------------------------------------------- the export

namespace {

// Columns 1 to 39.
void OrderColumns(const DeliveryStagingValues& v, const Properties& p, StagingRow& c) {
  // A Constants group goes by the name of its first column and holds only columns that take
  // nothing from `v`. A value that differs between orders must stay outside, as OrderNumber does.
  // The calls follow the table's column order, so a column that varies ends one group and the next
  // begins after it.
  c.Constants(u"RecordType", [&] {
    c.ConstantOf(u"RecordType", [&] { return sql::Text(p.VkTipoOrden, 0); });
    c.ConstantOf(u"SupplierNumber", [&] { return sql::Text(p.CiaIdProvee, 10); });
  });
  c.Number(u"OrderNumber", v.order, 10);
  c.ConstantOf(u"TerminalID", [&] { return sql::Text(p.VkTerminal, 10); });
  c.Text(u"CustomerNumber", v.customer, 10);
  c.Text(u"AccountNumber", v.account, 10);
  c.Now(u"UpdateDate");
  c.Constants(u"DestinationNumber", [&] {
    c.Constant(u"DestinationNumber", Literal::kEmpty);
    // DeliveryFromStaging does not read this status back: WriteRecord takes the record's own from
    // DelOrderStatus.
    c.Constant(u"OrderStatus", u"'A'"_s);
    c.Constant(u"OrderComments", Literal::kEmpty);
  });
  c.Today(u"ScheduledDate");
  c.DayText(u"OrderDate", v.date);
  c.Date(u"OrderTime", v.time, true);
  c.Constants(u"PONumber", [&] {
    c.Constant({u"PONumber", u"ReleaseNumber"}, Literal::kEmpty);
    c.Constant(u"TotalQuantity", Literal::kZero);
  });
  c.Text(u"DriverNumber", v.driver, 10);
  c.Text(u"CarrierNumber", v.carrier, 10);
  c.Text(u"TruckNumber", v.truck, 10);
  // The plate serves as the trailer too, as in DeliveryFromBusiness.
  c.Text(u"TrailerNum1", v.truck, 10);
  c.Constants(u"TrailerNum2", [&] {
    c.Constant(
        {u"TrailerNum2", u"Shift", u"DeliverySeqNumber", u"DisplayComments", u"DestinationCode"},
        Literal::kEmpty);
    c.Constant(u"FloodLoad", Literal::kZero);
    c.Constant(u"LoadSeqNumber", Literal::kEmpty);
    c.Constant(u"ProcessedFlag", Literal::kZero);
    c.Constant({u"LoadDate", u"LoadStartTime", u"LoadStopTime"}, Literal::kNull);
    c.Constant({u"SupplierRackNumber", u"MorvaneConsignee"}, Literal::kEmpty);
    c.Constant(u"AdditionalDoc", Literal::kZero);
    c.Constant({u"TruckDriver", u"Seal1", u"Seal2"}, Literal::kEmpty);
    c.Constant({u"EnablePreloading", u"PermiteEnvioOrd"}, Literal::kZero);
  });
}

// Columns 40 to 99: compartment groups 1 to 5 from entries 0 to 4 of the
// compartment list.
void CompartmentColumns(const OrderItems& w, StagingRow& c) {
  // Five groups of twelve names give the 60 columns. In each row, names 0 to 4 depend on the item
  // and names 5 to 11 are the same for every order, which is how the loop below divides them.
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
    // Entries past `last` are written as empty groups with quantity 0, and DeliveryFromStaging
    // passes over a group with that quantity. The default entry of an order without items counts
    // as used here, yet its quantity is 0 as well, so it is also read back as an empty slot.
    if (k <= w.last) {
      const qint16 number = w.compartments[i];
      c.Add(n[0], Literal::kQuotedOne);
      // A number below 1 becomes '1', the same choice CompartmentDigit makes for the record.
      if (number > 0)
        c.Number(n[1], number, 0);
      else
        c.Add(n[1], Literal::kQuotedOne);
      c.Add(n[2], Literal::kEmpty);
      c.Text(n[3], w.products[i], 10);
      c.Real(n[4], w.quantities[i]);
    } else {
      c.Add(n[0], Literal::kQuotedZero);
      c.Add({n[1], n[2], n[3]}, Literal::kEmpty);
      c.Add(n[4], Literal::kZero);
    }
    // The group's name carries the slot number, QuantityRetained1 to QuantityRetained5, so the
    // five groups stay apart although their values are alike.
    c.Constants(n[5], [&] {
      c.Constant({n[5], n[6], n[7]}, Literal::kZero);
      c.Constant({n[8], n[9], n[10], n[11]}, Literal::kEmpty);
    });
  }
}

// Columns 100 to 156.
void ClosingColumns(const DeliveryStagingValues& v, const Properties& p, StagingRow& c) {
  c.Constants(u"HostOrderNumber", [&] {
    c.Constant({u"HostOrderNumber", u"SystemMovement"}, Literal::kEmpty);
    c.Constant({u"LimitOrder", u"VerifyCarrier"}, Literal::kZero);
    c.Constant(u"ScheduledTime", Literal::kNull);
    c.Constant({u"TransactionID", u"ContractNumber", u"SelectedProductID"}, Literal::kEmpty);
    c.Constant({u"ExpirationDate", u"ExpirationTime"}, Literal::kNull);
    c.Constant(u"TareWeight", Literal::kZero);
    c.Constant({u"FolioMonth", u"FolioNumber", u"InvoiceNumber", u"HostPONumber", u"UnitofMeasure",
                u"TransactionSeqNumber", u"DeliveryZone"},
               Literal::kEmpty);
    c.Constant(u"Distance", Literal::kZero);
  });
  // The delivery is dated with the order's own date. As this varies by order, it divides the
  // constants around it into two groups.
  c.DayText(u"DeliveryDate", v.date);
  c.Constants(u"DeliveryTime", [&] {
    c.Constant(u"DeliveryTime", Literal::kNull);
    c.Constant(u"LoadConfirmed", Literal::kZero);
    c.Constant(u"DispatchCustomerType", Literal::kEmpty);
    c.Constant(u"ValidatePIDXConsignee", Literal::kZero);
    c.Constant({u"DateAdded", u"TimeAdded"}, Literal::kNull);
    c.Constant({u"OriginatingShipment", u"RailcarNumber1"}, Literal::kEmpty);
    c.Constant(u"RailcarReceiptDate1", Literal::kNull);
    c.Constant(u"RailcarNumber2", Literal::kEmpty);
    c.Constant(u"RailcarReceiptDate2", Literal::kNull);
    c.Constant(u"OrderPriority", Literal::kZero);
    c.Constant({u"OrderOrigin", u"HaulierText", u"ShipmentNumber", u"HandlingType",
                u"ICHandlingType", u"HaulierTextNumber", u"DispatchTextNumber", u"SellingSupplier",
                u"DeliveryBlock", u"MessageType", u"MessageNumber", u"SalesArea"},
               Literal::kEmpty);
    c.Constant({u"ETADate", u"ETATime"}, Literal::kNull);
    c.Constant({u"LoadID", u"LoadIDAddon"}, Literal::kEmpty);
    c.Constant(u"ItemNumber", Literal::kZero);
    c.Constant({u"DeliveryTankNumber", u"LastUpdateUser", u"LastUpdateDate", u"DirtyFlag",
                u"PBLNumber", u"Freight"},
               Literal::kEmpty);
    c.ConstantOf(u"ActionType", [&] { return sql::Text(p.VkAccion, 0); });
    // The row starts as not yet written; the update in DeliveryStaging sets the flag to 1.
    c.Constant(u"StatusFlag", Literal::kZero);
  });
}

}  // namespace

// The lookups go by position into DeliveryBusinessColumns, so their order must follow its members:
// two exchanged would compile and read the wrong column.
DeliveryBusinessColumns DeliveryBusinessColumnsOf(const rows::Columns& c) {
  return {c(u"OCargue"_s),    c(u"PlacaVeh"_s),  c(u"OrdCodigoEmp"_s), c(u"VehCodEmp"_s),
          c(u"NitEmpresa"_s), c(u"IdCliente"_s), c(u"CodAgencia"_s),   c(u"CedCondutor"_s),
          c(u"IdCia"_s),      c(u"Fecha"_s),     c(u"TimeSys"_s)};
}

namespace {

// A blank text made "0", in place.
void OrZeroInPlace(rows::Utf8Text* text) {
  if (rows::IsBlank(*text)) rows::Assign(text, "0");
}

}  // namespace

// Reads one order for the staging table in a set sequence: the keys and their publication, then
// company and dates, then the items, then the checks on them. A failure in the later steps
// therefore leaves this order's keys in `published`, not those of the order before. `values` must
// not be staged after a throw.
void DeliveryStagingFromBusiness(const RecordSet& rs, const DeliveryBusinessColumns& at,
                                 const EngineSettings& s, Connection& source, RecordSet& movements,
                                 Properties& published, DeliveryStagingValues* values) {
  const RecordSetCursor row(rs);
  DeliveryStagingValues& v = *values;
  v.order = rows::ToInt32(rows::Number(row, at.order), at.order.name);
  rows::Utf8TextOrEmptyInto(row, at.truck, &v.truck);
  // The order's transport company, else the vehicle's company by its code,
  // else by its NIT.
  rows::Utf8TextOrEmptyInto(row, at.orderCarrier, &v.carrier);
  // Each source is read into the same text and replaces the one before, so the next is tried only
  // while the carrier is still blank or zero.
  if (rows::IsBlankOrZero(v.carrier)) rows::Utf8TextOrEmptyInto(row, at.vehicleCarrier, &v.carrier);
  if (rows::IsBlankOrZero(v.carrier)) rows::Utf8TextOrEmptyInto(row, at.companyNit, &v.carrier);
  OrZeroInPlace(&v.carrier);
  // Ten characters is what the staging column CarrierNumber is given; DeliveryFromStaging makes
  // the further cut to the record's seven.
  rows::Truncate(&v.carrier, 10);
  // The distributor's own NIT and branch replace every order's customer.
  if (s.p.VkEnviarNitEmp) {
    rows::Assign(&v.customer, s.p.VkNitEmpresa);
    rows::Assign(&v.account, s.p.VkSucEmpresa);
  } else {
    rows::Utf8TextInto(row, at.customer, &v.customer);
    rows::Utf8TextOrEmptyInto(row, at.agency, &v.account);
  }
  // These come after both branches, so a blank number or branch from the settings becomes "0" as
  // well. They also come before the keys are published, so that staging and the published keys
  // hold the same values.
  OrZeroInPlace(&v.customer);
  OrZeroInPlace(&v.account);
  rows::TextInto(v.customer, &published.VkNit);
  rows::Utf8TextOrEmptyInto(row, at.driver, &v.driver);
  OrZeroInPlace(&v.driver);
  // The keys are the cascade's, published before the order's other columns
  // are read.
  rows::TextInto(v.account, &published.OrdAgencia);
  rows::TextInto(v.driver, &published.OrdConductor);
  rows::TextInto(v.customer, &published.OrdCliente);
  rows::TextInto(v.truck, &published.OrdVehiculo);
  rows::TextInto(v.carrier, &published.OrdEmpresa);
  // The company gets no column in staging. It is read to find the movements, which are kept by
  // order number and company together.
  rows::TextInto(row, at.company, &v.company);
  v.date = rows::DateParts(row, at.date);
  v.time = rows::DateParts(row, at.time);

  // Takes `rs` itself and not the cursor, because the run's movements are recognised by the
  // address of the orders' set. `last` counts from 0 and past the entries kept: 4 means five
  // compartments, which fit, and 13 is refused below as 14 compartments.
  Items(rs, s, source, movements, v.order, v.company, &v.items);
  // No compartment is lost between the business database and staging.
  if (v.items.last >= 5)
    throw LibraryFailure(
        err::kInvalidCall,
        u"la orden %1 tiene %2 compartimientos; la tabla Delivery guarda 5"_s.arg(v.order).arg(
            v.items.last + 1));
  // No staging row the pass could never write.
  CheckCompartments(v.items, v.order, s, 5);
}

// Delivery, 156 columns.
void StagingColumns(const DeliveryStagingValues& v, const EngineSettings& s, StagingRow& c) {
  // The three parts make up columns 1 to 39, 40 to 99 and 100 to 156, and must be called in this
  // order.
  OrderColumns(v, s.p, c);
  CompartmentColumns(v.items, c);
  ClosingColumns(v, s.p, c);
}

}  // namespace vyk6::entities
