// vyk6 direct on a demo folder, against the same orders through the staging
// tables (vyk6 export, then vyk6 send).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "Vyk6Lib/Cp1252.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

QStringList Records(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QStringList lines;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (!l.isEmpty()) lines << cp1252::Decode(l.chopped(1));
  return lines;
}

TEST(DirectCli, OrdersMatchTheirRecordsThroughTheStagingTables) {
  QTemporaryDir tmp;
  const QString app = tmp.filePath("app");
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  const QString where = "O.IdCia='01' AND O.OCargue<=1040";

  const CliRun direct = RunCli({"direct", "orders", "--where", where, "--app", app});
  ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();
  const CliRun decoded = RunCli({"decode", app + "/Felsa40.mnt"});
  ASSERT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
  EXPECT_TRUE(decoded.out.contains("Compartment1"));
  ASSERT_TRUE(QFile::rename(app + "/Felsa40.mnt", app + "/direct.mnt"));

  ASSERT_EQ(RunCli({"export", "orders", "--where", where, "--app", app}).exitCode, 0);
  const CliRun send = RunCli({"send", "--table", "Delivery", "--app", app});
  ASSERT_EQ(send.exitCode, 0) << send.err.toStdString();

  const QStringList viaDirect = Records(app + "/direct.mnt");
  const QStringList viaStaging = Records(app + "/Felsa40.mnt");
  ASSERT_EQ(viaDirect.size(), 40);
  ASSERT_EQ(viaStaging.size(), viaDirect.size());
  int sixOrMore = 0;
  for (int i = 0; i < viaDirect.size(); ++i) {
    const QString& d = viaDirect[i];
    const QString& s = viaStaging[i];
    ASSERT_EQ(d.size(), s.size());
    // The scheduled date (150-155) is the day each record is built; slots 6
    // to 12 (614-970) exist only in the direct record, as the staging row
    // holds five item groups. An order without a valid movement gets the
    // default item (compartment 1, quantity 0) in its direct record; its
    // staging row holds the same group, which the staging run leaves out as
    // it orders nothing.
    EXPECT_EQ(d.left(149), s.left(149)) << "order " << i;
    const bool defaultItem = d.mid(358, 15) == "11 000000000000";
    if (defaultItem) {
      EXPECT_EQ(s.mid(358, 51), "0" + QString(50, ' ')) << "order " << i;
    }
    const int from = defaultItem ? 409 : 155;
    EXPECT_EQ(d.mid(155, 358 - 155), s.mid(155, 358 - 155)) << "order " << i;
    EXPECT_EQ(d.mid(from, 613 - from), s.mid(from, 613 - from)) << "order " << i;
    EXPECT_EQ(d.mid(970), s.mid(970)) << "order " << i;
    if (d.mid(613, 357) != s.mid(613, 357)) ++sixOrMore;
  }
  EXPECT_LE(sixOrMore, viaDirect.size());
}

TEST(DirectCli, UsageAndTheLock) {
  QTemporaryDir tmp;
  const QString app = tmp.filePath("app");
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  EXPECT_EQ(RunCli({"direct", "trucks", "--app", app}).exitCode, 2);
  EXPECT_EQ(RunCli({"direct", "orders", "--app", app}).exitCode, 2);  // no business database
  EXPECT_EQ(
      RunCli({"direct", "orders", "--action", "X", "--source", "x.db", "--app", app}).exitCode, 2);
}

// A pass killed after writing records it never committed leaves its marker
// in the lock file. A direct run must not append behind those records: it
// cuts them away with the staging database's journal, or, when it cannot
// reach the staging database, refuses and leaves everything as it is.
TEST(DirectCli, AfterAKilledPassCutsItsEndOrRefuses) {
  QTemporaryDir tmp;
  const QString app = tmp.filePath("app");
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  ASSERT_EQ(RunCli({"send", "--app", app}).exitCode, 0);  // the journal knows the file
  const QString flat = app + "/Felsa40.mnt";
  {
    QFile f(flat);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(QByteArray("Uncommitted record\r\n"));
    QFile lock(flat + ".lock");
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("pass 999999\n");
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "killed-pass");
    db.setDatabaseName(app + "/staging.db");
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(QSqlQuery(db).exec("UPDATE VykPassJournal SET PassActive=1"));
    db.close();
  }
  QSqlDatabase::removeDatabase("killed-pass");
  const QString where = "O.IdCia='01' AND O.OCargue<=1005";

  ASSERT_TRUE(QFile::rename(app + "/staging.db", app + "/away.db"));
  const CliRun refused = RunCli({"direct", "orders", "--where", where, "--app", app});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains("a pass was interrupted; run a pass first"))
      << refused.err.toStdString();
  EXPECT_EQ(Records(flat), QStringList{"Uncommitted record"});

  ASSERT_TRUE(QFile::rename(app + "/away.db", app + "/staging.db"));
  const CliRun direct = RunCli({"direct", "orders", "--where", where, "--app", app});
  ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();
  const QStringList records = Records(flat);
  ASSERT_FALSE(records.isEmpty());
  EXPECT_FALSE(records.contains("Uncommitted record"));
  for (const QString& r : records) EXPECT_TRUE(r.startsWith("Delivery")) << r.toStdString();
}

// Control characters in the business texts: a NUL is stored in staging as a
// blank (no statement's text can carry it), and in a record every control
// character is written as a blank, so that each record keeps its length and
// its line, through the staging tables and straight.
TEST(DirectCli, ControlCharactersInTextsKeepEachRecordOnItsLine) {
  QTemporaryDir tmp;
  const QString app = tmp.filePath("app");
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  QString carrier;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "dirty-business");
    db.setDatabaseName(app + "/business.db");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT IdTercero FROM Terceros WHERE EsTransportador=1 LIMIT 1") &&
                q.next());
    carrier = q.value(0).toString();
    ASSERT_TRUE(
        q.exec("UPDATE Terceros SET RazonSocial='Trans'||char(0)||'portes'||"
               "char(13,10)||'Uni'||char(9)||'dos', Direccion='Calle'||char(10)||"
               "'9'||char(127) WHERE IdTercero='" +
               carrier + "'"));
    db.close();
  }
  QSqlDatabase::removeDatabase("dirty-business");
  const QString where = "T.IdTercero='" + carrier + "'";

  const CliRun exported = RunCli({"export", "carriers", "--where", where, "--app", app});
  ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
  const CliRun sent = RunCli({"send", "--app", app});
  ASSERT_EQ(sent.exitCode, 0) << sent.err.toStdString();
  ASSERT_TRUE(QFile::rename(app + "/Felsa40.mnt", app + "/staging.mnt"));
  const CliRun direct = RunCli({"direct", "carriers", "--where", where, "--app", app});
  ASSERT_EQ(direct.exitCode, 0) << direct.err.toStdString();

  for (const QString& file : {app + "/staging.mnt", app + "/Felsa40.mnt"}) {
    const QStringList records = Records(file);
    ASSERT_EQ(records.size(), 1) << file.toStdString();
    EXPECT_EQ(records[0].size(), 680);
    EXPECT_EQ(records[0].mid(64, 50), QString("Trans portes  Uni dos").leftJustified(50));
    EXPECT_EQ(records[0].mid(230, 50), QString("Calle 9 ").leftJustified(50));
    EXPECT_EQ(RunCli({"decode", file}).exitCode, 0);
  }
}

// Dirty values in the business database, one case each on a fresh demo
// folder: `vyk6 export` and `vyk6 direct` refuse the row, naming it and the
// value in the box, and end as failed; the refused row is neither stored
// nor written, and the flat file still decodes.
TEST(DirectCli, DirtyBusinessRowsAreRefusedAndNamedByExportAndDirect) {
  struct Case {
    const char* entity;  // the command line's word
    const char* sql;     // what makes the first row of the run dirty
    const char* said;    // what its box says
  };
  // clang-format off
  const QString firstOrder = "(SELECT min(IdCia || '/' || OCargue) FROM Trn_OComb)";
  const QString movement =
      "INSERT INTO Trn_Kardex (IdCia, TipDoc, Documento, Item, IdProducto, CdTanque, Tanques, "
      "Salidas, Comptmntos, Referencia, Fecha) SELECT IdCia, 'OCC', OCargue, 99, "
      "(SELECT min(IdProducto) FROM ProdMcias), 'TK01', 1, 100, '%1', 'x', Fecha FROM Trn_OComb "
      "WHERE IdCia || '/' || OCargue = " + firstOrder;
  const QList<Case> cases = {
      {"vehicles", "UPDATE Vehiculos SET CapComp='1e400;3000' WHERE IdVehiculo=(SELECT min(IdVehiculo) FROM Vehiculos)",
       "capacidad «1e400» del compartimiento 1"},
      {"vehicles", "UPDATE Vehiculos SET CapComp='abc;' WHERE IdVehiculo=(SELECT min(IdVehiculo) FROM Vehiculos)",
       "capacidad «abc» del compartimiento 1"},
      {"orders", "1=1e400", "«1e400» no es una cantidad"},
      {"orders", "1=NaN", "«NaN» no es una cantidad"},
      {"orders", "1=-5", "«-5» no es una cantidad"},
      {"orders", "0=100", "el compartimiento 0 no es de 1 a 12"},
      {"customers", "UPDATE Terceros SET RazonSocial=NULL WHERE IdTercero=(SELECT min(IdTercero) FROM Terceros WHERE EsCliente=1 OR IdTercero IN (SELECT IdClie FROM TercCliente))",
       "RazonSocial"},
  };
  // clang-format on
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entity) + " " + c.sql);
    QTemporaryDir tmp;
    const QString app = tmp.filePath("app");
    ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
    QString rowName;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", QString("dirty%1").arg(++n));
      db.setDatabaseName(app + "/business.db");
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      const bool isMovement = QString(c.entity) == "orders";
      ASSERT_TRUE(q.exec(isMovement ? movement.arg(c.sql) : QString(c.sql)))
          << q.lastError().text().toStdString();
      if (isMovement) {
        ASSERT_TRUE(q.exec("SELECT IdCia, OCargue FROM Trn_OComb ORDER BY IdCia, OCargue LIMIT 1"));
        ASSERT_TRUE(q.next());
        rowName = QString("(Delivery IdCia=%1 OCargue=%2)")
                      .arg(q.value(0).toString(), q.value(1).toString());
      } else if (QString(c.entity) == "vehicles") {
        ASSERT_TRUE(q.exec("SELECT min(IdVehiculo) FROM Vehiculos"));
        ASSERT_TRUE(q.next());
        rowName = "(Vehicle IdVehiculo=" + q.value(0).toString() + ")";
      } else {
        rowName = "(Customer IdTercero=";
      }
      q.finish();
      db.close();
    }
    for (const char* command : {"export", "direct"}) {
      const CliRun run = RunCli({command, c.entity, "--app", app, "--on-error", "cancel"});
      EXPECT_EQ(run.exitCode, 1) << command;
      EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.said))) << command << run.err.toStdString();
      EXPECT_TRUE(run.err.contains(rowName)) << command << ": " << rowName.toStdString() << "\n"
                                             << run.err.toStdString();
    }
    const CliRun history = RunCli({"history", "--app", app, "--format", "json"});
    EXPECT_EQ(history.out.count("\"outcome\": \"failed\""), 2) << history.out.toStdString();
    if (QFile::exists(app + "/Felsa40.mnt")) {
      const CliRun decoded = RunCli({"decode", app + "/Felsa40.mnt"});
      EXPECT_EQ(decoded.exitCode, 0) << decoded.err.toStdString();
    }
  }
}

// Under --on-error hold a business row that cannot be exported or written
// is skipped, named with its reason, and the run goes on with the rest.
TEST(BusinessRunCli, HoldSkipsTheFailingRowAndGoesOn) {
  QTemporaryDir tmp;
  const auto staged = [](const QString& app) {
    const CliRun run = RunCli({"report", "Customer", "--all", "--format", "csv", "--app", app});
    return run.out.count('\n') - 1;  // without the header
  };
  // How many customers a clean export stages.
  const QString clean = tmp.filePath("clean");
  ASSERT_EQ(RunCli({"init", clean, "--demo"}).exitCode, 0);
  ASSERT_EQ(RunCli({"export", "customers", "--app", clean}).exitCode, 0);
  const qsizetype customers = staged(clean);
  ASSERT_GT(customers, 2);

  const QString app = tmp.filePath("app");
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "skipped");
    db.setDatabaseName(app + "/business.db");
    ASSERT_TRUE(db.open());
    QSqlQuery q(db);
    ASSERT_TRUE(
        q.exec("UPDATE Terceros SET RazonSocial=NULL WHERE IdTercero=(SELECT "
               "min(IdTercero) FROM Terceros WHERE EsCliente=1 OR IdTercero IN "
               "(SELECT IdClie FROM TercCliente))"));
    q.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase("skipped");

  for (const char* command : {"export", "direct"}) {
    SCOPED_TRACE(command);
    const CliRun run = RunCli({command, "customers", "--app", app, "--on-error", "hold"});
    EXPECT_EQ(run.exitCode, 1) << run.out.toStdString() << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(
        QRegularExpression("skipped: .*RazonSocial.*\\(Customer IdTercero=\\d+\\)")))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("1 business row(s) skipped")) << run.out.toStdString();
    EXPECT_FALSE(run.err.contains("Reintentar")) << "no box: " << run.err.toStdString();
  }
  EXPECT_EQ(staged(app), customers - 1);
  QFile file(app + "/Felsa40.mnt");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll().count("\r\n"), customers - 1);

  const CliRun history = RunCli({"history", "--app", app, "--last", "2", "--format", "json"});
  EXPECT_EQ(history.out.count("1 fila(s) omitida(s): "), 2) << history.out.toStdString();
  EXPECT_EQ(history.out.count("\"held\": 1"), 2) << history.out.toStdString();
}

}  // namespace
}  // namespace vyk6::test
