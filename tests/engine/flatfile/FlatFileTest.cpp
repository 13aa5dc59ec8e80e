// The flat file as the builders use it: header, opening, appending across
// close and reopen, a closed file, and the failures the operator is shown.
#include <QDir>
#include <QFile>

#include "Vyk6Lib/Entities.h"
#include "engine/entities/Account.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Delivery.h"
#include "engine/entities/Driver.h"
#include "engine/entities/Supplier.h"
#include "engine/entities/Vehicle.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/object/EngineAccess.h"
#include "platform/fake/Faults.h"
#include "tests/engine/flatfile/RecordFixture.h"

namespace vyk6::test {
namespace {

using namespace flatfile;

// The fixture keeps one row per entity and a builder for each that refers to it, so a test changes
// a field of the row and the next call of the builder writes the new value. SetUp supplies the
// type codes and expiry dates, and the tests then check the assembled record, the bytes in the
// file and the message boxes.
class FlatFileTest : public RecordTest {
 protected:
  // One row of each entity, with the least every record needs: one-character
  // type codes and date texts.
  entities::CarrierValues carrier;
  entities::DriverValues driver;
  entities::VehicleValues vehicle;
  entities::AccountValues account;
  entities::CustomerValues customer;
  entities::SupplierValues supplier;
  entities::DeliveryValues delivery;

  void SetUp() override {
    RecordTest::SetUp();
    account.type = "R";
    customer.type = supplier.type = delivery.type = "C";
    account.expiry = customer.expiry = supplier.expiry = "31/12/2078";
  }

  // Writes the record of `v` under the header of VkDbsName.
  template <class Values>
  static Builder Writing(EntityId id, Values& v) {
    // The row is captured by reference, so it must outlive the builder, and edits made after the
    // builder was created still count. The header is copied from VkDbsName at each call, so
    // EncabezadoReg has to run first or the record carries the header of the previous one.
    return [id, &v](Engine& e) {
      v.header = e.p.VkDbsName;
      return BuildAndWrite(e, BuilderOf(id),
                           [&](Line& l) { entities::WriteRecord(v, e.settings, l); });
    };
  }
  // Members are initialised in the order they are declared: the rows above must come before these
  // builders, and the builders before kEntities, which copies them.
  Builder GrabaEmpTransp = Writing(EntityId::Carrier, carrier);
  Builder GrabaConductor = Writing(EntityId::Driver, driver);
  Builder GrabaVehiculo = Writing(EntityId::Vehicle, vehicle);
  Builder GrabaOrden = Writing(EntityId::Delivery, delivery);

  struct Entity {
    Builder builder;
    QString type;
    QString label;
    int length;
  };
  // The label is the text expected in the box when that record fails. The length counts the record
  // alone, without the two bytes that end its line.
  const QList<Entity> kEntities = {
      {GrabaEmpTransp, "Carrier", "Reg Emp.Transp", 680},
      {GrabaConductor, "Driver", "Reg Cond", 853},
      {GrabaVehiculo, "Vehicle", "Reg Vehic", 1050},
      {Writing(EntityId::Account, account), "Account", "Reg Agencia", 1550},
      {Writing(EntityId::Customer, customer), "Customer", "Reg Cliente", 1551},
      {Writing(EntityId::Supplier, supplier), "Supplier", "Reg proveedor", 1551},
      {GrabaOrden, "Delivery", "Reg Ordenes", 2053},
  };
};

// The layouts are read off the writers with sample rows: any other row must
// put the same fields in the same places, or records would be read apart
// wrongly.
TEST_F(FlatFileTest, EveryRowPutsTheFieldsOfItsRecordsLayout) {
  // Turns each field into text such as "1-49 (record type)", so comparing two lists checks
  // position, order and column at once, and a mismatch can be read in the test output.
  const auto fields = [](const QList<LayoutField>& list) {
    QStringList out;
    for (const LayoutField& f : list)
      out << QString("%1-%2 %3").arg(f.first).arg(f.last).arg(f.column);
    return out;
  };
  // The row is taken by value, so the header set here does not reach the fixture's own row. That
  // header fills positions 1 to 50: the type padded to 49, then the action.
  const auto check = [&](EntityId id, auto v) {
    const QString& type = EntityOf(id).recordType;
    v.header = Pad(type, 49) + "U";
    QByteArray bytes;
    QList<LayoutField> put;
    {
      // With a second argument the line also notes every field put into it, and that list is
      // compared with the layout. The block ends the line's life before the list is read.
      Line line(bytes, &put);
      entities::WriteRecord(v, e().settings, line);
    }
    EXPECT_EQ(fields(put), fields(LayoutOf(id).fields)) << type.toStdString();
  };
  for (const char* setting : {"", "1"}) {  // the settings that switch fields off, then on
    e().opt.DelTrailer = e().opt.DelEnviaCompart = e().opt.DrvCardSequence = setting;
    // Needed on the second pass, because the first one leaves two items in the row and the check
    // marked "no item" would otherwise run with them.
    delivery.items = {};
    check(EntityId::Carrier, carrier);
    check(EntityId::Driver, driver);
    check(EntityId::Vehicle, vehicle);
    check(EntityId::Account, account);
    check(EntityId::Customer, customer);
    check(EntityId::Supplier, supplier);
    check(EntityId::Delivery, delivery);  // no item
    delivery.items.last = 1;
    delivery.items.compartments = {3, 4};
    check(EntityId::Delivery, delivery);  // two
  }
}

// The action always belongs at position 50. "Delivery" has 8 characters and gets 41 blanks, a type
// of 52 is cut to 49, " U " is trimmed to "U", and an empty action leaves a header of just 49.
TEST_F(FlatFileTest, TheHeaderIsTheTypeInFortyNineThenTheTrimmedAction) {
  struct Row {
    QString type;
    QString action;
    QString header;
  };
  for (const Row& r :
       {Row{"Delivery", "D", "Delivery" + B(41) + "D"},
        Row{"Carrier", " U ", Pad("Carrier", 49) + "U"}, Row{"Carrier", "", Pad("Carrier", 49)},
        Row{QString(52, 'x'), "A", QString(49, 'x') + "A"}}) {
    EncabezadoReg(e(), r.type, r.action);
    EXPECT_EQ(e().p.VkDbsName, r.header);
    // The object's public getter must show the same header that the engine holds internally.
    EXPECT_EQ(object->VkDbsName(), r.header);
  }
}

TEST_F(FlatFileTest, EveryBuilderWritesOneLineOfItsLength) {
  for (const Entity& x : kEntities) {
    const QString line = Build(x.builder, x.type);
    EXPECT_EQ(line.size(), x.length) << x.type.toStdString();
    EXPECT_EQ(FileLines().last(), line);
  }
  EXPECT_EQ(FileLines().size(), 7);
  // Each record is followed by a carriage return and a line feed, hence the 2. The seven lengths
  // add up to 9288, and with 14 bytes of line ends the file has 9302.
  int bytes = 0;
  for (const Entity& x : kEntities) bytes += x.length + 2;
  EXPECT_EQ(FileBytes().size(), bytes);
}

// A closed file is not an error for the operator: the builder returns false without a box, yet the
// record is still assembled in full.
TEST_F(FlatFileTest, ABuilderWithTheFileClosedWritesNothingAndShowsNoBox) {
  object->CerrarArchivo();
  EXPECT_FALSE(object->FileIsOpen());
  for (const Entity& x : kEntities) {
    EncabezadoReg(e(), x.type, "A");
    // Emptied first, so that the size checked below can only come from this builder and not from a
    // record left by an earlier one.
    e().record.clear();
    EXPECT_FALSE(x.builder(e())) << x.type.toStdString();
    EXPECT_EQ(e().record.size(), x.length) << "the assembled line stays";
  }
  EXPECT_EQ(tp.box.count(), 0);
  EXPECT_TRUE(FileBytes().isEmpty());
}

TEST_F(FlatFileTest, RecordsAccumulateAcrossCloseReopenAndEngines) {
  Build(GrabaEmpTransp, "Carrier");
  ASSERT_TRUE(AbrirArchivo(e()));  // open while open: closes and reopens
  Build(GrabaConductor, "Driver");
  object->CerrarArchivo();
  object->CerrarArchivo();  // twice: closes once, no box
  EXPECT_EQ(tp.box.count(), 0);
  ASSERT_TRUE(AbrirArchivo(e()));
  Build(GrabaVehiculo, "Vehicle");
  // Destroys the engine behind e() as well, so neither e() nor Build may be used from here on.
  // FileLines still works because it needs only the temporary folder.
  object.reset();  // the end step closes the file

  Vyk6Lib::clVyk6 second(tp.platform);
  Engine& e2 = EngineAccess::Of(second);
  // The second engine has not been through SetUp, so it needs the same folder and name before
  // opening. Only then does its record land after the three already written.
  e2.p.VkDirArchivo = dir.path() + "/";
  e2.p.VkFilename = "Felsa40.mnt";
  ASSERT_TRUE(AbrirArchivo(e2));
  EncabezadoReg(e2, "Delivery", "A");
  ASSERT_TRUE(GrabaOrden(e2));
  QStringList types;
  for (const QString& line : FileLines()) types << RecordTypeOf(line);
  EXPECT_EQ(types, (QStringList{"Carrier", "Driver", "Vehicle", "Delivery"}));
}

// No separator is added between folder and name: a folder ending in "/Data" gives the file
// "DataFelsa40.mnt" beside it, which is why SetUp ends its folder with a slash.
TEST_F(FlatFileTest, TheFolderAndTheNameAreJoinedAsGiven) {
  object->CerrarArchivo();
  e().p.VkDirArchivo = dir.path() + "/Data";
  ASSERT_TRUE(AbrirArchivo(e()));
  Build(GrabaEmpTransp, "Carrier");
  EXPECT_TRUE(QFile::exists(dir.filePath("DataFelsa40.mnt")));
}

TEST_F(FlatFileTest, AMissingFolderFailsTheOpeningWithItsBox) {
  object->CerrarArchivo();
  e().p.VkDirArchivo = dir.path() + "/nowhere/";
  // The answer is queued beforehand, because the box appears while AbrirArchivo is still running.
  tp.box.Push(BoxAnswer::Cancel);
  EXPECT_FALSE(AbrirArchivo(e()));
  EXPECT_FALSE(object->FileIsOpen());
  ASSERT_EQ(tp.box.count(), 1);
  EXPECT_EQ(tp.box.last().style, BoxStyle::ErrorOkCancel());
  EXPECT_TRUE(tp.box.last().text.contains("Abrir archivo"));
  EXPECT_TRUE(tp.box.last().text.contains("nowhere"));
  EXPECT_EQ(tp.box.last().title, "Error No. 76");
}

TEST_F(FlatFileTest, AFullDiskMakesEveryBuilderReportUnderItsLabel) {
  FileFaults faults;
  faults.Add(FileFaults::Op::Write, 0, FileFaults::Action::Fail, ENOSPC);
  FaultyFileSystem files(faults);
  object->CerrarArchivo();
  // The order matters: close the file, drop the file object, then swap the file system. The next
  // opening then creates its file object through `files`, so the faults reach the writes.
  e().ArchivoPlano.reset();
  e().platform.files = &files;
  // Only writes are made to fail, so opening still succeeds and the error first appears in the
  // builders.
  ASSERT_TRUE(AbrirArchivo(e()));
  for (const Entity& x : kEntities) {
    EncabezadoReg(e(), x.type, "A");
    // Counted anew for each record, so that every builder must add exactly one box of its own.
    const int before = tp.box.count();
    EXPECT_FALSE(x.builder(e())) << x.type.toStdString();
    ASSERT_EQ(tp.box.count(), before + 1) << x.type.toStdString();
    EXPECT_TRUE(tp.box.last().text.contains(x.label)) << tp.box.last().text.toStdString();
    EXPECT_EQ(tp.box.last().title, "Error No. 61");
    EXPECT_EQ(tp.box.last().style, BoxStyle::ErrorOkCancel());
  }
  object->CerrarArchivo();
  e().ArchivoPlano.reset();  // made by `files`, which goes first
}

TEST_F(FlatFileTest, AnExpirationThatIsNoDateIsReportedAndNotWritten) {
  account.expiry = customer.expiry = supplier.expiry = "pronto";
  for (const Entity& x : kEntities) {
    // The other four records are skipped because the bad expiry is set only in these three rows.
    // The file must therefore still be empty at the end, with no partial record in it.
    if (x.type != "Account" && x.type != "Customer" && x.type != "Supplier") continue;
    EncabezadoReg(e(), x.type, "A");
    EXPECT_FALSE(x.builder(e()));
    EXPECT_TRUE(tp.box.last().text.contains(x.label));
    EXPECT_TRUE(tp.box.last().text.contains("pronto"));
  }
  EXPECT_TRUE(FileBytes().isEmpty());
}

TEST_F(FlatFileTest, AccentsTakeOneByteAndMissingCharactersBecomeQuestionMarks) {
  carrier.name = "Łódź Peña €";                           // Ł and ź are not in Windows-1252
  const QString line = Build(GrabaEmpTransp, "Carrier");  // the record as written
  EXPECT_EQ(Slice(line, 65, 75), "?ód? Peña €");
  const QByteArray bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 680 + 2);
  // The literal is split because a hex escape takes in every hex digit that follows: without the
  // breaks, the "d" after \xF3 and the "a" after \xF1 would become part of the escape. The name
  // takes 11 bytes, one per character.
  EXPECT_EQ(bytes.mid(64, 11), QByteArray("?\xF3"
                                          "d? Pe\xF1"
                                          "a \x80"));
  // The 11 bytes of the name and these 39 blanks make up its 50 positions, so accents do not shift
  // the fields that follow.
  EXPECT_EQ(bytes.mid(75, 39), QByteArray(39, ' '));
  EXPECT_TRUE(bytes.endsWith("NN" + QByteArray(150, ' ') + "\r\n"));
}

}  // namespace
}  // namespace vyk6::test
