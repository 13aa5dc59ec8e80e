// vyk6 decode on files written by the record builders: every record comes
// back split into its fields, and damaged lines are reported by number.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clVyk6.h"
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
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using namespace flatfile;

// Writes flat files with the engine's own record builders, then runs the tool's decode command on
// them and compares what it prints with what was written. The fixture opens the flat file during
// set-up, so records can be added at once, and their order decides the line numbers the tests
// expect. Several tests then close the file through the engine and change its bytes directly, to
// make damage the builders would not produce. The last test also measures memory, so it starts the
// process itself instead of using the shared runner.
class DecodeCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    object = std::make_unique<Vyk6Lib::clVyk6>(tp.platform);
    Engine& e = EngineAccess::Of(*object);
    e.p.VkDirArchivo = dir.path() + "/";
    e.p.VkFilename = "Felsa40.mnt";
    ASSERT_TRUE(AbrirArchivo(e));
  }

  // Writes the record of `v` with the header of `type` and `action`.
  template <class Values>
  bool Write(EntityId id, const QString& type, Values v, const QString& action = "U") {
    Engine& e = EngineAccess::Of(*object);
    // The header call leaves its text in VkDbsName, from where the next line copies it into the
    // values. Swapping the two would give the record the header of an earlier call.
    EncabezadoReg(e, type, action);
    v.header = e.p.VkDbsName;
    return BuildAndWrite(e, BuilderOf(id),
                         [&](Line& l) { entities::WriteRecord(v, e.settings, l); });
  }

  // One record of each type, as a pass would write them.
  void WriteAllSeven() {
    entities::CarrierValues carrier;
    carrier.number = "456";
    carrier.name = "Transportes Peña";
    entities::DriverValues driver;
    driver.card = "12345";
    entities::VehicleValues vehicle;
    // Three capacities are given; the third is looked up later as Compart3Size, where 6000 appears
    // as "06000".
    vehicle.capacities = entities::ParseCapacities("8000;8000;6000");
    entities::AccountValues account;
    account.type = "R";
    entities::CustomerValues customer;
    entities::SupplierValues supplier;
    customer.type = supplier.type = "C";
    account.expiry = customer.expiry = supplier.expiry = "31/12/2078";
    entities::DeliveryValues delivery;
    delivery.type = "C";
    // Index of the last item, counted from 0, so the delivery has one item, at index 0 of the
    // arrays below.
    delivery.items.last = 0;
    delivery.items.compartments[0] = 1;
    delivery.items.products[0] = "123";
    delivery.items.quantities[0] = 5000;
    ASSERT_TRUE(Write(EntityId::Carrier, "Carrier", carrier));
    ASSERT_TRUE(Write(EntityId::Driver, "Driver", driver));
    ASSERT_TRUE(Write(EntityId::Vehicle, "Vehicle", vehicle));
    ASSERT_TRUE(Write(EntityId::Account, "Account", account));
    ASSERT_TRUE(Write(EntityId::Customer, "Customer", customer));
    ASSERT_TRUE(Write(EntityId::Supplier, "Supplier", supplier));
    ASSERT_TRUE(Write(EntityId::Delivery, "Delivery", delivery));
  }

  QByteArray Bytes() const {
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void Append(const QByteArray& bytes) const {
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(bytes);
  }
  QString path() const { return dir.filePath("Felsa40.mnt"); }

  TestPlatform tp;
  QTemporaryDir dir;
  std::unique_ptr<Vyk6Lib::clVyk6> object;
};

QString Field(const QJsonObject& record, const QString& column) {
  for (const QJsonValue& f : record["fields"].toArray())
    if (f["column"].toString() == column) return f["value"].toString();
  // A missing column gives a text that names it, so a failed comparison shows which field was
  // absent and does not look like an empty value.
  return "<no field " + column + ">";
}

TEST_F(DecodeCliTest, EveryRecordComesBackAsItsFields) {
  WriteAllSeven();
  object->CerrarArchivo();
  const CliRun run = RunCli({"decode", path(), "--format", "json"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.err, "");
  const QJsonArray records = QJsonDocument::fromJson(run.out.toUtf8()).array();
  ASSERT_EQ(records.size(), 7) << run.out.left(300).toStdString();

  // Decoded to text first, so that "ñ", one byte in the file, counts as one character. The split
  // leaves an empty piece after the last record, which the loop does not reach.
  const QStringList lines = cp1252::Decode(Bytes()).split("\r\n");
  QStringList types;
  for (qsizetype i = 0; i < records.size(); ++i) {
    const QJsonObject r = records[i].toObject();
    types << r["type"].toString();
    EXPECT_EQ(r["line"].toInt(), i + 1);
    EXPECT_EQ(r["action"].toString(), "U");
    QString joined;
    for (const QJsonValue& f : r["fields"].toArray()) joined += f["value"].toString();
    // Joining the values must rebuild the line exactly, blanks included. A gap, an overlap or a
    // trimmed field in the layout would show here, whatever the field is called.
    EXPECT_EQ(joined, lines[i]) << "record " << i + 1;
  }
  EXPECT_EQ(types, (QStringList{"Carrier", "Driver", "Vehicle", "Account", "Customer", "Supplier",
                                "Delivery"}));
  EXPECT_EQ(Field(records[0].toObject(), "CarrierName"),
            QString("Transportes Peña").leftJustified(50));
  // Numbers are filled with zeros on the left to the width of their field: 456 takes seven places
  // here, and the card number 12345 takes eight in the next check.
  EXPECT_EQ(Field(records[0].toObject(), "CarrierNumber"), "0000456");
  EXPECT_EQ(Field(records[1].toObject(), "CardNumber"), "00012345");
  EXPECT_EQ(Field(records[2].toObject(), "Compart3Size"), "06000");
  EXPECT_EQ(Field(records[3].toObject(), "AccountType"), "R");
  EXPECT_EQ(Field(records[6].toObject(), "Compartment1"), "1");
  EXPECT_EQ(Field(records[6].toObject(), "ProductID1"), "000123");
  EXPECT_EQ(Field(records[6].toObject(), "Item12.Trailer"), "0");
}

TEST_F(DecodeCliTest, TheTableShowsPositionsNamesAndValues) {
  WriteAllSeven();
  // The engine still has the file open here, so this also requires each record to have reached the
  // file when its write returns.
  const CliRun run = RunCli({"decode", path()});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith("Line 1: Carrier, action U, 680 characters\n"))
      << run.out.left(200).toStdString();
  // Positions count from 1 and include both ends: 58-64 is seven characters, the length of
  // "0000456". The bars make blanks at the ends of a value visible.
  EXPECT_TRUE(run.out.contains(QRegularExpression(R"(\n  58-64 +CarrierNumber +\|0000456\|\n)")));
  // A field of one character shows a single position, not a range.
  EXPECT_TRUE(run.out.contains(QRegularExpression(R"(\n  115 +TrailerRequired +\|0\|\n)")));
  EXPECT_TRUE(run.out.contains("Line 7: Delivery, action U, 2053 characters\n"));
}

// clang-format off
TEST_F(DecodeCliTest, DamagedLinesAreReportedByNumberAndTheRestIsShown) {
  WriteAllSeven();  // lines 1-7
  object->CerrarArchivo();
  // Splitting at LF leaves the CR on each piece, so adding "\n" restores a whole line, and
  // chopping one byte removes exactly the CR.
  const QList<QByteArray> good = Bytes().split('\n');  // each still ends with CR
  Append(good[0].left(600) + "\r\n");                   // 8: cut short
  Append("Lorry" + QByteArray(100, ' ') + "\r\n");      // 9: unknown type
  // One character is inserted after the 70th, which moves the rest along and makes the record 1552
  // characters long.
  Append(good[4].left(70) + "X" + good[4].mid(70) + "\n");  // 10: Customer of 1552
  Append(good[1].chopped(1) + "\n");                    // 11: Driver with LF alone
  // A good record between damaged ones shows that decoding picks up again at the next line.
  Append(good[6] + "\n");                               // 12: a good Delivery
  // Has to be appended last, since without a line end any text after it would join the same line.
  Append(good[0].chopped(1));                           // 13: no line end
  const CliRun run = RunCli({"decode", path(), "--format", "json"});
  // Damage gives exit code 1 even though the good records are still printed.
  EXPECT_EQ(run.exitCode, 1);
  const QJsonArray records = QJsonDocument::fromJson(run.out.toUtf8()).array();
  QList<int> shown;
  for (const QJsonValue& r : records) shown << r["line"].toInt();
  EXPECT_EQ(shown, (QList<int>{1, 2, 3, 4, 5, 6, 7, 12}));
  for (const char* expected :
       {"line 8: Carrier record of 600 characters; its layout has 680",
        "line 9: unknown record type \"Lorry\"",
        "line 10: Customer record of 1552 characters; its layout has 1551",
        "line 11: the line ends with LF alone, not CR LF",
        "line 13: no line end (the record is cut short)", "5 damaged line(s)"})
    EXPECT_TRUE(run.err.contains(expected)) << expected << "\n" << run.err.toStdString();
}
// clang-format on

TEST_F(DecodeCliTest, ARecordOfAnotherLengthIsDamagedAndUsageErrorsExitWithTwo) {
  entities::AccountValues account;
  account.expiry = "31/12/2078";
  ASSERT_TRUE(Write(EntityId::Account, "Account", account, "A"));
  object->CerrarArchivo();
  // One character short, as another program might write it: the engine
  // refuses to.
  QByteArray bytes = Bytes();
  // Takes one byte out of the middle and leaves CR LF in place, so the length, 1549, is the one
  // thing wrong with the line.
  bytes.remove(80, 1);
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(f.write(bytes), bytes.size());
  f.close();
  const CliRun run = RunCli({"decode", path()});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("line 1: Account record of 1549 characters"))
      << run.err.toStdString();
  EXPECT_EQ(run.out, "");

  const CliRun missing = RunCli({"decode", dir.filePath("none.mnt")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.err.contains("cannot read"));
  // An unknown format or a missing file argument is a usage error and gives 2, while an unreadable
  // file gives 1.
  EXPECT_EQ(RunCli({"decode", path(), "--format", "xml"}).exitCode, 2);
  EXPECT_EQ(RunCli({"decode"}).exitCode, 2);
}

// A byte below 0x20 or DEL inside a record (before its CR LF) marks the line
// as written by another program or damaged, wherever it stands.
TEST_F(DecodeCliTest, AControlByteInsideARecordIsReportedWithItsLine) {
  WriteAllSeven();
  object->CerrarArchivo();
  QList<QByteArray> lines = Bytes().split('\n');  // each still ends with CR
  // The file ends in LF, so the split leaves an empty piece; without removing it, the join below
  // would write an extra empty line.
  lines.removeLast();                             // after the last LF
  struct Row {
    int line;  // 1-based
    int position;
    char byte;
  };
  // Overwriting one byte keeps the record's length, so the report must come from the byte and not
  // from the length check. The list covers a tab, a zero byte at the very start, DEL, a CR that is
  // not followed by LF, and 0x1f, the highest value below the blank.
  for (const Row& r : {Row{1, 60, '\t'}, Row{2, 1, '\0'}, Row{3, 200, '\x7f'}, Row{4, 100, '\r'},
                       Row{6, 153, '\x1f'}})
    lines[r.line - 1][r.position - 1] = r.byte;
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(lines.join('\n') + '\n');
  f.close();
  const CliRun run = RunCli({"decode", path(), "--format", "json"});
  EXPECT_EQ(run.exitCode, 1);
  QList<int> shown;
  for (const QJsonValue& r : QJsonDocument::fromJson(run.out.toUtf8()).array())
    shown << r["line"].toInt();
  EXPECT_EQ(shown, (QList<int>{5, 7}));
  for (const char* expected :
       {"line 1: control byte 0x09 at position 60", "line 2: control byte 0x00 at position 1",
        "line 3: control byte 0x7f at position 200", "line 4: control byte 0x0d at position 100",
        "line 6: control byte 0x1f at position 153", "5 damaged line(s)"})
    EXPECT_TRUE(run.err.contains(expected)) << expected << "\n" << run.err.toStdString();
}

// What one measured run gave; both numbers stay at -1 when the process could not be started or
// waited for.
struct Measured {
  int exitCode = -1;
  QString out;
  QString err;
  long peakKb = -1;  // the process's peak resident memory
};

// Runs the tool with `args`, its output into files of `dir`, and measures
// its peak resident memory.
Measured RunMeasured(const QStringList& args, const QString& dir) {
  // Owns the characters argv points to, so it must not change before the process has been started.
  QList<QByteArray> words{VYK6_CLI_PATH};
  for (const QString& a : args) words << QFile::encodeName(a);
  std::vector<char*> argv;
  for (QByteArray& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  // Files take output of any size, so the tool cannot block on a full pipe while the test is
  // waiting for it to end.
  const QByteArray out = QFile::encodeName(dir + "/out.txt");
  const QByteArray err = QFile::encodeName(dir + "/err.txt");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  Measured m;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return m;
  int status = 0;
  struct rusage usage {};
  // wait4 reports the usage of this one child. The total over all children would carry the highest
  // peak from one run into the next and spoil the comparison.
  if (::wait4(pid, &status, 0, &usage) != pid) return m;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Linux gives this figure in kilobytes.
  m.peakKb = usage.ru_maxrss;
  QFile o(dir + "/out.txt"), e(dir + "/err.txt");
  if (o.open(QIODevice::ReadOnly)) m.out = QString::fromUtf8(o.readAll());
  if (e.open(QIODevice::ReadOnly)) m.err = QString::fromUtf8(e.readAll());
  return m;
}

// Lines of 48 MB, one with its CR LF, one cut short at the end of the file,
// around good records: each is reported as it is read, never held whole,
// and the records after it are shown.
TEST_F(DecodeCliTest, ALineLongerThanAnyLayoutIsReportedWithoutBeingHeld) {
  WriteAllSeven();
  object->CerrarArchivo();
  // The same command on a small file gives the baseline, which takes in the memory the program and
  // its libraries need anyway.
  const Measured small = RunMeasured({"decode", path()}, dir.path());
  ASSERT_EQ(small.exitCode, 0) << small.err.toStdString();
  const QList<QByteArray> good = Bytes().split('\n');
  // 48 times 1048576, which is 50331648 characters, the number the messages must show.
  constexpr qint64 kLong = 48 << 20;
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  const QByteArray block(1 << 20, 'x');
  auto writeLong = [&](const QByteArray& end) {
    // The line begins with a type name padded to 49 characters, so the tool can recognise the type
    // and name the layout it breaks.
    f.write(QByteArray("Delivery").leftJustified(49, ' '));
    // Fills up to kLong exactly: 47 whole blocks, then 1048527 bytes, which with the first 49 make
    // up the last megabyte.
    for (qint64 left = kLong - 49; left > 0; left -= block.size())
      f.write(block.constData(), std::min<qint64>(left, block.size()));
    f.write(end);
  };
  f.write(good[0] + '\n');
  writeLong("\r\n");
  f.write(good[1] + '\n');
  // No line end at all. The line must still be reported by its length, as the one with CR LF is.
  writeLong("");
  f.close();
  const Measured run = RunMeasured({"decode", path()}, dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.startsWith("Line 1: Carrier")) << run.out.left(100).toStdString();
  EXPECT_TRUE(run.out.contains("\nLine 3: Driver")) << run.out.left(100).toStdString();
  for (const QString& expected :
       {QString("line 2: Delivery record of %1 characters; its layout has 2053").arg(kLong),
        QString("line 4: Delivery record of %1 characters; its layout has 2053").arg(kLong),
        QString("2 damaged line(s)")})
    EXPECT_TRUE(run.err.contains(expected)) << expected.toStdString() << "\n"
                                            << run.err.toStdString();
  // Held whole, one such line would take 48 MB as bytes, twice that as text.
  EXPECT_GT(small.peakKb, 0);
  // The margin of 16 MB allows for normal variation yet lies well below the 48 MB a held line
  // would add.
  EXPECT_LT(run.peakKb, small.peakKb + 16 * 1024) << "a long line is held";
}

}  // namespace
}  // namespace vyk6::test
