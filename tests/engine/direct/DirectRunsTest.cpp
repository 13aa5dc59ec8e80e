// Source-to-file runs: records straight from a real business database into a
// real flat file.
#include <gtest/gtest.h>

#include <QFile>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Regional.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// Runs the engine's direct exports on a small business database and reads back the flat file they
// write. A test adds its source rows, calls a Direct method with a condition on them, then takes
// the file's lines and looks up fields by the layout of each line's record type. Lines closes the
// engine's file before reading it, so the run must be over by then. The order tests build on the
// same fixture and add a customer, an agency and a product.
class DirectRuns : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    engine->VkDirArchivo(dir.path() + "/");
    engine->VkFilename("out.mnt");
    AddPlace();
  }
  QStringList Lines() {
    engine->CerrarArchivo();
    QFile f(dir.filePath("out.mnt"));
    // A file that cannot be opened gives an empty list, so tests check the number of lines before
    // indexing, or use value(0), which gives an empty string.
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    // The split leaves an empty piece after the last line end and a '\r' on lines ending in CR LF;
    // both are dropped. Decoding from Windows-1252 gives one character per byte, so positions in
    // the text match those in the record.
    for (const QByteArray& l : f.readAll().split('\n'))
      if (!l.isEmpty()) lines << cp1252::Decode(l.endsWith('\r') ? l.chopped(1) : l);
    return lines;
  }
  QString Field(const QString& line, const QString& column) {
    // The layout is found from the line itself, and an unknown record type gives an empty field
    // instead of a null access.
    const flatfile::Layout* layout = flatfile::FindLayout(flatfile::RecordTypeOf(line));
    return layout ? flatfile::FieldValue(*layout, line, column) : QString();
  }
};

TEST_F(DirectRuns, CarriersWithTheActionCodeAndTheirNumbers) {
  // A Codigo of "0" counts as none, so the number falls back on IdTercero, while "45" is used and
  // filled with zeros to seven digits.
  AddParty("800111222", "Transportes Uno", {{"Codigo", "0"}});
  AddParty("800333444", "Transportes Dos", {{"Codigo", "45"}});
  engine->VkAccion(" U ");
  ASSERT_TRUE(engine->DirectEmpTrans(""));
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  for (const QString& l : lines) {
    EXPECT_EQ(l.mid(49, 1), "U");
    EXPECT_EQ(l.size(), 680);
  }
  EXPECT_EQ(Field(lines[0], "CarrierNumber"), "8001112");  // IdTercero cut to 7
  EXPECT_EQ(Field(lines[1], "CarrierNumber"), "0000045");
  // The table name is padded to 49 characters, which puts the action code at the same position as
  // in the records above.
  EXPECT_EQ(engine->VkDbsName(), QString("Carrier").leftJustified(49) + "U");
  EXPECT_EQ(tp.box.count(), 0);
}

TEST_F(DirectRuns, NoRowIsTrueAndCreatesTheFile) {
  ASSERT_TRUE(engine->DirectClientes("1=0"));
  // Lines gives an empty list for a missing file too, so the file's existence has to be checked by
  // itself.
  EXPECT_TRUE(QFile::exists(dir.filePath("out.mnt")));
  EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(DirectRuns, TheCallersConnectionIsUsedAndTheEnginesNeverOpened) {
  AddParty("900", "Cliente Ñandú");
  ASSERT_TRUE(engine->DirectClientes("IdTercero='900'", business.get(), true));
  EXPECT_FALSE(engine->CnnOrigIniciado());
  // The connection belongs to the caller, so the run must leave it open.
  EXPECT_TRUE(business->IsOpen());
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines[0].contains("Cliente Ñandú"));
  EXPECT_EQ(Field(lines[0], "CustomerType"), "C");
}

TEST_F(DirectRuns, DriverCarrierLookupAndLastLoadDate) {
  AddParty("800", "Carga con código", {{"Codigo", "45"}});
  AddParty("801", "Carga sin código", {{"Codigo", ""}});
  struct Case {
    QString driver;
    QVariant nit;
    QString carrier;
  };
  // A carrier with a code gives that code; one with a blank code gives its own key, "801" becoming
  // "0000801". A null or "0" key gives "0000003", and a key that matches no party is itself cut to
  // seven digits.
  const QList<Case> cases{{"10", "800", "0000045"},
                          {"11", QVariant(), "0000003"},
                          {"12", "0", "0000003"},
                          {"13", "801", "0000801"},
                          {"14", "1234567890", "1234567"}};  // no such third party
  for (const Case& c : cases) {
    AddParty(c.driver, "Conductor " + c.driver);
    Add("TercCndtores",
        {{"IdConductor", c.driver}, {"NitEmpTrans", c.nit}, {"NumTarjeta", "9876543210"}});
  }
  // The load date written is the day before this one: 1 March 2024 gives 240229, which also takes
  // in the leap day.
  engine->VkFecha(regional::MakeDateTime(QDate(2024, 3, 1)));
  ASSERT_TRUE(engine->DirectConductor("T.IdTercero IN ('10','11','12','13','14')"));
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), cases.size());
  // Lines and cases are paired by position, so the records must come out in the order of drivers
  // 10 to 14.
  for (int i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(Field(lines[i], "CarrierNumber"), cases[i].carrier) << cases[i].driver.toStdString();
    EXPECT_EQ(Field(lines[i], "LastLoadDate"), "240229");
    EXPECT_EQ(Field(lines[i], "CardNumber"), "76543210");  // the card's last eight
  }
}

TEST_F(DirectRuns, AnApostropheInTheCarrierKeyFindsItsRow) {
  // Put unchanged into an SQL literal, this apostrophe would end it early. The code 77 shows that
  // the row was really found, since a failed lookup would not give it.
  AddParty("80'1", "Carga", {{"Codigo", "77"}});
  AddParty("20", "Conductor");
  Add("TercCndtores", {{"IdConductor", "20"}, {"NitEmpTrans", "80'1"}});
  ASSERT_TRUE(engine->DirectConductor("T.IdTercero='20'"));
  EXPECT_EQ(Field(Lines().value(0), "CarrierNumber"), "0000077");
}

class DirectOrders : public DirectRuns {
 protected:
  void SetUp() override {
    DirectRuns::SetUp();
    AddParty("900", "Cliente");
    AddAgency(1, "900", "07");
    Add("ProdMcias", {{"IdProducto", 101}, {"Referencia", "123"}});
  }
  // clang-format off
  void AddOrder(int number, const QStringList& pairs) {
    Add("Trn_OComb", {{"IdCia", "01"}, {"OCargue", number}, {"Fecha", "2024-03-10"},
                      {"IdCliente", "900"}, {"IdAgencia", 1}, {"TimeSys", "2024-03-10 14:05:09"}});
    // Items count from 1 within each order. An empty list adds no movements, which is the case
    // that brings out the default item.
    int item = 0;
    for (const QString& p : pairs)
      Add("Trn_Kardex", {{"IdCia", "01"}, {"TipDoc", "OCC"}, {"Documento", number}, {"Item", ++item},
                         {"IdProducto", 101}, {"Tanques", 1}, {"Salidas", 100}, {"Comptmntos", p}});
  }
  // clang-format on
  // Slot k (1-based) of a Delivery record, its first 15 characters.
  static QString Slot(const QString& line, int k) { return line.mid(358 + 51 * (k - 1), 15); }
};

TEST_F(DirectOrders, ItemsFromTheMovementsUpToTwelveSlots) {
  AddOrder(1, {});
  AddOrder(2, {"3=100;2=200;1=300"});
  ASSERT_TRUE(engine->DirectOrdenes("", nullptr, false)) << tp.box.last().text.toStdString();
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(Slot(lines[0], 1), "11 000000000000");  // the default item
  // An unused slot is not wholly blank: it starts with "0".
  EXPECT_EQ(Slot(lines[0], 2), "0" + QString(14, ' '));
  // The pairs are given as 3, 2, 1 but fill the slots by compartment number. After the leading 1
  // and the compartment come the product's reference as 000123 and the quantity as 000300.
  EXPECT_EQ(Slot(lines[1], 1), "11 000123000300");
  EXPECT_EQ(Slot(lines[1], 2), "12 000123000200");
  EXPECT_EQ(Slot(lines[1], 3), "13 000123000100");
  EXPECT_EQ(lines[1].size(), 2053);
  EXPECT_EQ(Field(lines[1], "CustomerNumber"), "0000000900");
  EXPECT_EQ(Field(lines[1], "AccountNumber"), "0000000007");
}

TEST_F(DirectOrders, TheDistributorsOwnNitReplacesCustomerAndAccount) {
  AddOrder(1, {"1=100"});
  // With this on, the two company values replace the order's own 900 and 07, and are filled with
  // zeros to ten digits in the same way.
  engine->VkEnviarNitEmp(true);
  engine->VkNitEmpresa("860000001");
  engine->VkSucEmpresa("99");
  ASSERT_TRUE(engine->DirectOrdenes(""));
  const QString line = Lines().value(0);
  EXPECT_EQ(Field(line, "CustomerNumber"), "0860000001");
  EXPECT_EQ(Field(line, "AccountNumber"), "0000000099");
}

}  // namespace
}  // namespace vyk6::test
