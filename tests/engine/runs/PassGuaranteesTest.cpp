// What a pass guarantees with its batches and its journal: nothing written
// that cannot be marked while another program holds the staging database,
// a batch that cannot be committed rolled back and cut from the file, no
// box shown while the staging lock is held, and the end a killed pass left
// cut back, but only in the very file it wrote.
#include <gtest/gtest.h>

#include <functional>

#include <QFile>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/clVyk6.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using Vyk6Lib::clVyk6;

// A box that runs `onShow` and then answers with `answer`.
class CallbackBox : public MsgBox {
 public:
  BoxAnswer Show(const QString& text, const QString&, const BoxStyle&) override {
    texts << text;
    if (onShow) onShow();
    return answer;
  }
  std::function<void()> onShow;
  BoxAnswer answer = BoxAnswer::Cancel;
  QStringList texts;
};

class PassGuarantees : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<StagingApp>(tp.platform); }

  // An engine on the folder whose box is `box`, waiting `busyMs` for a
  // staging database another program writes.
  std::unique_ptr<clVyk6> Engine(MsgBox& box, int busyMs = 10000) {
    Platform p = tp.platform;
    p.box = &box;
    auto e = std::make_unique<clVyk6>(p);
    EXPECT_TRUE(e->ReadParametes(app->folder()));
    e->SetStringCnxion();
    e->CnnDestString(e->CnnDestString() + QString(";Busy Timeout=%1").arg(busyMs));
    return e;
  }
  // A second program's connection to staging.db.
  std::unique_ptr<Connection> Other() {
    auto c = tp.platform.data->NewConnection();
    c->SetConnectionString("Provider=SQLite;Data Source=" + app->folder() +
                           "staging.db;Busy Timeout=0");
    EXPECT_TRUE(c->Open().ok());
    return c;
  }
  qint64 FileSize() { return QFile(app->flatFile()).size(); }
  int Marked(const QString& table) {
    return app->Scalar("SELECT COUNT(*) FROM " + table + " WHERE StatusFlag=1").toInt();
  }

  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
};

TEST_F(PassGuarantees, AStagingDatabaseHeldByAnotherWriterGetsNothingWrittenUntilItIsFree) {
  for (int i = 0; i < 3; ++i) app->Insert("Carrier", {{"CarrierNumber", QString::number(100 + i)}});
  auto other = Other();
  ASSERT_TRUE(other->Execute("BEGIN IMMEDIATE").ok());
  CallbackBox box;
  qint64 sizeWhileHeld = -1;
  box.onShow = [&] {
    sizeWhileHeld = FileSize();
    other->Execute("COMMIT");  // the other program is done
  };
  box.answer = BoxAnswer::Retry;
  auto engine = Engine(box, 200);
  const pass::Result r = pass::Procesar(*engine, {});
  EXPECT_TRUE(r.ok);
  ASSERT_FALSE(box.texts.isEmpty());
  // Said in Spanish, with the driver's text and what cancelling would stop.
  const QString& text = box.texts.first();
  EXPECT_TRUE(text.contains("La base de datos está bloqueada u ocupada por otro programa"))
      << text.toStdString();
  EXPECT_TRUE(text.contains("Detalle del sistema: ") && text.contains("locked"))
      << text.toStdString();
  EXPECT_TRUE(
      text.endsWith("\r\nCancelar detiene el envío; las filas no enviadas quedan para "
                    "el próximo envío."))
      << text.toStdString();
  EXPECT_EQ(sizeWhileHeld, 0);
  EXPECT_EQ(Marked("Carrier"), 3);
  EXPECT_EQ(app->Lines().size(), 3);
}

TEST_F(PassGuarantees, ABatchThatCannotBeCommittedIsCutAndItsBoxComesWithTheLockReleased) {
  for (int i = 0; i < 5; ++i) app->Insert("Carrier", {{"CarrierNumber", QString::number(100 + i)}});
  app->Exec(
      "CREATE TRIGGER Refuse BEFORE UPDATE OF StatusFlag ON Carrier WHEN OLD.CarrierNumber='104' "
      "BEGIN SELECT RAISE(ABORT, 'refused by the terminal'); END");
  auto other = Other();
  CallbackBox box;
  bool lockFree = false;
  qint64 sizeAtBox = -1;
  box.onShow = [&] {
    sizeAtBox = FileSize();
    lockFree = other->Execute("BEGIN IMMEDIATE").ok();
    other->Execute("ROLLBACK");
  };
  auto engine = Engine(box);
  const pass::Result r = pass::Procesar(*engine, {});
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(box.texts.size(), 1);
  EXPECT_TRUE(box.texts.first().contains("refused by the terminal"));
  EXPECT_TRUE(box.texts.first().contains("File empresas"));
  EXPECT_TRUE(box.texts.first().contains("\r\nCancelar detiene la tabla Carrier; "))
      << box.texts.first().toStdString();
  EXPECT_TRUE(lockFree);
  EXPECT_EQ(sizeAtBox, 0);
  EXPECT_EQ(Marked("Carrier"), 0);
  EXPECT_EQ(FileSize(), 0);

  // Retry once the terminal accepts it.
  app->Exec("DROP TRIGGER Refuse");
  EXPECT_TRUE(pass::Procesar(*engine, {}).ok);
  EXPECT_EQ(Marked("Carrier"), 5);
  EXPECT_EQ(app->Lines().size(), 5);
}

TEST_F(PassGuarantees, ARowThatFailsEndsItsBatchAfterTheRowsBeforeItAreCommitted) {
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  app->Insert("Carrier", {{"CarrierNumber", "101"}, {"CarrierName", QVariant()}});
  app->Insert("Carrier", {{"CarrierNumber", "102"}});
  auto other = Other();
  CallbackBox box;
  QList<bool> lockFree;
  QList<int> marksAtBox;
  box.onShow = [&] {
    lockFree << other->Execute("BEGIN IMMEDIATE").ok();
    other->Execute("ROLLBACK");
    marksAtBox << Marked("Carrier");
    box.answer = box.texts.size() == 1 ? BoxAnswer::Retry : BoxAnswer::Cancel;
  };
  auto engine = Engine(box);
  EXPECT_FALSE(pass::Procesar(*engine, {}).ok);
  ASSERT_EQ(box.texts.size(), 2);  // Retry builds the row again; Cancel ends the run
  EXPECT_TRUE(box.texts[0].contains("CarrierName"));
  EXPECT_EQ(lockFree, QList<bool>({true, true}));
  EXPECT_EQ(marksAtBox,
            QList<int>({1, 1}));  // the row before the failure, written and marked first
  EXPECT_EQ(Marked("Carrier"), 1);
  EXPECT_EQ(app->Lines().size(), 1);

  // Once the row is mended, the next pass writes it and the one after it.
  app->Exec("UPDATE Carrier SET CarrierName='Arreglado' WHERE CarrierNumber='101'");
  EXPECT_TRUE(pass::Procesar(*engine, {}).ok);
  EXPECT_EQ(Marked("Carrier"), 3);
  const QStringList lines = app->Lines();
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[1].mid(64, 9), "Arreglado");
}

// A run reads its rows a page at a time, by the keys of its selection: the
// records keep the selection's order across pages (here the reverse of the
// keys' order), and a row deleted after the selection is left out while one
// changed after it is written as it is now.
TEST_F(PassGuarantees, PagesKeepTheSelectionsOrderAndReadRowsAsTheyAreNow) {
  constexpr int kRows = 2500;
  app->Exec("BEGIN");
  for (int i = 0; i < kRows; ++i)
    app->Insert("Carrier", {{"CarrierNumber", QString::number(9000000 - i)}});
  app->Exec("COMMIT");
  // Once the first rows are being built, the last ones (by CarrierNumber)
  // change: one is deleted, one renamed.
  bool changed = false;
  QtEventPump pump([&](const RowProgress&) {
    if (!changed) {
      changed = true;
      app->Exec("DELETE FROM Carrier WHERE CarrierNumber='8999999'");
      app->Exec("UPDATE Carrier SET CarrierName='Renombrada' WHERE CarrierNumber='9000000'");
    }
    return true;
  });
  Platform p = tp.platform;
  p.pump = &pump;
  CallbackBox box;
  p.box = &box;
  clVyk6 engine(p);
  ASSERT_TRUE(engine.ReadParametes(app->folder()));
  engine.SetStringCnxion();
  const pass::Result r = pass::Procesar(engine, {});
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(box.texts.isEmpty());
  const QStringList lines = app->Lines();
  ASSERT_EQ(lines.size(), kRows - 1);
  for (int i = 1; i < lines.size(); ++i)
    ASSERT_LT(lines[i - 1].mid(57, 7), lines[i].mid(57, 7)) << "line " << i;
  EXPECT_EQ(lines.last().mid(57, 7), "9000000");
  EXPECT_EQ(lines.last().mid(64, 10), "Renombrada");
  EXPECT_EQ(lines[lines.size() - 2].mid(57, 7), "8999998");
}

// A killed pass: the journal says a pass was writing up to some length, and
// the file holds more. Only the same file is cut back.
TEST_F(PassGuarantees, TheEndAKilledPassLeftIsCutOnlyInTheFileItWrote) {
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  CallbackBox box;
  auto engine = Engine(box);
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  const qint64 committed = FileSize();
  ASSERT_EQ(committed, 682);
  const auto killedPass = [&](const QByteArray& uncommitted) {
    app->Exec("UPDATE VykPassJournal SET PassActive=1");
    QFile f(app->flatFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(uncommitted);
  };

  // The same file, longer: cut back, then the pass goes on.
  killedPass(QByteArray("Carrier") + QByteArray(673, 'x') + "\r\n");
  app->Insert("Carrier", {{"CarrierNumber", "101"}});
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  QStringList lines = app->Lines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[1].mid(57, 7), "0000101");

  // The file taken away and another one at its path: never cut.
  const qint64 now = FileSize();
  killedPass(QByteArray());
  ASSERT_TRUE(QFile::rename(app->flatFile(), app->folder() + "taken.mnt"));
  {
    QFile f(app->flatFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(now + 682, 'y').append("\r\n"));
  }
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  EXPECT_EQ(FileSize(), now + 684);
  EXPECT_EQ(QFile(app->folder() + "taken.mnt").size(), now);

  // A new file that got the deleted one's inode back: its bytes differ.
  app->Exec("UPDATE VykPassJournal SET PassActive=1");
  const qint64 size = FileSize();
  ASSERT_TRUE(QFile::remove(app->flatFile()));
  {
    QFile f(app->flatFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(size + 100, 'z'));
  }
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  EXPECT_EQ(FileSize(), size + 100);
  EXPECT_TRUE(box.texts.isEmpty());
}

// The same file system mounted again may give the file another device
// number: the file is then the same only when its inode, a known birth
// time and the digest of its last committed bytes all match. In doubt,
// nothing is cut.
TEST_F(PassGuarantees, AFileUnderAnotherDeviceNumberIsCutOnlyWhenEverythingElseMatches) {
  app->Insert("Carrier", {{"CarrierNumber", "100"}});
  CallbackBox box;
  auto engine = Engine(box);
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  const qint64 committed = FileSize();
  const bool birthKept = app->Scalar("SELECT FileBirth FROM VykPassJournal").toLongLong() != 0;
  const auto killedPassOnAnotherDevice = [&](bool sameContent) {
    app->Exec("UPDATE VykPassJournal SET PassActive=1, FileDevice=FileDevice+1");
    if (!sameContent) app->Exec("UPDATE VykPassJournal SET TailDigest='0'");
    QFile f(app->flatFile());
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray("Carrier") + QByteArray(673, 'x') + "\r\n");
  };
  killedPassOnAnotherDevice(true);
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  EXPECT_EQ(FileSize(), birthKept ? committed : committed + 682);

  const qint64 now = FileSize();
  killedPassOnAnotherDevice(false);  // the bytes differ: another file
  ASSERT_TRUE(pass::Procesar(*engine, {}).ok);
  EXPECT_EQ(FileSize(), now + 682);
  EXPECT_TRUE(box.texts.isEmpty());
}

}  // namespace
}  // namespace vyk6::test
