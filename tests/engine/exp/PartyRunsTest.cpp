// Accounts, customers and suppliers: rows, order, texts cut and made safe,
// Nulls, dates, the caller's connection, errors.
#include <gtest/gtest.h>

#include "platform/fake/ScriptedMsgBox.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// These tests export customers, suppliers and agencies from the fixture's business database and
// read the staging rows back. Each test seeds source rows with AddParty or AddAgency, calls an Exp
// run on the engine, then checks the staged rows, the return value and the message boxes counted
// in tp.box. SetUp adds a place before anything else, because the source statements join parties
// and agencies to Localidades with an INNER JOIN and a row without its place would not be read.
class PartyRuns : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    AddPlace();
  }
};

TEST_F(PartyRuns, CustomersInKeyOrderWithTheirTexts) {
  // 902 is added before 901 and still comes out second, since the statement orders by IdTercero.
  // 903 is there for the condition to leave out.
  AddParty("902", "  Zoé Acuña  ", {{"EsCliente", 1}});
  AddParty("901", "Estación D'Ávila Ltda.", {{"EsCliente", 1}});
  AddParty("903", "No es cliente");
  ASSERT_TRUE(engine->ExpClientes("EsCliente=1"));
  const QList<QStringList> rows = Rows("Customer");
  ASSERT_EQ(rows.size(), 2);
  const qsizetype number = Columns("Customer").indexOf("CustomerNumber");
  const qsizetype name = Columns("Customer").indexOf("CustomerName");
  EXPECT_EQ(rows[0][number], "901");
  EXPECT_EQ(rows[0][name], "Estación D'Ávila Ltda.");  // the apostrophe arrives whole
  EXPECT_EQ(rows[1][name], "Zoé Acuña");
  EXPECT_EQ(engine->VkNit(), "902");  // the last row's key and name
  // The engine keeps the name as it was read, blanks included, while the staged name is trimmed.
  EXPECT_EQ(engine->VkNombre(), "  Zoé Acuña  ");
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(PartyRuns, NothingSelectedIsDoneAndSendsNothing) {
  AddParty("901", "Uno");
  // An empty selection counts as success: the run returns true and shows no box.
  EXPECT_TRUE(engine->ExpClientes("IdTercero='nadie'"));
  EXPECT_TRUE(engine->ExpAgencias(""));
  EXPECT_EQ(Count("Customer") + Count("Account"), 0);
  EXPECT_EQ(tp.box.count(), 0);
}

// A run only appends. It neither clears the staging table nor looks for a row already sent, so a
// repeated call leaves duplicates.
TEST_F(PartyRuns, RunningTwiceInsertsTwice) {
  AddParty("901", "Uno");
  ASSERT_TRUE(engine->ExpProveedores(""));
  ASSERT_TRUE(engine->ExpProveedores(""));
  EXPECT_EQ(Count("Supplier"), 2);
}

TEST_F(PartyRuns, NullsThatReadAsEmptyAndDatesThatFallBack) {
  AddParty("901", "Proveedor",
           {{"Telefono", QVariant()}, {"NomRepLeg", QVariant()}, {"FecIngreso", "no es fecha"}});
  AddAgency(1, "901", "01",
            {{"FecIngreso", QVariant()}, {"TelAgncia", QVariant()}, {"NomCont", QVariant()}});
  ASSERT_TRUE(engine->ExpProveedores(""));
  ASSERT_TRUE(engine->ExpAgencias(""));
  EXPECT_EQ(Value("Supplier", "Phone"), "");
  EXPECT_EQ(Value("Supplier", "ContactName"), "");
  // Text that is no date and a Null date both give the date of the run, 2024-03-15 here.
  EXPECT_EQ(Value("Supplier", "EffectiveDate"), "20240315");  // VkFecha
  EXPECT_EQ(Value("Account", "Phone"), "");
  EXPECT_EQ(Value("Account", "EffectiveDate"), "20240315");
}

TEST_F(PartyRuns, ANullNameStopsTheRunAtTheBoxKeepingEarlierRows) {
  AddParty("901", "Uno");
  AddParty("902", QVariant());
  AddParty("903", "Tres");
  // The first box is answered with Retry, which meets the same Null, and the second with Cancel,
  // which ends the run before 903 is read.
  tp.box.Push({BoxAnswer::Retry, BoxAnswer::Cancel});
  EXPECT_FALSE(engine->ExpClientes(""));
  ASSERT_EQ(tp.box.count(), 2);  // Retry reads the same Null again
  EXPECT_TRUE(tp.box.last().text.contains("Exp Clientes"));
  EXPECT_TRUE(tp.box.last().text.contains("RazonSocial"));
  // The row of 901 stays, as a cancelled run does not take back what it has inserted.
  EXPECT_EQ(Count("Customer"), 1);
  EXPECT_EQ(engine->VkNit(), "902");  // the key was read before the name
  // The next run closes the record set the cancelled one left open.
  tp.box.Clear();
  EXPECT_TRUE(engine->ExpClientes("IdTercero='903'"));
  EXPECT_EQ(Count("Customer"), 2);
}

TEST_F(PartyRuns, AWrongConditionIsTheCallersAndFailsAtTheBox) {
  // The condition goes into the WHERE as given, so a bad column fails when the statement is
  // opened.
  EXPECT_FALSE(engine->ExpProveedores("NoSuchColumn=1"));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Exp Proveedores"));
}

TEST_F(PartyRuns, TheCallersConnectionIsUsedAndLeftAsItWas) {
  AddParty("901", "Uno");
  engine->CnnOrigString("Provider=SQLite;Data Source=" +
                        dir.filePath("missing.db"));  // never opened
  ASSERT_TRUE(engine->ExpClientes("", business.get(), true));
  EXPECT_EQ(Count("Customer"), 1);
  // The engine's own source connection stays unopened and the caller's stays open, so the caller
  // remains the one to close it.
  EXPECT_FALSE(engine->CnnOrigIniciado());
  EXPECT_EQ(engine->CnxOrigen(), nullptr);
  EXPECT_TRUE(business->IsOpen());
  EXPECT_EQ(tp.box.count(), 0);
  // No connection given: the error box, and nothing inserted.
  EXPECT_FALSE(engine->ExpClientes("", nullptr, true));
  EXPECT_EQ(Count("Customer"), 1);
}

TEST_F(PartyRuns, ADestinationThatRejectsTheRowFailsIt) {
  AddParty("901", "Uno");
  // The source row still reads well, so the failure comes from the insert and reaches the same box
  // as a read error.
  Staging("DROP TABLE Customer");
  EXPECT_FALSE(engine->ExpClientes(""));
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_TRUE(tp.box.last().text.contains("Exp Clientes"));
}

}  // namespace
}  // namespace vyk6::test
