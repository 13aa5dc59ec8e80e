// The orders' movements read by one statement beside the orders: every run
// must write the staging rows, and show the failures, that each order's own
// movement statement gives (the way every order read them before). The
// reference runs on connections that refuse the movements' statement, so
// that each order reads its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/SkippedRows.h"
#include "demo/DemoData.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// A connection that fails the orders' movements' statement (and, with
// `streams`, keeps the texts of the statements it streams).
class PerOrderConnection : public Connection {
 public:
  PerOrderConnection(std::unique_ptr<Connection> inner, bool refuse, QStringList* streams)
      : inner_(std::move(inner)), refuse_(refuse), streams_(streams) {}
  Status Open() override {
    inner_->SetConnectionString(ConnectionString());
    inner_->SetReadOnly(ReadOnly());
    return inner_->Open();
  }
  void Close() override { inner_->Close(); }
  ObjectState State() const override { return inner_->State(); }
  Status Execute(const QString& sql, const QVariantList& bound, qint64* rows) override {
    return inner_->Execute(sql, bound, rows);
  }
  Status OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) override {
    return inner_->OpenRecordSet(sql, rs, bound);
  }
  Status OpenStream(const QString& sql, RecordSet& rs, qsizetype window) override {
    if (streams_ != nullptr) streams_->append(sql);
    if (refuse_ && sql.contains("MovDoc"))
      return Status::Error(1, "the movements' statement is refused here", "test");
    return inner_->OpenStream(sql, rs, window);
  }
  Status ExecutePrepared(const QString& sql, const QVariantList& bound, qint64* rows) override {
    return inner_->ExecutePrepared(sql, bound, rows);
  }
  Status OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) override {
    return inner_->OpenPrepared(sql, rs, bound);
  }
  Status ExecuteRow(const QString& sql, const QVariantList& bound, const RowShape& shape,
                    qint64* rows) override {
    return inner_->ExecuteRow(sql, bound, shape, rows);
  }
  Status BeginTrans() override { return inner_->BeginTrans(); }
  Status BeginWriteTrans() override { return inner_->BeginWriteTrans(); }
  Status CommitTrans() override { return inner_->CommitTrans(); }
  Status RollbackTrans() override { return inner_->RollbackTrans(); }

 private:
  std::unique_ptr<Connection> inner_;
  bool refuse_;
  QStringList* streams_;
};

class PerOrderAccess : public DataAccess {
 public:
  PerOrderAccess(DataAccess& real, bool refuse) : real_(real), refuse_(refuse) {}
  std::unique_ptr<Connection> NewConnection() override {
    return std::make_unique<PerOrderConnection>(real_.NewConnection(), refuse_, &streams);
  }
  Status CreateConfigStore(const QString& path, const QString& password) override {
    return real_.CreateConfigStore(path, password);
  }
  QStringList streams;

 private:
  DataAccess& real_;
  bool refuse_;
};

// What a run left: the staging tables (without the time of change), its
// result, its boxes and the rows it skipped.
struct Outcome {
  QList<QList<QStringList>> tables;
  QList<bool> results;
  QStringList boxes;
  QStringList skipped;
};

const char* const kTables[] = {"Account", "Customer", "Supplier", "Carrier",
                               "Driver",  "Vehicle",  "Delivery"};

struct Case {
  const char* name;
  // Runs the exports on `e`, each result appended.
  std::function<void(Vyk6Lib::clVyk6& e, QList<bool>* results)> run;
  bool skip;    // failing rows skipped and named, else every box answered Cancel
  bool joined;  // a run reads more than one order: the movements' statement is read
};

class OrderMovements : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    businessPath = dir.filePath("business.db");
    Status s = demo::CreateBusinessDatabase(businessPath, *tp.platform.data, demo::Options{60, 7});
    ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
    auto b = tp.platform.data->NewConnection();
    b->SetConnectionString(demo::SqliteConnectionString(businessPath));
    ASSERT_TRUE(b->Open().ok());
    // Orders the demo does not make, each a copy of order 01-1001 under
    // another key, and their movements.
    const auto order = [&](const QString& cia, const QString& number) {
      s = b->Execute("INSERT INTO Trn_OComb SELECT '" + cia + "'," + number +
                     ",Fecha,FechaDesp,IdCliente,IdAgencia,DirEnvio,IdLocal,LugarEnv,IdVehiculo,"
                     "IdConductor,NitEmpTrans,EmpTrans,Referncia,TipPed,Pedido,IdCiaPed,TipGui,"
                     "Guia,IdCiaGui,Anulado,IdEstado,Observacion,Remolque,TimeSys,FecUpdate "
                     "FROM Trn_OComb WHERE IdCia='01' AND OCargue=1001");
      ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
    };
    const auto movement = [&](const QString& cia, const QString& number, int item, int product,
                              const QString& pairs, int tanks = 1, double out = 1000) {
      s = b->Execute(
          "INSERT INTO Trn_Kardex (IdCia,TipDoc,Documento,Item,IdProducto,CdTanque,Tanques,"
          "Salidas,Comptmntos) VALUES (?,'OCC',?,?,?,'TK01',?,?,?)",
          {cia, number, item, product, tanks, out, pairs});
      ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
    };
    const int product = 101;  // one the demo's products hold
    order("01", "20001");     // no movement at all
    order("01", "20002");     // a bad movement after a good one
    movement("01", "20002", 1, product, "1=1000;");
    movement("01", "20002", 2, product, "x=100;");
    order("01", "20003");  // a movement of a product not in ProdMcias, and one left out
    movement("01", "20003", 1, 99999, "1=1000;");
    movement("01", "20003", 2, product, "2=2000;");
    movement("01", "20003", 3, product, "3=3000;", 0);
    movement("01", "20003", 4, product, "4=3000;", 1, 0);
    order("01", "20004");  // a compartment met again, items out of their order
    movement("01", "20004", 3, product, "2=500;1=250;");
    movement("01", "20004", 1, 102, "2=1500;");
    order("02", "20001");  // the same number in another company
    movement("02", "20001", 1, product, "5=5000;");
    order("01", "20005.5");  // a number its own statement binds rounded: 20006
    movement("01", "20006", 1, product, "6=600;");
    order("01", "20007");  // a compartment out of 1 to 12
    movement("01", "20007", 1, product, "13=100;");
  }

  // The cases' runs on a staging database of their own, through `data`.
  Outcome Run(const Case& c, DataAccess& data, const QString& name) {
    Outcome o;
    const QString stagingPath = dir.filePath(name + QString::number(++runs) + ".db");
    Platform platform = tp.platform;
    platform.data = &data;
    EXPECT_TRUE(config::CreateStagingDatabase(stagingPath, platform).ok());
    tp.box.Clear();
    {
      Vyk6Lib::clVyk6 e(platform);
      e.CnnOrigString(demo::SqliteConnectionString(businessPath));
      e.CnnDestString(demo::SqliteConnectionString(stagingPath));
      e.VkFecha(regional::MakeDateTime(QDate(2024, 3, 15)));
      if (c.skip) {
        SkippedRows skipped(e);
        c.run(e, &o.results);
        o.skipped = skipped.rows();
      } else {
        c.run(e, &o.results);
      }
    }
    for (const ScriptedMsgBox::Shown& box : tp.box.shown()) o.boxes << box.title + ": " + box.text;
    auto staging = tp.platform.data->NewConnection();
    staging->SetConnectionString(demo::SqliteConnectionString(stagingPath));
    EXPECT_TRUE(staging->Open().ok());
    for (const char* table : kTables) {
      const qsizetype updated = StagingColumns(*staging, table).indexOf("UpdateDate");
      QList<QStringList> rows = StagingRows(*staging, table);
      for (QStringList& row : rows) row.removeAt(updated);
      o.tables << rows;
    }
    return o;
  }

  TestPlatform tp;
  QTemporaryDir dir;
  QString businessPath;
  int runs = 0;
};

// Every order, one by one with its cascade as the business client sends them.
void OneByOne(Vyk6Lib::clVyk6& e, QList<bool>* results) {
  for (const char* key : {"IdCia='01' AND OCargue=1001", "IdCia='01' AND OCargue=20002",
                          "IdCia='02' AND OCargue=20001", "IdCia='01' AND OCargue=20004",
                          "IdCia='03' AND OCargue=9003"}) {
    *results << e.ExpOrdenes(key);
    *results << e.ExpParamOrd();
  }
}

TEST_F(OrderMovements, EachOrderGetsWhatItsOwnStatementGivesIt) {
  const auto orders = [](const char* condition) {
    return [condition](Vyk6Lib::clVyk6& e, QList<bool>* results) {
      *results << e.ExpOrdenes(condition);
    };
  };
  const Case cases[] = {
      {"every order, failing ones skipped", orders(""), true, true},
      {"every order, the first failure cancelled", orders(""), false, true},
      {"a condition naming the orders' columns as their statement does",
       orders("Fecha>='2024-02-01' AND PlacaVeh<>'' OR OCargue>20000"), true, true},
      {"one company's orders", orders("IdCia='02'"), true, true},
      {"a condition the movements' statement cannot nest", orders("OCargue>1010 --"), true, true},
      {"orders one by one with their cascade", OneByOne, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PerOrderAccess joined(*tp.platform.data, false), perOrder(*tp.platform.data, true);
    const Outcome got = Run(c, joined, "joined");
    const Outcome want = Run(c, perOrder, "per-order");
    EXPECT_EQ(got.results, want.results);
    EXPECT_EQ(got.boxes, want.boxes);
    EXPECT_EQ(got.skipped, want.skipped);
    for (size_t t = 0; t < std::size(kTables); ++t)
      EXPECT_EQ(got.tables[static_cast<qsizetype>(t)], want.tables[static_cast<qsizetype>(t)])
          << kTables[t];
    EXPECT_FALSE(want.tables.back().isEmpty());
    EXPECT_EQ(std::any_of(joined.streams.cbegin(), joined.streams.cend(),
                          [](const QString& sql) { return sql.contains("MovDoc"); }),
              c.joined);
  }
}

// The columns taken from the settings are bound once per run, as values: an
// apostrophe in them is stored as it is, on the run's first row and on
// every later one, also after a run of other settings on the same
// statement.
TEST_F(OrderMovements, SettingsWithAnApostropheAreStoredAsTheyAre) {
  PerOrderAccess data(*tp.platform.data, false);
  Platform platform = tp.platform;
  platform.data = &data;
  const QString stagingPath = dir.filePath("apostrophes.db");
  ASSERT_TRUE(config::CreateStagingDatabase(stagingPath, platform).ok());
  Vyk6Lib::clVyk6 e(platform);
  e.CnnOrigString(demo::SqliteConnectionString(businessPath));
  e.CnnDestString(demo::SqliteConnectionString(stagingPath));
  e.VkFecha(regional::MakeDateTime(QDate(2024, 3, 15)));
  const struct {
    QString type, supplier, terminal, action;
  } settings[] = {{"'", "O'Neil", "T'1');--", "A'"}, {"''", "'", "x'y", "'U"}};
  for (const auto& r : settings) {
    e.VkTipoOrden(r.type);
    e.CiaIdProvee(r.supplier);
    e.VkTerminal(r.terminal);
    e.VkAccion(r.action);
    ASSERT_TRUE(e.ExpOrdenes("IdCia='01' AND OCargue BETWEEN 1001 AND 1003"));
  }
  auto staging = tp.platform.data->NewConnection();
  staging->SetConnectionString(demo::SqliteConnectionString(stagingPath));
  ASSERT_TRUE(staging->Open().ok());
  RecordSet rs;
  ASSERT_TRUE(staging
                  ->OpenRecordSet("SELECT RecordType,SupplierNumber,TerminalID,ActionType,"
                                  "OrderNumber FROM Delivery ORDER BY DeliveryId",
                                  rs)
                  .ok());
  QStringList got;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    QStringList row;
    for (int i = 0; i < rs.FieldCount(); ++i) row << rs.Value(i).toString();
    got << row.join('|');
  }
  EXPECT_EQ(got, QStringList({"'|O'Neil|T'1');--|A'|1001", "'|O'Neil|T'1');--|A'|1002",
                              "'|O'Neil|T'1');--|A'|1003", "''|'|x'y|'U|1001", "''|'|x'y|'U|1002",
                              "''|'|x'y|'U|1003"}));
}

}  // namespace
}  // namespace vyk6::test
