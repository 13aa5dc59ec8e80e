// The staging existence check and the order master-data cascade.
#include <gtest/gtest.h>

#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

class Existence : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    Staging("INSERT INTO Customer (CustomerNumber, StatusFlag) VALUES ('123', 1)");  // already
                                                                                     // processed
    Staging("INSERT INTO Customer (CustomerNumber, StatusFlag) VALUES ('O''Neil', 0)");
    Staging("INSERT INTO Account (AccountNumber, CustomerNumber) VALUES ('01', '900')");
    Staging("INSERT INTO Account (AccountNumber, CustomerNumber) VALUES ('02', '')");
    Staging("INSERT INTO Vehicle (VehicleNumber, StatusFlag) VALUES ('ABC123', 0)");
    engine->ConectDestino();
  }
};

TEST_F(Existence, KeysAreFoundTrimmedInFullInAnyState) {
  struct Row {
    QString table, code, customer;
    bool found;
  };
  const Row rows[] = {
      {"Customer", "123", "", true},         {"Customer", " 123 ", "", true},
      {" Customer ", "123", "", true},       {"Customer", "1234", "", false},
      {"Customer", "O'Neil", "", true},  // an apostrophe in the key finds its row
      {"Account", "01", "900", true},        {"Account", "01", "", false},
      {"Account", "02", "", true},           {"Vehicle", "ABC123", "", true},
      {"Vehicle", "ABC123XYZ12", "", false}, {"Driver", "123", "", false},
      {"Carrier", "123", "", false},         {"Supplier", "123", "", false},
      {"customers", "123", "", true},  // the registry's words name the table too
  };
  for (const Row& r : rows) {
    engine->EditaRegistro(r.table, r.code, r.customer);
    EXPECT_EQ(engine->RegExiste(), r.found) << r.table.toStdString() << " " << r.code.toStdString();
  }
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(Existence, AFailedCheckShowsTheBoxOnceAndFindsNothing) {
  engine->EditaRegistro("Customer", "123", "");
  ASSERT_TRUE(engine->RegExiste());
  tp.box.Push(BoxAnswer::Retry);  // no retry: the check is over whatever the answer
  engine->EditaRegistro("Delivery", "9", "");
  EXPECT_FALSE(engine->RegExiste());
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("EDITA REG 9"));
  engine->EditaRegistro("Customer", "123", "");
  ASSERT_TRUE(engine->RegExiste());
  engine->EditaRegistro("Trucks", "9", "");  // no such table: said before any statement
  EXPECT_FALSE(engine->RegExiste());
  ASSERT_EQ(tp.box.count(), 2);
  EXPECT_TRUE(tp.box.last().text.contains("«Trucks» no es una tabla de staging"));
  engine->FinCnxDestino();  // a closed destination is not opened by the check
  engine->EditaRegistro("Customer", "123", "");
  EXPECT_FALSE(engine->RegExiste());
  EXPECT_EQ(tp.box.count(), 3);
}

class Cascade : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    AddPlace();
    AddParty("900", "Cliente");
    AddAgency(1, "900", "01");
    AddParty("890000001", "Transportes", {{"Codigo", ""}});
    AddParty("1017", "Conductor");
    Add("TercCndtores", {{"IdConductor", "1017"}, {"NitEmpTrans", "890000001"}});
    Add("Vehiculos", {{"IdVehiculo", "ABC123"},
                      {"Comptmtos", 2},
                      {"CapComp", "5000;5000"},
                      {"NitEmpresa", "890000001"}});
    Add("Trn_OComb", {{"IdCia", "01"},
                      {"OCargue", 1001},
                      {"Fecha", "2024-03-10"},
                      {"IdCliente", "900"},
                      {"IdAgencia", 1},
                      {"TimeSys", "2024-03-10 14:05:09"},
                      {"IdVehiculo", "ABC123"},
                      {"IdConductor", "1017"},
                      {"NitEmpTrans", "890000001"}});
    ASSERT_TRUE(engine->ExpOrdenes(""));
  }
  QList<qint64> Counts() {
    QList<qint64> n;
    for (const char* t : {"Carrier", "Driver", "Vehicle", "Customer", "Account", "Supplier"})
      n << Count(t);
    return n;
  }
};

TEST_F(Cascade, ExportsWhatIsMissingThenFindsItAll) {
  ASSERT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(Counts(), (QList<qint64>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(Value("Carrier", "CarrierNumber"), "890000001");
  EXPECT_EQ(Value("Account", "CustomerNumber"), "900");
  // All five keys present: five checks, nothing inserted.
  ASSERT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(Counts(), (QList<qint64>{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(tp.box.count(), 0);
  // The runs leave the order keys alone.
  EXPECT_EQ(engine->OrdVehiculo(), "ABC123");
}

TEST_F(Cascade, ACancelledVehicleExportEndsIt) {
  Business("UPDATE Vehiculos SET Comptmtos=NULL");
  EXPECT_FALSE(engine->ExpParamOrd());
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Exp Vehic"));
  EXPECT_EQ(Counts(), (QList<qint64>{1, 1, 0, 0, 0, 0}));  // customer and account not reached
}

TEST_F(Cascade, KeysThatAreBlankOrZeroAreSkippedWithoutAQuery) {
  engine->OrdEmpresa(" 0 ");
  engine->OrdConductor("");
  engine->OrdVehiculo("0");
  engine->OrdCliente("   ");
  engine->OrdAgencia("0");
  engine->FinCnxDestino();
  Staging("DROP TABLE Carrier");  // a query would fail at the box
  EXPECT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(tp.box.count(), 0);
  EXPECT_FALSE(engine->CnnDestIsOpen());
}

TEST_F(Cascade, SuppliersAreNeverLookedUp) {
  Staging("DROP TABLE Supplier");  // any look-up there would fail at the box
  EXPECT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(Cascade, AKeyTheRunCannotSelectIsSkippedAndTheCascadeGoesOn) {
  // The carrier is known by its code in the staging tables, but the run
  // selects by IdTercero: nothing is found, and the driver follows.
  engine->OrdEmpresa("45");
  engine->OrdConductor("9999");  // no such third party
  ASSERT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(Counts(), (QList<qint64>{0, 0, 1, 1, 1, 0}));
}

TEST_F(Cascade, AnAccountWithoutItsCustomerIsLookedForAndNotFound) {
  engine->OrdCliente("");
  ASSERT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(Count("Customer"), 0);
  EXPECT_EQ(Count("Account"), 0);
}

TEST_F(Cascade, KeysWithAnApostropheAreExported) {
  AddParty("O'Neil", "Cliente con apóstrofo");
  AddAgency(2, "O'Neil", "0'1");
  engine->OrdCliente("O'Neil");
  engine->OrdAgencia("0'1");
  ASSERT_TRUE(engine->ExpParamOrd());
  EXPECT_EQ(Value("Customer", "CustomerNumber"), "O'Neil");
  EXPECT_EQ(Value("Account", "AccountNumber"), "0'1");
  ASSERT_TRUE(engine->ExpParamOrd());  // and then found
  EXPECT_EQ(Count("Customer"), 1);
  EXPECT_EQ(Count("Account"), 1);
  EXPECT_EQ(tp.box.count(), 0);
}

}  // namespace
}  // namespace vyk6::test
