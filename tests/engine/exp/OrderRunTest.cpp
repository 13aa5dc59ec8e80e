// Orders: the compartment list from the item movements, the order's keys,
// the carrier chain, the distributor's own NIT, the settings the run fills.
#include <gtest/gtest.h>

#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// One Trn_Kardex row of an order, `pairs` being its "compartment=quantity" list with semicolons
// between the pairs. The defaults make a movement that counts (a loading, one tank, some output),
// so a case writes out only the field it is about: {"2=20", 101, "OCC", 0} is left out of the
// compartments for its zero tanks alone.
struct Movement {
  QString pairs;
  int product = 101;
  QString tipDoc = "OCC";
  int tanks = 1;
  double out = 100;
};

// Orders over one customer, one agency and four products. An order and its movements are inserted
// separately and meet only through company and number, so a test can leave the movements out or
// give them to another company. Staging rows are read back by position in key order, which is the
// order the run wrote them in.
class OrderRun : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    AddPlace();
    AddParty("900", "Cliente");
    AddAgency(1, "900", "01");
    Add("ProdMcias", {{"IdProducto", 101}, {"Referencia", "ACPM"}});
    Add("ProdMcias", {{"IdProducto", 102}, {"Referencia", "GMC"}});
    // Products 103 and 104 have no usable reference, one Null and one a padded zero. Both must
    // come out as the product number, so "1=10" of product 103 reads "1/103/10".
    Add("ProdMcias", {{"IdProducto", 103}, {"Referencia", QVariant()}});
    Add("ProdMcias", {{"IdProducto", 104}, {"Referencia", " 0 "}});
  }

  // `more` is laid over the defaults: inserting an existing key in the map replaces its value, so
  // a test can change the customer or the date, or make it Null, as well as add columns.
  void AddOrder(int number, QVariantMap more = {}, const QString& cia = "01") {
    QVariantMap row{{"IdCia", cia},       {"OCargue", number}, {"Fecha", "2024-03-10"},
                    {"IdCliente", "900"}, {"IdAgencia", 1},    {"TimeSys", "2024-03-10 14:05:09"}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) row.insert(it.key(), it.value());
    Add("Trn_OComb", row);
  }

  // Items are numbered from 1 in list order at each call. The order matters where two movements
  // fill the same compartment, since the later one gives the product.
  void AddMovements(int number, const QList<Movement>& movements, const QString& cia = "01") {
    int item = 0;
    for (const Movement& m : movements)
      Add("Trn_Kardex", {{"IdCia", cia},
                         {"TipDoc", m.tipDoc},
                         {"Documento", number},
                         {"Item", ++item},
                         {"IdProducto", m.product},
                         {"Tanques", m.tanks},
                         {"Salidas", m.out},
                         {"Comptmntos", m.pairs}});
  }

  // The five compartment groups of a Delivery row as "compartment/product/quantity"
  // ("-" for a group not used).
  QStringList Groups(int row = 0) {
    QStringList groups;
    for (int k = 1; k <= 5; ++k) {
      // A trailer of "0" marks a group not used. The first group is in use even for an order with
      // no movements, which therefore reads "1/0/0" and not "-".
      if (Value("Delivery", QString("Trailer%1").arg(k), row) == "0") {
        groups << "-";
        continue;
      }
      groups << Value("Delivery", QString("Compartment%1").arg(k), row) + "/" +
                    Value("Delivery", QString("ProductID%1").arg(k), row) + "/" +
                    Value("Delivery", QString("OrderQuantity%1").arg(k), row);
    }
    return groups;
  }
};

TEST_F(OrderRun, CompartmentListFromTheMovements) {
  struct Case {
    const char* what;
    QList<Movement> movements;
    QStringList groups;  // or, for an order refused, its box's text in groups[0]
    int numComp;         // the last item's index, as the groups show it; -2: refused
  };
  // Quantities of the same compartment add up across movements while the product is replaced:
  // "1=3000;2=2000;" of 101 followed by "2=1000" of 102 gives compartment 2 the sum 3000 and the
  // reference GMC. Groups come out by ascending compartment number, however they were met. A comma
  // is read as the decimal mark, so "1=1500,5" is stored as 1500.5. A pair with an empty or "0"
  // quantity is dropped, but "00" is kept as a quantity of zero.
  const QList<Case> cases{
      {"no movements", {}, {"1/0/0", "-", "-", "-", "-"}, 0},
      {"no pair with a quantity", {{"5=;5=0;5= ;7;"}}, {"1/0/0", "-", "-", "-", "-"}, 0},
      {"a quantity that is no number",
       {{"1=10;5=abc"}},
       {"movimiento «5=abc»: «abc» no es una cantidad"},
       -2},
      {"a negative quantity", {{"1=-5"}}, {"movimiento «1=-5»: «-5» no es una cantidad"}, -2},
      {"an infinite quantity", {{"1=1e400"}}, {"«1e400» no es una cantidad"}, -2},
      {"no number", {{"1=NaN"}}, {"«NaN» no es una cantidad"}, -2},
      {"a quantity in compartment 0",
       {{"0=100"}},
       {"movimiento «0=100»: el compartimiento 0 no es de 1 a 12"},
       -2},
      {"a quantity in compartment 13", {{"13=100"}}, {"el compartimiento 13 no es de 1 a 12"}, -2},
      {"compartment numbers with a sign, zeros before them, blanks and a line end",
       {{"+3=30; 0002 =20;1\n=10"}},
       {"1/ACPM/10", "2/ACPM/20", "3/ACPM/30", "-", "-"},
       2},
      {"a compartment number past the 16-bit range",
       {{"99999999999999999999=5"}},
       {"compartimiento «99999999999999999999»"},
       -2},
      {"a compartment number just past it", {{"-32769=5"}}, {"compartimiento «-32769»"}, -2},
      {"a compartment number that is no whole number",
       {{"1.5=5"}},
       {"compartimiento «1.5»: no es un número entero"},
       -2},
      {"six compartments do not fit the staging row",
       {{"1=1;2=2;3=3;4=4;5=5;6=6"}},
       {"tiene 6 compartimientos; la tabla Delivery guarda 5"},
       -2},
      {"a closing separator, and a compartment met again takes the later product",
       {{"1=3000;2=2000;", 101}, {"2=1000", 102}},
       {"1/ACPM/3000", "2/GMC/3000", "-", "-", "-"},
       1},
      {"one closing separator dropped", {{"1=500;;"}}, {"1/ACPM/500", "-", "-", "-", "-"}, 0},
      {"ascending order",
       {{"3=100;2=200", 101}, {"1=300", 102}},
       {"1/GMC/300", "2/ACPM/200", "3/ACPM/100", "-", "-"},
       2},
      {"a fraction", {{"1=1500,5"}}, {"1/ACPM/1500.5", "-", "-", "-", "-"}, 0},
      {"a quantity that is not \"0\" once read counts, even when it is zero",
       {{"1=00;2= 7 "}},
       {"1/ACPM/0", "2/ACPM/7", "-", "-", "-"},
       1},
      {"no reference: the product number",
       {{"1=10", 103}, {"2=20", 104}},
       {"1/103/10", "2/104/20", "-", "-", "-"},
       1},
      {"movements that are not loadings, or have no tank or no output, do not count",
       {{"1=10", 101, "FAC"}, {"2=20", 101, "OCC", 0}, {"3=30", 101, "OCC", 1, 0}, {"4=40"}},
       {"4/ACPM/40", "-", "-", "-", "-"},
       0},
      {"five compartments, met out of order",
       {{"5=5;4=4;3=3"}, {"2=2;1=1"}},
       {"1/ACPM/1", "2/ACPM/2", "3/ACPM/3", "4/ACPM/4", "5/ACPM/5"},
       4},
  };
  int number = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new number for each case, because the loop clears the orders but not Trn_Kardex: under a
    // repeated number the movements of earlier cases would be read again.
    ++number;
    Business("DELETE FROM Trn_OComb");
    Staging("DELETE FROM Delivery");
    AddOrder(number);
    AddMovements(number, c.movements);
    // Matching movements by number alone would bring in compartment 9 and change the groups.
    AddMovements(number, {{"9=9999"}}, "02");  // the same number in another company
    // A refused order must end the run with a box and leave no staging row. The expected text is
    // only a fragment, so it is searched for within the box's message.
    if (c.numComp == -2) {
      tp.box.Clear();
      EXPECT_FALSE(engine->ExpOrdenes(""));
      ASSERT_GT(tp.box.count(), 0);
      EXPECT_TRUE(tp.box.last().text.contains(c.groups[0])) << tp.box.last().text.toStdString();
      EXPECT_EQ(Count("Delivery"), 0);
      continue;
    }
    ASSERT_TRUE(engine->ExpOrdenes(""));
    EXPECT_EQ(Groups(), c.groups);
  }
}

// The three texts fail in different ways: 40000 is above 32767, the largest signed 16-bit number,
// "1,5" is not whole, and "=10" has no compartment at all.
TEST_F(OrderRun, ACompartmentThatIsNoSixteenBitWholeNumberStopsTheRun) {
  for (const QString& pairs : {QString("40000=10"), QString("1,5=10"), QString("=10")}) {
    SCOPED_TRACE(pairs.toStdString());
    Business("DELETE FROM Trn_OComb");
    // The order keeps number 1001 on every pass, so its old movements must go too, or the previous
    // bad pair would still be there.
    Business("DELETE FROM Trn_Kardex");
    tp.box.Clear();
    AddOrder(1001, {{"IdConductor", "55"}});
    AddMovements(1001, {{pairs}});
    // Retry reads the same stored movements and fails again, hence exactly two boxes before Cancel
    // ends the run.
    tp.box.Push({BoxAnswer::Retry, BoxAnswer::Cancel});
    EXPECT_FALSE(engine->ExpOrdenes(""));
    ASSERT_EQ(tp.box.count(), 2);
    EXPECT_TRUE(tp.box.last().text.contains("Exp Ordenes"));
    EXPECT_EQ(Count("Delivery"), 0);
    EXPECT_EQ(engine->OrdConductor(), "55");  // the keys of the failing order
  }
}

// The record has one digit for a compartment: an order whose stored items
// hold compartment 10 or above could never be written, so the run refuses
// it (Retry reads it again, Cancel stops the run) and makes no staging row.
// With compartments left out of the record (option 51 blank), it is stored.
TEST_F(OrderRun, ACompartmentOfTwoDigitsIsRefusedWhileTheRecordWritesCompartments) {
  // The two-digit compartment stands alone, after a valid one, and last among unsorted ones, so
  // finding it cannot depend on its position.
  for (const QString& pairs : {QString("10=1"), QString("1=5;11=1"), QString("3=1;2=1;12=1")}) {
    SCOPED_TRACE(pairs.toStdString());
    Business("DELETE FROM Trn_OComb");
    Business("DELETE FROM Trn_Kardex");
    Staging("DELETE FROM Delivery");
    tp.box.Clear();
    // Set on every pass, since the end of the previous one left the option blank.
    State().opt.DelEnviaCompart = "1";
    AddOrder(1001);
    AddMovements(1001, {{pairs}});
    tp.box.Push({BoxAnswer::Retry, BoxAnswer::Cancel});
    EXPECT_FALSE(engine->ExpOrdenes(""));
    ASSERT_EQ(tp.box.count(), 2);
    EXPECT_TRUE(tp.box.last().text.contains("Exp Ordenes"));
    EXPECT_TRUE(tp.box.last().text.contains("admite un solo dígito"));
    EXPECT_EQ(Count("Delivery"), 0);

    // Order and movements stay as they were. Only the option changes, which shows that the refusal
    // comes from it and not from the compartment number, 12 being within the accepted range.
    State().opt.DelEnviaCompart = " ";
    EXPECT_TRUE(engine->ExpOrdenes(""));
    EXPECT_EQ(Count("Delivery"), 1);
  }
}

// A company coded "0" counts as having no code, and the search moves on. For the second row,
// 890000002 is coded "0", so the company of vehicle V1, 890000003, gives "77". For the fourth, the
// order names no company and that of V2 is coded "0", so its NIT is written instead. With no
// company on either side the carrier is "0".
TEST_F(OrderRun, CarrierFromTheOrdersCompanyElseTheVehiclesCodeElseItsNit) {
  AddParty("890000001", "Transportes Uno", {{"Codigo", "45"}});
  AddParty("890000002", "Transportes Dos", {{"Codigo", "0"}});
  AddParty("890000003", "Transportes Tres", {{"Codigo", "77"}});
  Add("Vehiculos", {{"IdVehiculo", "V1"}, {"NitEmpresa", "890000003"}});
  Add("Vehiculos", {{"IdVehiculo", "V2"}, {"NitEmpresa", "890000002"}});
  Add("Vehiculos", {{"IdVehiculo", "V3"}});
  struct Row {
    QVariant nitEmpTrans, plate;
    QString carrier;
  };
  const Row rows[] = {
      {"890000001", "V1", "45"},
      {"890000002", "V1", "77"},  // the order's company is coded "0"
      {QVariant(), "V1", "77"},
      {QVariant(), "V2", "890000002"},  // the vehicle's company is coded "0" too
      {QVariant(), "V3", "0"},          // nothing at all
      {"999", "NO-SUCH", "0"},
  };
  // Numbers rise with the rows, 1001 to 1006, and the run writes in number order, so staging row i
  // belongs to rows[i].
  int number = 1000;
  for (const Row& r : rows)
    AddOrder(++number, {{"NitEmpTrans", r.nitEmpTrans}, {"IdVehiculo", r.plate}});
  ASSERT_TRUE(engine->ExpOrdenes(""));
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(Value("Delivery", "CarrierNumber", i), rows[i].carrier) << i;
  // A plate with no row in Vehiculos is still written as the order has it, to both the truck and
  // the trailer column.
  EXPECT_EQ(Value("Delivery", "TruckNumber", 5), "NO-SUCH");
  EXPECT_EQ(Value("Delivery", "TrailerNum1", 5), "NO-SUCH");
}

TEST_F(OrderRun, LeavesTheLastOrdersKeysAndFillsItsSettings) {
  // A blank order type becomes "O" and a blank supplier takes the value of VkProvedor. The run
  // also stores both back in the engine, where the getters below read them.
  engine->VkTipoOrden("");
  engine->CiaIdProvee(" ");
  engine->VkProvedor("7");
  engine->OrdCliente("left over");
  // Inserted with the higher number first, so that finding 1001 in row 0 proves the sorting. Order
  // 1002 is then the last one written, and the keys checked below are its own.
  AddOrder(1002, {{"IdConductor", "1017"}, {"IdVehiculo", "ABC123"}});
  AddOrder(1001, {{"IdConductor", QVariant()}, {"IdVehiculo", QVariant()}});
  ASSERT_TRUE(engine->ExpOrdenes(""));
  EXPECT_EQ(Value("Delivery", "OrderNumber", 0), "1001");  // company, then number order
  EXPECT_EQ(Value("Delivery", "DriverNumber", 0), "0");
  EXPECT_EQ(Value("Delivery", "RecordType", 0), "O");
  EXPECT_EQ(Value("Delivery", "SupplierNumber", 0), "7");
  EXPECT_EQ(engine->VkTipoOrden(), "O");
  EXPECT_EQ(engine->CiaIdProvee(), "7");
  EXPECT_EQ(engine->OrdCliente(), "900");
  EXPECT_EQ(engine->OrdAgencia(), "01");
  EXPECT_EQ(engine->OrdConductor(), "1017");
  EXPECT_EQ(engine->OrdVehiculo(), "ABC123");
  EXPECT_EQ(engine->OrdEmpresa(), "0");
  EXPECT_EQ(engine->VkNit(), "900");
  // Nothing selected: done, and the keys are empty.
  ASSERT_TRUE(engine->ExpOrdenes("OCargue=1"));
  // A run that selects no order still clears the keys, so those of the previous run cannot be
  // taken for its own.
  EXPECT_EQ(engine->OrdCliente(), "");
  EXPECT_EQ(engine->OrdConductor(), "");
}

// The customer comes from the settings, so a Null IdCliente does not stop the order. The staging
// column gets the first ten characters, "8009998887" from "800999888777", while the order key
// keeps the whole number.
TEST_F(OrderRun, TheDistributorsOwnNitReplacesEveryCustomer) {
  engine->VkEnviarNitEmp(true);
  engine->VkNitEmpresa("800999888777");
  engine->VkSucEmpresa("SUC01");
  AddOrder(1001, {{"IdCliente", QVariant()}});  // not read at all
  ASSERT_TRUE(engine->ExpOrdenes(""));
  EXPECT_EQ(Value("Delivery", "CustomerNumber"), "8009998887");
  EXPECT_EQ(Value("Delivery", "AccountNumber"), "SUC01");
  EXPECT_EQ(engine->OrdCliente(), "800999888777");
  EXPECT_EQ(engine->OrdAgencia(), "SUC01");
}

// The keys are set before the date is read: the driver is already known when the Null date fails,
// though no staging row is made.
TEST_F(OrderRun, ANullDateStopsTheOrderAfterItsKeys) {
  AddOrder(1001, {{"Fecha", QVariant()}, {"IdConductor", "1017"}});
  EXPECT_FALSE(engine->ExpOrdenes(""));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Fecha"));
  EXPECT_EQ(engine->OrdConductor(), "1017");
  EXPECT_EQ(Count("Delivery"), 0);
}

}  // namespace
}  // namespace vyk6::test
