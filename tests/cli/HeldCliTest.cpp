// vyk6 send --on-error hold and vyk6 held: a row whose record cannot be
// built is held back, the pass goes on, and the row is tried again by every
// pass until its data is mended.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <QRegularExpression>

#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

class HeldCli : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<StagingApp>(tp.platform); }
  CliRun Vyk6(QStringList args) {
    args << "--app" << app->folder();
    return RunCli(args);
  }
  int Unmarked(const QString& table) {
    return app->Scalar("SELECT COUNT(*) FROM " + table + " WHERE StatusFlag=0").toInt();
  }
  // vyk6 held as CSV, without its header.
  QStringList HeldCsv() {
    const CliRun run = Vyk6({"held", "--format", "csv"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    if (!lines.isEmpty()) lines.removeFirst();
    return lines;
  }

  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
};

TEST_F(HeldCli, ABadRowIsHeldBackTheRestIsWrittenAndTheMendedRowFollows) {
  app->Insert("Customer", {{"CustomerNumber", "1"}});
  const qint64 customer =
      app->Insert("Customer", {{"CustomerNumber", "2"}, {"CustomerName", QVariant()}});
  app->Insert("Customer", {{"CustomerNumber", "3"}});
  app->Insert("Delivery", {{"OrderNumber", "1001"}});
  const qint64 order = app->Insert("Delivery", {{"OrderNumber", "1002"}, {"OrderQuantity1", -5}});
  app->Insert("Delivery", {{"OrderNumber", "1003"}});

  for (int pass = 1; pass <= 2; ++pass) {
    const CliRun run = Vyk6({"send", "--on-error", "hold"});
    EXPECT_EQ(run.exitCode, 1) << "pass " << pass;
    EXPECT_FALSE(run.err.contains("File Clientes")) << "no box: " << run.err.toStdString();
    // The second pass selects the held rows alone, and writes nothing.
    EXPECT_TRUE(run.out.contains(
        QRegularExpression(pass == 1 ? "Customer +3 +2 +2 +ok" : "Customer +1 +0 +0 +ok")))
        << run.out.toStdString();
    EXPECT_TRUE(
        run.out.contains(QString("Customer: held back: Uso no válido de Null: columna CustomerName "
                                 "(Customer CustomerId=%1 CustomerNumber=2)")
                             .arg(customer)))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("2 row(s) held back")) << run.out.toStdString();
    // Every other row written once, however often the bad rows are tried.
    EXPECT_EQ(app->Lines().size(), 4);
    EXPECT_EQ(Unmarked("Customer"), 1);
    EXPECT_EQ(Unmarked("Delivery"), 1);
  }
  const QStringList held = HeldCsv();
  ASSERT_EQ(held.size(), 2) << held.join('\n').toStdString();
  const QString both = held.join('\n');
  EXPECT_TRUE(both.contains(QString("Customer,%1,CustomerNumber=2,").arg(customer)));
  EXPECT_TRUE(both.contains(QString("Delivery,%1,OrderNumber=1002,").arg(order)));
  EXPECT_TRUE(both.contains("OrderQuantity1")) << both.toStdString();
  for (const QString& row : held)
    EXPECT_EQ(row.split(',')[5], "2") << "held by two passes: " << row.toStdString();

  // Mended: the next pass writes them and the list is empty.
  app->Exec("UPDATE Customer SET CustomerName='Mended' WHERE CustomerId=?", {customer});
  app->Exec("UPDATE Delivery SET OrderQuantity1=5 WHERE DeliveryId=?", {order});
  const CliRun mended = Vyk6({"send", "--on-error", "hold"});
  EXPECT_EQ(mended.exitCode, 0) << mended.out.toStdString() << mended.err.toStdString();
  EXPECT_EQ(app->Lines().size(), 6);
  EXPECT_EQ(Unmarked("Customer"), 0);
  EXPECT_EQ(Unmarked("Delivery"), 0);
  EXPECT_TRUE(HeldCsv().isEmpty());

  // The history keeps, per run and table, the rows held back.
  const CliRun history = Vyk6({"history", "--last", "3", "--format", "json"});
  EXPECT_EQ(history.out.count(QRegularExpression("\"held\": 1")), 4) << history.out.toStdString();
}

TEST_F(HeldCli, AnUpdateWaitsBehindItsHeldAddWhateverTheSelection) {
  const qint64 add = app->Insert(
      "Delivery", {{"OrderNumber", "500"}, {"ActionType", "A"}, {"OrderQuantity1", -5}});
  const qint64 update = app->Insert("Delivery", {{"OrderNumber", "500"}, {"ActionType", "U"}});
  app->Insert("Delivery", {{"OrderNumber", "501"}, {"ActionType", "U"}});

  CliRun run = Vyk6({"send", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(app->Lines().size(), 1) << "only order 501";
  QStringList held = HeldCsv();
  ASSERT_EQ(held.size(), 2) << held.join('\n').toStdString();
  EXPECT_TRUE(held.join('\n').contains(QString("Delivery,%1,OrderNumber=500,").arg(update)));
  EXPECT_TRUE(held.join('\n').contains(QString(",%1,espera detrás de la fila retenida "
                                               "DeliveryId=%1")
                                           .arg(add)))
      << held.join('\n').toStdString();

  // A pass of updates alone, and one that asks instead of holding, still
  // leave the update behind its add.
  run = Vyk6({"send", "--action", "U", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 1);
  run = Vyk6({"send", "--action", "U"});
  EXPECT_EQ(run.exitCode, 1) << "a row held back sets the exit code";
  EXPECT_EQ(app->Lines().size(), 1);
  EXPECT_EQ(Unmarked("Delivery"), 2);

  app->Exec("UPDATE Delivery SET OrderQuantity1=5 WHERE DeliveryId=?", {add});
  run = Vyk6({"send", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
  EXPECT_EQ(app->Lines().size(), 3);
  EXPECT_EQ(Unmarked("Delivery"), 0);
  EXPECT_TRUE(HeldCsv().isEmpty());
}

TEST_F(HeldCli, StatusIsUnhealthyWhileRowsAreHeldBeyondItsLimit) {
  EXPECT_EQ(Vyk6({"send"}).exitCode, 0);  // a pass in the history, nothing held
  EXPECT_EQ(Vyk6({"status"}).exitCode, 0);
  const qint64 bad =
      app->Insert("Customer", {{"CustomerNumber", "9"}, {"CustomerName", QVariant()}});
  EXPECT_EQ(Vyk6({"send", "--on-error", "hold"}).exitCode, 1);
  struct Case {
    QStringList args;
    int exitCode;
  };
  for (const Case& c : {Case{{"status"}, 1}, Case{{"status", "--max-held", "0"}, 1},
                        Case{{"status", "--max-held", "1"}, 0}}) {
    const CliRun run = Vyk6(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString() << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QString("Held back:     1 row(s); the longest held: Customer %1 "
                                         "CustomerNumber=9 since")
                                     .arg(bad)))
        << run.out.toStdString();
  }
  const CliRun json = Vyk6({"status", "--format", "json"});
  EXPECT_TRUE(json.out.contains("\"held\": 1")) << json.out.toStdString();
}

// Unattended: every pass goes on past the held row, names it once, and the
// cycle ends with 1; a held row trips no --stop-on-error.
TEST_F(HeldCli, AutoGoesOnPastAHeldRowPassAfterPass) {
  app->SetOption(30, "1");
  app->SetOption(31, "0,1");
  app->Insert("Carrier", {{"CarrierNumber", "1"}, {"CarrierName", QVariant()}});
  app->Insert("Carrier", {{"CarrierNumber", "2"}});
  const CliRun run = Vyk6({"auto", "--passes", "2", "--stop-on-error", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("pass 1: 1 records, ok, 1 row(s) held back"))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains("pass 2: 0 records, ok, 1 row(s) held back"))
      << run.out.toStdString();
  EXPECT_EQ(run.err.count("held back: Carrier: Uso no válido de Null"), 1) << run.err.toStdString();
  EXPECT_EQ(app->Lines().size(), 1);
}

// A held row the business will never mend is discarded by hand: marked
// processed without its record, after confirmation, and the history says
// who discarded it and why.
TEST_F(HeldCli, AHeldRowIsDiscardedOnlyWhenConfirmed) {
  const qint64 add = app->Insert(
      "Delivery", {{"OrderNumber", "700"}, {"ActionType", "A"}, {"OrderQuantity1", -5}});
  app->Insert("Delivery", {{"OrderNumber", "700"}, {"ActionType", "U"}});
  EXPECT_EQ(Vyk6({"send", "--on-error", "hold"}).exitCode, 1);
  ASSERT_EQ(HeldCsv().size(), 2);
  const QString id = QString("Delivery:%1").arg(add);

  struct Case {
    QStringList args;
    QByteArray input;
    int exitCode;
    const char* err;
  };
  const Case refused[] = {
      {{"--discard", id}, "", 1, "nothing discarded (no answer"},
      {{"--discard", id}, "n\n", 1, "nothing discarded"},
      {{"--discard", "Delivery:999999", "--yes"}, "", 1, "DeliveryId=999999 is not held back"},
      {{"--discard", "Delivery"}, "", 2, "takes TABLE:KEY"},
      {{"--discard", "Trucks:1"}, "", 2, "takes TABLE:KEY"},
  };
  for (const Case& c : refused) {
    const CliRun run =
        RunCliWithInput(QStringList{"held"} << c.args << "--app" << app->folder(), c.input);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
  }
  {
    // A pass holds the flat file: nothing is discarded under it.
    const int lock =
        ::open(QFile::encodeName(app->flatFile() + ".lock").constData(), O_CREAT | O_RDWR, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const CliRun busy = Vyk6({"held", "--discard", id, "--yes"});
    ::close(lock);
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_TRUE(busy.err.contains("another pass is running")) << busy.err.toStdString();
  }
  EXPECT_EQ(HeldCsv().size(), 2) << "nothing discarded";
  EXPECT_EQ(Unmarked("Delivery"), 2);

  const CliRun yes = RunCliWithInput(
      {"held", "--discard", "orders:" + QString::number(add), "--app", app->folder()}, "y\n");
  EXPECT_EQ(yes.exitCode, 0) << yes.err.toStdString();
  EXPECT_TRUE(yes.err.contains("Held back: Delivery DeliveryId=" + QString::number(add) +
                               " (OrderNumber=700)"))
      << yes.err.toStdString();
  EXPECT_TRUE(yes.out.contains("Discarded: Delivery DeliveryId=")) << yes.out.toStdString();
  EXPECT_EQ(Unmarked("Delivery"), 1);
  EXPECT_EQ(app->Lines().size(), 0) << "a discarded row is never written";

  // The update behind it goes with the next pass.
  EXPECT_EQ(Vyk6({"send", "--on-error", "hold"}).exitCode, 0);
  EXPECT_EQ(app->Lines().size(), 1);
  EXPECT_TRUE(HeldCsv().isEmpty());

  const CliRun history = Vyk6({"history", "--last", "2", "--format", "json"});
  EXPECT_TRUE(history.out.contains("\"discard\"")) << history.out.toStdString();
  EXPECT_TRUE(history.out.contains(QString("Delivery DeliveryId=%1").arg(add)));
  EXPECT_TRUE(history.out.contains("fila descartada por ")) << history.out.toStdString();
  EXPECT_TRUE(history.out.contains("OrderQuantity1")) << "its reason";
}

// A row that cannot even be read fails its whole page; the page is read
// again a row at a time, and only that row is held back. Here the row's
// last column spills into overflow pages of staging.db whose links are
// broken, so SQLite refuses that row alone.
TEST_F(HeldCli, APageThatCannotBeReadIsReadRowByRowAndOnlyTheBadRowIsHeld) {
  for (int n = 1; n <= 5; ++n) app->Insert("Customer", {{"CustomerNumber", QString::number(n)}});
  const QByteArray marker = "<unreadable>";
  const qint64 bad =
      app->Scalar("SELECT CustomerId FROM Customer WHERE CustomerNumber='3'").toLongLong();
  app->Exec("UPDATE Customer SET UpdateDate=? WHERE CustomerId=?",
            {QString::fromLatin1(marker.repeated(3000)), bad});
  const int pageSize = app->Scalar("PRAGMA page_size").toInt();
  app->Exec("PRAGMA wal_checkpoint(TRUNCATE)");
  app->Release();
  {
    QFile db(app->folder() + "staging.db");
    ASSERT_TRUE(db.open(QIODevice::ReadWrite));
    QByteArray bytes = db.readAll();
    int broken = 0;
    // An overflow page: a link to the next page, then the value's bytes.
    for (qsizetype page = 0; page + pageSize <= bytes.size(); page += pageSize) {
      const QByteArray content = bytes.mid(page + 4, 2 * marker.size());
      if (content.count('<') != 2 || content.count('>') != 2 || !content.contains("unreadable"))
        continue;
      bytes.replace(page, 4, QByteArray("\x7f\xff\xff\xff", 4));
      ++broken;
    }
    ASSERT_GT(broken, 1);
    ASSERT_TRUE(db.seek(0));
    ASSERT_EQ(db.write(bytes), bytes.size());
  }

  const CliRun run = Vyk6({"send", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(app->Lines().size(), 4) << run.out.toStdString() << run.err.toStdString();
  const QStringList held = HeldCsv();
  ASSERT_EQ(held.size(), 1) << held.join('\n').toStdString();
  EXPECT_TRUE(held[0].startsWith(QString("Customer,%1,CustomerNumber=3,").arg(bad)))
      << held[0].toStdString();
  EXPECT_TRUE(held[0].contains(QString("(Customer CustomerId=%1 CustomerNumber=3)").arg(bad)))
      << held[0].toStdString();

  // Asked instead, the page's failure is the run's box, as before.
  const CliRun asked = Vyk6({"send", "--table", "Customer"});
  EXPECT_EQ(asked.exitCode, 1);
  EXPECT_EQ(app->Lines().size(), 4);
}

// A range of change dates selects processed rows again; one of them that
// fails is named, but not listed as held: it waits for nothing.
TEST_F(HeldCli, AProcessedRowThatFailsInARangeOfDatesIsNamedNotListed) {
  app->Insert("Customer", {{"CustomerNumber", "1"}, {"StatusFlag", 1}});
  app->Insert("Customer",
              {{"CustomerNumber", "2"}, {"CustomerName", QVariant()}, {"StatusFlag", 1}});
  // The rows' change date.
  const CliRun run =
      Vyk6({"send", "--from", "13-12-2024", "--to", "13-12-2024", "--on-error", "hold"});
  EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("ya procesada: no queda en la lista")) << run.out.toStdString();
  EXPECT_EQ(app->Lines().size(), 1);
  EXPECT_TRUE(HeldCsv().isEmpty());
}

// Without --on-error, vyk6 auto does what option 28 says the automatic
// cycle does; a store made before the option gets its row when it is set.
TEST_F(HeldCli, AutoHoldsRowsBackWhenTheOptionSaysSo) {
  app->SetOption(30, "1");
  app->SetOption(31, "0,1");
  app->ExecStore("DELETE FROM VykOptions WHERE NumOpc=28");
  app->Insert("Carrier", {{"CarrierNumber", "1"}, {"CarrierName", QVariant()}});
  app->Insert("Carrier", {{"CarrierNumber", "2"}});
  CliRun run = Vyk6({"auto", "--passes", "1"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(app->Lines().size(), 0) << "asked, and cancelled at the first carrier";

  run = Vyk6({"config", "set", "28", "1"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(app->StoreScalar("SELECT Valor FROM VykOptions WHERE NumOpc=28").toString(), "1");
  run = Vyk6({"auto", "--passes", "1"});
  EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("1 row(s) held back")) << run.out.toStdString();
  EXPECT_EQ(app->Lines().size(), 1);
  // --on-error still rules.
  run = Vyk6({"auto", "--passes", "1", "--on-error", "cancel"});
  EXPECT_FALSE(run.out.contains("held back")) << run.out.toStdString();
}

TEST_F(HeldCli, HoldAppliesToTheRunsThatWriteRows) {
  struct Case {
    QStringList args;
    int exitCode;
    const char* err;
  };
  for (const Case& c : {
           Case{{"report", "Customer", "--on-error", "hold"}, 2, "applies to send, auto, export"},
           Case{{"send", "--on-error", "hold,retry=x"}, 2, "\"hold,retry=N\""},
           Case{{"send", "--on-error", "hold,retry=2"}, 0, ""},
       }) {
    const CliRun run = Vyk6(c.args);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.args.join(' ').toStdString();
    EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
  }
}

}  // namespace
}  // namespace vyk6::test
