// vyk6 send, auto and report from the command line, on a folder made by the
// real initialisation.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <limits>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Pass.h"
#include "platform/FileLock.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// The carriers of InsertCarriers in what the importer read: every record
// whole with its line end, every row there at least once; *duplicates
// counts the extra copies.
void CountCopies(const QByteArray& imported, int rows, int* duplicates) {
  QHash<QByteArray, int> seen;
  const QList<QByteArray> lines = imported.split('\n');
  ASSERT_TRUE(lines.last().isEmpty());  // every record ends with its line end
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 681) << "line " << i;
    ++seen[lines[i].mid(57, 7)];
  }
  for (int i = 0; i < rows; ++i) {
    const int n = seen.value(QByteArray::number(1000000 + i));
    ASSERT_GE(n, 1) << "row " << i << " lost";
    *duplicates += n - 1;
  }
}

class SendCli : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<StagingApp>(tp.platform); }
  // `count` unprocessed Carrier rows numbered from 1000000, in one transaction.
  void InsertCarriers(int count) {
    app->Exec("BEGIN");
    for (int i = 0; i < count; ++i)
      app->Insert("Carrier", {{"CarrierNumber", QString::number(1000000 + i)}});
    app->Exec("COMMIT");
  }
  CliRun Vyk6(QStringList args) {
    args << "--app" << app->folder();
    return RunCli(args);
  }
  // Starts `vyk6 auto` and waits until it has said it is sending (its stop
  // signals are caught from then on); the output read so far goes to *out.
  void StartAuto(QProcess& p, QString* out) {
    p.setProgram(VYK6_CLI_PATH);
    p.setArguments({"auto", "--app", app->folder()});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    while (!out->contains("Automatic sending every") && p.state() == QProcess::Running) {
      p.waitForReadyRead(200);
      *out += QString::fromUtf8(p.readAllStandardOutput());
    }
    ASSERT_TRUE(out->contains("Automatic sending every")) << out->toStdString();
  }
  int Unmarked(const QString& table) {
    return app->Scalar("SELECT COUNT(*) FROM " + table + " WHERE StatusFlag=0").toInt();
  }
  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
};

TEST_F(SendCli, AFolderSetWithoutItsSeparatorReceivesTheFlatFile) {
  const QString out = app->folder() + "out";
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_EQ(Vyk6({"config", "set", "1", out}).exitCode, 0);
  app->Insert("Carrier");
  const CliRun send = Vyk6({"send"});
  ASSERT_EQ(send.exitCode, 0) << send.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(out + "/Felsa40.mnt"));
  EXPECT_FALSE(QFileInfo::exists(out + "Felsa40.mnt"));
  EXPECT_EQ(Unmarked("Carrier"), 0);
}

TEST_F(SendCli, SendsEveryTableInPassOrderAndThenNothing) {
  app->Insert("Vehicle");
  app->Insert("Carrier", {{"CarrierNumber", "200"}});
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  app->Insert("Delivery");
  const CliRun run = Vyk6({"send"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QRegularExpression("Carrier +2 +2 +2 +ok")));
  QStringList types, carriers;
  for (const QString& l : app->Lines()) {
    types << l.left(49).trimmed();
    if (types.back() == "Carrier") carriers << l.mid(57, 7);
  }
  EXPECT_EQ(types, (QStringList{"Delivery", "Carrier", "Carrier", "Vehicle"}));
  EXPECT_EQ(carriers, (QStringList{"0000100", "0000200"}));
  for (const QString& t : TableNames()) EXPECT_EQ(Unmarked(t), 0);

  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  EXPECT_EQ(app->Lines().size(), 4);
}

TEST_F(SendCli, ANullStopsItsRunButNotTheOtherTables) {
  app->Insert("Customer", {{"CustomerNumber", "1"}});
  const qint64 failing =
      app->Insert("Customer", {{"CustomerNumber", "2"}, {"CustomerName", QVariant()}});
  app->Insert("Customer", {{"CustomerNumber", "3"}});
  app->Insert("Supplier");
  const CliRun run = Vyk6({"send", "--on-error", "cancel"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("File Clientes")) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains(QRegularExpression("Customer +3 +1 +1 +FAILED")));
  // The box and the summary name the row it stopped at.
  const QString row = QString("(Customer CustomerId=%1 CustomerNumber=2)").arg(failing);
  EXPECT_TRUE(run.err.contains("CustomerName " + row)) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("Customer: Uso no válido de Null: columna CustomerName " + row))
      << run.out.toStdString();
  EXPECT_EQ(Unmarked("Customer"), 2);
  EXPECT_EQ(Unmarked("Supplier"), 0);
}

// A quantity or capacity that is no finite number, or too large for its
// field, fails its row (which stays unmarked) instead of being written cut
// or in exponent form.
TEST_F(SendCli, ANumberOutOfItsFieldFailsTheRow) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* table;
    const char* column;
    QVariant value;
    const char* said;
  };
  for (const Case& c :
       {Case{"Delivery", "OrderQuantity1", inf, "columna OrderQuantity1: «"},
        Case{"Delivery", "OrderQuantity1", 1e7, "OrderQuantity 1 «10000000» no cabe"},
        Case{"Delivery", "OrderQuantity1", -5, "columna OrderQuantity1: «-5»"},
        Case{"Vehicle", "Compart1Size", 1e308, "Compart1Size «"},
        Case{"Vehicle", "Compart1Size", -inf, "Compart1Size «"},
        Case{"Vehicle", "Compart2Size", -5, "Compart2Size «-5» es negativo"}}) {
    SetUp();
    app->Insert(c.table, {{c.column, c.value}});
    const CliRun run = Vyk6({"send", "--on-error", "cancel"});
    EXPECT_EQ(run.exitCode, 1) << c.table << ' ' << c.value.toDouble();
    EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << run.err.toStdString();
    EXPECT_EQ(Unmarked(c.table), 1);
    EXPECT_TRUE(app->Lines().isEmpty());
  }
}

// Dirty values in the staging tables, a row each: the record is written
// whole, with the field as shown, or the row is refused, named in the box
// with its field, and left unmarked. The file always decodes.
TEST_F(SendCli, EveryRecordIsWholeOrItsRowIsRefused) {
  struct Case {
    const char* table;
    const char* column;
    QVariant value;
    int first;             // the field written (1-based), or 0: refused
    const char* expected;  // its text, or what the box says
  };
  const double inf = std::numeric_limits<double>::infinity();
  // clang-format off
  QList<Case> cases = {
      {"Customer", "CustomerType", "", 71, " "},
      {"Customer", "CustomerType", QVariant(), 71, " "},
      {"Customer", "CustomerType", " C ", 71, "C"},
      {"Customer", "CustomerType", "CC", 0, "CustomerType «CC»"},
      {"Supplier", "SupplierType", "CC", 0, "SupplierType «CC»"},
      {"Delivery", "RecordType", "OO", 0, "RecordType «OO»"},
      {"Account", "AccountType", "", 81, " "},
      {"Customer", "CustomerNumber", "1234567890123456789012345678901234567890", 0,
       "CustomerNumber «1234567890123456789012345678901234567890» no cabe en 10 posiciones"},
      {"Delivery", "OrderNumber", -5, 0, "OrderNumber «-5» es negativo"},
      {"Delivery", "AccountNumber", "12345678901", 0, "AccountNumber «12345678901»"},
      {"Delivery", "OrderQuantity1", -inf, 0, "columna OrderQuantity1"},
      {"Delivery", "Compartment1", "0", 0, "columna Compartment1: «0»"},
      {"Delivery", "Compartment1", "", 0, "columna Compartment1: «»"},
      {"Vehicle", "Compart1Size", -1, 0, "Compart1Size «-1» es negativo"},
      {"Delivery", "OrderDate", "not\r\na date", 0, "«not\\r\\na date» no es una fecha"},
  };
  for (const char* table : {"Account", "Carrier", "Customer", "Delivery", "Driver", "Supplier", "Vehicle"})
    for (const char* action : {"", " ", "AU", "a"})
      cases.append({table, "ActionType", action, 0, "ActionType «"});
  cases.append({"Carrier", "ActionType", " U ", 50, "U"});
  // clang-format on
  for (const Case& c : cases) {
    const std::string what =
        std::string(c.table) + "." + c.column + "=" + c.value.toString().toStdString();
    SetUp();
    const qint64 key = app->Insert(c.table, {{c.column, c.value}});
    const CliRun run = Vyk6({"send", "--on-error", "cancel"});
    const QStringList lines = app->Lines();
    if (c.first == 0) {
      EXPECT_EQ(run.exitCode, 1) << what;
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.expected))) << what << run.err.toStdString();
      const Entity& entity = *ParseEntity(c.table);
      EXPECT_TRUE(run.err.contains(QString("(%1 %2=%3 ").arg(c.table, entity.keyColumn).arg(key)))
          << what << run.err.toStdString();
      EXPECT_EQ(Unmarked(c.table), 1) << what;
      EXPECT_TRUE(lines.isEmpty()) << what;
      continue;
    }
    EXPECT_EQ(run.exitCode, 0) << what << run.err.toStdString();
    ASSERT_EQ(lines.size(), 1) << what;
    const QString expected = QString::fromUtf8(c.expected);
    EXPECT_EQ(lines[0].mid(c.first - 1, expected.size()), expected) << what;
    const CliRun decoded = RunCli({"decode", app->flatFile()});
    EXPECT_EQ(decoded.exitCode, 0) << what << decoded.err.toStdString();
  }
}

// Characters Windows-1252 lacks are written as '?' (the record keeps its
// length), and counted, each time it is written (the name goes into two
// fields: Ł, ź and the two halves of the emoji, twice): the summary and the
// history say how many and where the first went.
TEST_F(SendCli, CharactersTheCodePageLacksAreCountedAndPlaced) {
  app->Insert("Customer", {{"CustomerNumber", "7"}, {"CustomerName", "Łódź \U0001F600"}});
  app->Insert("Customer", {{"CustomerNumber", "8"}, {"CustomerName", "Ana"}});
  const CliRun run = Vyk6({"send"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QString note =
      "Customer: 8 caracteres sin lugar en Windows-1252 escritos como «?» (el primero: Customer "
      "CustomerId=1 CustomerNumber=7, CustomerName)";
  EXPECT_TRUE(run.out.contains(note)) << run.out.toStdString();
  const QStringList lines = app->Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].mid(71, 10), "?ód? ??   ");
  const CliRun history = Vyk6({"history", "--format", "json"});
  EXPECT_TRUE(history.out.contains("8 caracteres sin lugar en Windows-1252"))
      << history.out.toStdString();

  // The first one is placed by its own row, not by a row held back before it.
  app->Insert("Customer", {{"CustomerNumber", "11"}, {"CustomerName", QVariant()}});
  app->Insert("Customer", {{"CustomerNumber", "12"}, {"CustomerName", "Łukasz"}});
  const CliRun held = Vyk6({"send", "--on-error", "hold"});
  EXPECT_EQ(held.exitCode, 1) << held.err.toStdString();
  EXPECT_TRUE(
      held.out.contains("(el primero: Customer CustomerId=4 CustomerNumber=12, "
                        "CustomerName)"))
      << held.out.toStdString();
}

TEST_F(SendCli, RetryPolicyRetriesThenCancels) {
  app->Insert("Customer", {{"CustomerName", QVariant()}});
  const CliRun run = Vyk6({"send", "--on-error", "retry=2"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err.count("-> Reintentar"), 2);
  EXPECT_EQ(run.err.count("-> Cancelar"), 1);
}

TEST_F(SendCli, FiltersAndTheirMessages) {
  app->Insert("Carrier", {{"ActionType", "D"}, {"UpdateDate", "20240305 23:58:59"}});
  app->Insert("Carrier", {{"ActionType", "A"}, {"UpdateDate", "20240305 10:00:00"}});
  app->Insert("Carrier", {{"ActionType", "D"}, {"UpdateDate", "20240305 23:59:30"}});
  struct Row {
    QStringList args;
    int code;
    QString message;
  };
  for (const Row& r :
       {Row{{"send", "--from", "32-01-2024", "--to", "01-02-2024"},
            2,
            "Fecha inicial Incorrecta !"},
        Row{{"send", "--from", "01-02-2024", "--to", "x"}, 2, "Fecha Final Incorrecta !"},
        Row{{"send", "--from", "05-03-2024", "--to", "01-03-2024"},
            2,
            "Intervalo de fechas Incorrecto !"},
        Row{{"send", "--from", "05-03-2024"}, 2, "Fecha Final Incorrecta !"},
        Row{{"send", "--to", "05-03-2024"}, 2, "Fecha inicial Incorrecta !"},
        Row{{"send", "--table", "Trucks"},
            2,
            "Debe seleccionar un elemento de la lista de tablas !"},
        Row{{"send", "--action", "X"},
            2,
            "Debe seleccionar un elemento de la lista de tipos de acción !"}}) {
    const CliRun run = Vyk6(r.args);
    EXPECT_EQ(run.exitCode, r.code) << r.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(r.message)) << run.err.toStdString();
  }
  EXPECT_FALSE(QFile::exists(app->flatFile()));
  // The range ends at 23:59:00 of its last day; only the D rows, only Carrier.
  const CliRun run = Vyk6({"send", "--table", "carrier", "--action", "D", "--from", "05-03-2024",
                           "--to", "05-03-2024"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(app->Lines().size(), 1);
}

TEST_F(SendCli, DryRunPrintsTheRecordsAndChangesNothing) {
  app->Insert("Supplier", {{"SupplierName", "Distribuidora Ñ"}});
  const CliRun run = Vyk6({"send", "--dry-run"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith("Supplier"));
  EXPECT_TRUE(run.out.contains("Distribuidora Ñ"));
  EXPECT_EQ(Unmarked("Supplier"), 1);
  EXPECT_FALSE(QFile::exists(app->flatFile()));
}

// Before an upgrade: a trial lists every row a pass would refuse, with its
// keys and the reason, and goes on past them; it exits 1 when there is one.
TEST_F(SendCli, DryRunListsEveryRowAPassWouldRefuse) {
  const qint64 wide = app->Insert("Customer", {{"CustomerNumber", "5"}, {"CustomerType", "CC"}});
  app->Insert("Customer", {{"CustomerNumber", "6"}, {"CustomerName", "Bien"}});
  const qint64 action = app->Insert("Delivery", {{"OrderNumber", "77"}, {"ActionType", "X"}});
  const CliRun run = Vyk6({"send", "--dry-run"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains(QString("CustomerType «CC»: el registro admite un solo carácter "
                                       "(Customer CustomerId=%1 CustomerNumber=5)")
                                   .arg(wide)))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(
      QString("ActionType «X»: la acción debe ser A, U o D (Delivery DeliveryId=%1 OrderNumber=77)")
          .arg(action)))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("2 row(s) a pass would refuse"));
  EXPECT_TRUE(run.out.contains("Bien"));  // the rows after them are tried too
  EXPECT_EQ(Unmarked("Customer"), 2);
  EXPECT_EQ(Unmarked("Delivery"), 1);
  EXPECT_FALSE(QFile::exists(app->flatFile()));
}

TEST_F(SendCli, AnotherPassHoldingTheFileIsRefused) {
  app->Insert("Carrier");
  bool busy = false;
  Status status;
  auto held = FileLock::TryLock(app->flatFile(), &busy, &status);
  ASSERT_TRUE(held);
  const CliRun run = Vyk6({"send"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("another pass is running")) << run.err.toStdString();
  EXPECT_EQ(Unmarked("Carrier"), 1);
  EXPECT_EQ(QFileInfo(app->flatFile()).size(), 0);
}

// A staging database whose journal cannot be kept (here a table of that
// name made for something else): the pass says so and marks each row as its
// record is written.
TEST_F(SendCli, WithoutItsJournalThePassSaysSoAndMarksRowByRow) {
  app->Exec("DROP TABLE VykPassJournal");
  app->Exec("CREATE TABLE VykPassJournal (Something INTEGER)");
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  app->Insert("Carrier", {{"CarrierNumber", "101"}});
  const CliRun run = Vyk6({"send"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("vyk6: note: the journal of the pass cannot be kept"))
      << run.err.toStdString();
  EXPECT_EQ(Unmarked("Carrier"), 0);
  EXPECT_EQ(app->Lines().size(), 2);
}

// kill -9 at random moments of the writing phase, spread over the pass,
// then a normal pass: every row is marked, its record is in the file once,
// and no line is partial. What a killed pass wrote but did not commit is
// cut away by the next one, with the journal.
TEST_F(SendCli, KilledPassesLoseNoRecordAndWriteNoneTwice) {
  constexpr int kRows = 60000;
  InsertCarriers(kRows);

  int kills = 0;
  for (int attempt = 0; attempt < 30 && Unmarked("Carrier") > 0; ++attempt) {
    const qint64 before = QFileInfo(app->flatFile()).size();
    QProcess p;
    p.setProgram(VYK6_CLI_PATH);
    p.setArguments({"send", "--app", app->folder()});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // Into the writing phase: the file grows (or the pass ends).
    while (QFileInfo(app->flatFile()).size() <= before && !p.waitForFinished(2)) {
    }
    if (!p.waitForFinished(QRandomGenerator::global()->bounded(100))) {
      // A pass that ended meanwhile has no id: kill(0) would stop our whole group.
      if (const qint64 pid = p.processId(); pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ++kills;
      }
      p.waitForFinished();
    }
  }
  EXPECT_GE(kills, 5);
  const CliRun last = Vyk6({"send"});
  ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
  EXPECT_EQ(Unmarked("Carrier"), 0);

  bool complete = false;
  const QStringList lines = app->Lines(&complete);
  EXPECT_TRUE(complete);
  QHash<QString, int> seen;
  for (const QString& l : lines) {
    ASSERT_EQ(l.size(), 680);
    ++seen[l.mid(57, 7)];
  }
  for (int i = 0; i < kRows; ++i)
    ASSERT_EQ(seen.value(QString::number(1000000 + i)), 1) << "row " << i;
  EXPECT_EQ(lines.size(), kRows);
}

// The terminal's importer takes the file away in the middle of a pass: it
// renames it, reads it and deletes it. What it read and what the file holds
// at the end hold every row's record, and a take costs at most one record
// written twice (or, read while it was being written, once in part: the
// importer leaves out a last line without its line end). While the renamed
// file is read, a second pass still finds the first one running: the lock
// is not on the file that moved.
TEST_F(SendCli, AnImporterTakingTheFileAwayLosesNoRecord) {
  constexpr int kRows = 40000;
  InsertCarriers(kRows);

  QProcess p;
  p.setProgram(VYK6_CLI_PATH);
  p.setArguments({"send", "--app", app->folder()});
  p.setStandardInputFile(QProcess::nullDevice());
  p.start();
  ASSERT_TRUE(p.waitForStarted());
  QByteArray imported;
  int takes = 0;
  int partial = 0;
  bool secondRefused = false;
  const QString taken = app->folder() + "taken.mnt";
  while (!p.waitForFinished(5 + QRandomGenerator::global()->bounded(20))) {
    if (QFileInfo(app->flatFile()).size() == 0 || !QFile::rename(app->flatFile(), taken)) continue;
    ++takes;
    if (takes == 2) {
      const CliRun second = Vyk6({"send"});
      secondRefused = second.exitCode == 1 && second.err.contains("another pass is running");
    }
    QFile f(taken);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    // A last line without its line end is the record being written at the
    // moment of the take: the pass writes it again into the new file.
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) {
      bytes.truncate(bytes.lastIndexOf('\n') + 1);
      ++partial;
    }
    imported += bytes;
    ASSERT_TRUE(QFile::remove(taken));
  }
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_GE(takes, 3);
  EXPECT_TRUE(secondRefused || takes < 2);
  EXPECT_EQ(Unmarked("Carrier"), 0);

  QFile rest(app->flatFile());
  if (rest.open(QIODevice::ReadOnly)) imported += rest.readAll();
  int duplicates = 0;
  ASSERT_NO_FATAL_FAILURE(CountCopies(imported, kRows, &duplicates));
  EXPECT_LE(duplicates + partial, takes);
}

// The importer at full speed (a take every 0-2 ms) while passes are killed
// at random moments, then while the last passes run to their end, over tens
// of thousands of rows. Nothing is lost and a take costs at most one copy.
// The importer takes nothing between a kill and the next pass's first
// write (that pass first cuts what the killed one left uncommitted); the
// records that went with a taken file while their rows were not yet
// committed, when the kill came, are written again: the only copies
// allowed beyond one per take.
TEST_F(SendCli, AFastImporterAndKillsCostAtMostOneCopyPerTake) {
  constexpr int kRows = 120000;  // enough that the killed passes never reach the end
  InsertCarriers(kRows);
  const QString taken = app->folder() + "taken.mnt";
  QByteArray imported;
  QSet<QByteArray> inTaken;  // carrier numbers the importer has read, not yet counted
  int takes = 0, partial = 0, kills = 0;
  qint64 allowed = 0;
  qint64 sizeAtKill = -1;  // no take until the file grows past it
  auto* random = QRandomGenerator::global();

  auto importOnce = [&]() -> bool {
    if (QFileInfo(app->flatFile()).size() <= std::max<qint64>(sizeAtKill, 0)) return true;
    sizeAtKill = -1;
    if (!QFile::rename(app->flatFile(), taken)) return true;
    ++takes;
    QFile f(taken);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    f.close();
    if (!bytes.isEmpty() && !bytes.endsWith("\r\n")) {
      bytes.truncate(bytes.lastIndexOf('\n') + 1);
      ++partial;
    }
    for (qsizetype at = 0; at + 64 <= bytes.size(); at += 682)
      inTaken.insert(bytes.mid(at + 57, 7));
    imported += bytes;
    return QFile::remove(taken);
  };

  for (int attempt = 0; attempt < 300 && Unmarked("Carrier") > 0; ++attempt) {
    QProcess p;
    p.setProgram(VYK6_CLI_PATH);
    p.setArguments({"send", "--app", app->folder()});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // The first passes are killed, 10 to 200 ms after they start; the
    // last ones run to their end.
    const bool kill = kills < 6;
    QElapsedTimer since;
    since.start();
    const qint64 killAt = 10 + random->bounded(190);
    while (!p.waitForFinished(random->bounded(3))) {
      if (kill && since.elapsed() >= killAt) {
        if (const qint64 pid = p.processId(); pid > 0) {
          ::kill(static_cast<pid_t>(pid), SIGKILL);
          ++kills;
        }
        p.waitForFinished();
        // What went away with a taken file and is not marked is written again.
        const QStringList unmarked =
            app->Scalar("SELECT group_concat(CarrierNumber, ',') FROM Carrier WHERE StatusFlag=0")
                .toString()
                .split(u',', Qt::SkipEmptyParts);
        // (once: the importer reading such a record again counts it again)
        for (const QString& number : unmarked) allowed += inTaken.remove(number.toLatin1());
        sizeAtKill = QFileInfo(app->flatFile()).size();
        break;
      }
      ASSERT_TRUE(importOnce());
    }
  }
  const CliRun last = Vyk6({"send"});
  ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
  EXPECT_EQ(Unmarked("Carrier"), 0);
  EXPECT_GE(kills, 5);
  EXPECT_GE(takes, 20);  // some 200 on an idle machine; far fewer under load

  QFile rest(app->flatFile());
  if (rest.open(QIODevice::ReadOnly)) imported += rest.readAll();
  int duplicates = 0;
  ASSERT_NO_FATAL_FAILURE(CountCopies(imported, kRows, &duplicates));
  EXPECT_LE(duplicates + partial, takes + allowed)
      << duplicates << " extra copies, " << partial << " part records, " << takes << " takes, "
      << kills << " kills, " << allowed << " records gone with a file at a kill";
  std::cerr << "[ stress ] " << kRows << " rows: " << takes << " takes, " << kills << " kills, "
            << duplicates << " extra copies, " << partial << " part records, " << allowed
            << " allowed by kills\n";
}

TEST_F(SendCli, AutoNeedsAutomaticOptionsThenRunsPasses) {
  app->Insert("Carrier");
  const CliRun manual = Vyk6({"auto", "--passes", "1"});
  EXPECT_EQ(manual.exitCode, 2);
  EXPECT_TRUE(manual.err.contains("manual"));
  app->SetOption(30, "1");
  app->SetOption(31, "0,1");
  const CliRun run = Vyk6({"auto", "--passes", "2"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("pass 2"));
  EXPECT_EQ(Unmarked("Carrier"), 0);
  EXPECT_EQ(app->Lines().size(), 1);
}

TEST_F(SendCli, AutoStopsCleanlyOnSigterm) {
  app->SetOption(30, "1");
  app->SetOption(31, "0,1");
  QProcess p;
  QString out;
  StartAuto(p, &out);
  QThread::msleep(1500);
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 0);
  out += QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(out.contains("pass 1: 0 records, ok\n")) << out.toStdString();
  EXPECT_TRUE(out.endsWith("Stopped between passes.\n")) << out.toStdString();
}

// A stop in the middle of a pass: its batch is committed, the pass says it
// was stopped (no run failed) and the tool exits with 1.
TEST_F(SendCli, AutoStoppedInTheMiddleOfAPassSaysSoAndExitsWithOne) {
  InsertCarriers(100000);
  app->SetOption(30, "1");
  app->SetOption(31, "0,1");
  QProcess p;
  QString out;
  StartAuto(p, &out);
  while (QFileInfo(app->flatFile()).size() == 0 && !p.waitForFinished(2)) {
  }
  ASSERT_EQ(p.state(), QProcess::Running) << "the pass ended before it could be stopped";
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(p.exitCode(), 1);
  out += QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(out.contains(QRegularExpression("pass 1: \\d+ records, stopped before its end\n")))
      << out.toStdString();
  EXPECT_TRUE(
      out.endsWith("Stopped in the middle of pass 1; its remaining rows are sent by the "
                   "next pass.\n"))
      << out.toStdString();
  EXPECT_FALSE(out.contains("failed")) << out.toStdString();
  EXPECT_FALSE(out.contains("between passes")) << out.toStdString();
  const int unmarked = Unmarked("Carrier");
  EXPECT_GT(unmarked, 0);
  EXPECT_EQ(app->Lines().size(), 100000 - unmarked);
}

// An interval near the largest the option can hold (years) waits: it is
// not wrapped round into a negative count that passes at once.
TEST_F(SendCli, AutoWithAHugeIntervalWaitsInsteadOfPassingAtOnce) {
  app->Insert("Carrier");
  app->SetOption(30, "1");
  app->SetOption(31, "3579140,0");
  QProcess p;
  QString out;
  StartAuto(p, &out);
  QThread::msleep(1200);  // a wrapped count would have passed by now
  p.terminate();
  ASSERT_TRUE(p.waitForFinished(10000));
  EXPECT_EQ(p.exitCode(), 0);
  out += QString::fromUtf8(p.readAllStandardOutput());
  EXPECT_TRUE(out.contains("every 214748400 s")) << out.toStdString();
  EXPECT_FALSE(out.contains("pass 1")) << out.toStdString();
  EXPECT_EQ(Unmarked("Carrier"), 1);
  EXPECT_FALSE(QFile::exists(app->flatFile()));
}

TEST_F(SendCli, ReportListsRowsAsTableCsvOrJson) {
  app->Insert("Customer", {{"CustomerName", "Cliente, \"Uno\""}});
  ASSERT_EQ(Vyk6({"send"}).exitCode, 0);
  app->Insert("Customer", {{"CustomerName", "Dos"}});
  CliRun run = Vyk6({"report", "Customer"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith("Customer /Sin procesar (1 rows)"));
  run = Vyk6({"report", "Customer", "--processed", "--format", "csv"});
  EXPECT_TRUE(run.out.startsWith("CustomerId,ActionType,CustomerNumber"));
  EXPECT_TRUE(run.out.contains("\"Cliente, \"\"Uno\"\"\""));
  run = Vyk6({"report", "Customer", "--all", "--format", "json"});
  EXPECT_EQ(run.out.count("\"CustomerId\""), 2);
  EXPECT_EQ(Vyk6({"report", "Nope"}).exitCode, 2);
}

// Only a regular file in the folder is ever written or cut: a symbolic
// link (also with a killed writer's marker in the lock file, which would
// have the tail of its target cut), a FIFO (which would hold the pass, or
// swallow the records), a device or a folder at the flat file's path is
// refused, naming the path; nothing is written through it and no row is
// marked. `vyk6 direct` refuses it the same way.
TEST_F(SendCli, WhatIsNoRegularFileAtTheFlatFilesPathIsRefused) {
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  const QString path = app->flatFile();
  const QString outside = app->folder() + "outside/target.txt";
  ASSERT_TRUE(QDir().mkpath(app->folder() + "outside"));
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* says;
  };
  const auto link = [&](const QString& to) { ASSERT_TRUE(QFile::link(to, path)); };
  const auto killedMarker = [&] {
    QFile marker(path + ".lock");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.write("pass 999999\n");
  };
  const std::vector<Case> cases = {
      {"a link", [&] { link(outside); }, "enlace"},
      {"a link and a killed writer's marker",
       [&] {
         link(outside);
         killedMarker();
       },
       "enlace"},
      {"a link to /dev/null", [&] { link("/dev/null"); }, "enlace"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); },
       "FIFO"},
      {"a device",
       [&] {
         ASSERT_EQ(::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
       },
       "dispositivo"},
      {"a folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }, "carpeta"},
  };
  for (const Case& c : cases) {
    {
      QFile target(outside);
      ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
      target.write("last line without its end");
    }
    c.make();
    if (HasFatalFailure()) return;
    for (const char* command : {"send", "direct"}) {
      QStringList args{command};
      // (the staging database stands in for a business database: the
      // refusal comes before anything is read)
      if (QByteArray(command) == "direct")
        args << "carriers"
             << "--source" << app->folder() + "staging.db";
      const CliRun r = Vyk6(args);
      EXPECT_NE(r.exitCode, 0) << c.what << " " << command;
      EXPECT_TRUE(r.err.contains(path) || r.out.contains(path))
          << c.what << " " << command << ": " << r.err.toStdString();
      EXPECT_TRUE(r.err.contains(c.says) || r.out.contains(c.says))
          << c.what << " " << command << ": " << r.err.toStdString();
    }
    EXPECT_EQ(Unmarked("Carrier"), 1) << c.what;
    QFile target(outside);
    ASSERT_TRUE(target.open(QIODevice::ReadOnly));
    EXPECT_EQ(target.readAll(), "last line without its end") << c.what;
    QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    QFile::remove(path + ".lock");
  }
  // A regular file again: the row goes.
  EXPECT_EQ(Vyk6({"send"}).exitCode, 0);
  EXPECT_EQ(Unmarked("Carrier"), 0);
}

// A flat file's name stored before names were checked (a folder in it, a
// line end) is refused when the flat file is claimed, before anything is
// written outside the folder.
TEST_F(SendCli, AStoredFlatFileNameWithAFolderIsRefused) {
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  ASSERT_TRUE(QDir().mkpath(app->folder() + "sub"));
  for (const QString& name : {QString("../outside.mnt"), QString("sub/x.mnt"), QString("a\nb")}) {
    app->SetOption(2, name);
    const CliRun r = Vyk6({"send"});
    EXPECT_EQ(r.exitCode, 1) << name.toStdString();
    EXPECT_TRUE(r.err.contains("option 2")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("\n" + name.mid(2))) << r.err.toStdString();  // shown escaped
    EXPECT_EQ(Unmarked("Carrier"), 1);
  }
  EXPECT_FALSE(QFile::exists(QFileInfo(app->folder() + "../outside.mnt").absoluteFilePath()));
  EXPECT_FALSE(QFile::exists(app->folder() + "sub/x.mnt"));
}

}  // namespace
}  // namespace vyk6::test
