// vyk6 init --demo, vyk6 export and vyk6 demo from the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

class ExportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    app = tmp.filePath("app");
  }
  // The "Rows inserted" of a table in an export summary; -1 when absent.
  static int Inserted(const QString& out, const QString& table) {
    const auto m = QRegularExpression("\\n" + table + " +(\\d+) +(\\d+)").match(out);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }
  QTemporaryDir tmp;
  QString app;
};

TEST_F(ExportCli, ExportsFromTheFoldersDemoDatabaseWithAConditionAndAnAction) {
  const CliRun init = RunCli({"init", app, "--demo"});
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_TRUE(QFile::exists(app + "/business.db"));
  EXPECT_TRUE(init.out.contains("customers with"));

  const CliRun customers =
      RunCli({"export", "customers", "--where", "EsCliente=1", "--action", "u", "--app", app});
  ASSERT_EQ(customers.exitCode, 0) << customers.err.toStdString();
  EXPECT_GT(Inserted(customers.out, "Customer"), 100);
  EXPECT_EQ(Inserted(customers.out, "Account"), 0);
  const CliRun report =
      RunCli({"report", "Customer", "--action", "U", "--format", "csv", "--app", app});
  EXPECT_TRUE(report.out.contains("Estación D'Ávila Ltda.")) << report.out.left(400).toStdString();

  // An explicit source, as a connection string or a file; nothing selected is fine.
  const CliRun none = RunCli({"export", "vehicles", "--source", app + "/business.db", "--where",
                              "IdVehiculo='-'", "--app", app});
  EXPECT_EQ(none.exitCode, 0) << none.err.toStdString();
  EXPECT_EQ(Inserted(none.out, "Vehicle"), 0);
}

TEST_F(ExportCli, OrdersWithTheirCascade) {
  ASSERT_EQ(RunCli({"init", app, "--demo"}).exitCode, 0);
  const CliRun run = RunCli(
      {"export", "orders", "--cascade", "--where", "IdCia='01' AND OCargue<=1003", "--app", app});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(Inserted(run.out, "Delivery"), 3);
  EXPECT_GE(Inserted(run.out, "Customer"), 1);
  EXPECT_GE(Inserted(run.out, "Account"), 1);
  EXPECT_EQ(Inserted(run.out, "Supplier"), 0);
}

TEST_F(ExportCli, UsageAndFailures) {
  ASSERT_EQ(RunCli({"init", tmp.filePath("demo"), "--demo"}).exitCode, 0);
  const QString source = "Provider=SQLite;Data Source=" + tmp.filePath("demo") + "/business.db";
  EXPECT_EQ(RunCli({"export", "customers", "--source", source, "--app", app}).exitCode,
            1);  // no application folder
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  const CliRun noSource = RunCli({"export", "customers", "--app", app});
  EXPECT_EQ(noSource.exitCode, 2);
  EXPECT_TRUE(noSource.err.contains("--source"));
  EXPECT_EQ(RunCli({"export", "pedidos", "--app", app}).exitCode, 2);
  EXPECT_EQ(RunCli({"export", "customers", "--cascade", "--source", source, "--app", app}).exitCode,
            2);
  EXPECT_EQ(
      RunCli({"export", "customers", "--action", "X", "--source", source, "--app", app}).exitCode,
      2);
  const CliRun bad = RunCli(
      {"export", "customers", "--where", "NoSuchColumn=1", "--source", source, "--app", app});
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("Exp Clientes")) << bad.err.toStdString();
}

TEST_F(ExportCli, DemoFillsTheStagingTablesWritesTheFileAndRunsAgainAddingACopy) {
  const CliRun first = RunCli({"demo", app, "--orders", "40"});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString() << first.out.toStdString();
  EXPECT_EQ(Inserted(first.out, "Delivery"), 40);
  for (const char* type :
       {"Carrier", "Driver", "Vehicle", "Account", "Customer", "Supplier", "Delivery"})
    EXPECT_TRUE(first.out.contains(
        QRegularExpression(QString("\\n%1: \\d+ record\\(s\\); the first").arg(type))))
        << type;
  EXPECT_TRUE(first.out.contains("CustomerName"));
  EXPECT_GT(QFile(app + "/Felsa40.mnt").size(), 0);

  const CliRun second = RunCli({"demo", app});
  ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
  EXPECT_TRUE(second.out.contains("reused"));
  EXPECT_TRUE(second.out.contains(QRegularExpression("\\nDelivery +40 +80\\n")))
      << second.out.toStdString();
}

}  // namespace
}  // namespace vyk6::test
