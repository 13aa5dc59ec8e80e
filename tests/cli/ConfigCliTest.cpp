// vyk6 init and vyk6 config from the command line.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

class ConfigCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    app = tmp.filePath("app");
  }
  QTemporaryDir tmp;
  QString app;
};

TEST_F(ConfigCli, InitSetAndShow) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  EXPECT_TRUE(QFile::exists(app + "/APPINI.ini"));
  const CliRun set = RunCli({"config", "set", "4", "7", "--app", app});
  ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
  const CliRun show = RunCli({"config", "show", "--app", app});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n4 +VkTerminal +7\\n")));
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n22 +OptAutenticacion +SQLITE\\n")));
  // The working folder is the default application folder.
  EXPECT_EQ(RunCli({"config", "show"}, app).out, show.out);
}

TEST_F(ConfigCli, PasswordsAreStoredScrambledAndShownMasked) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_EQ(RunCli({"config", "set", "24", "s3creto", "--app", app}).exitCode, 0);
  const CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n24 +OptPassword +\\*{8}\\n")));
  EXPECT_FALSE(show.out.contains("s3creto"));
}

TEST_F(ConfigCli, CompaniesAreAddedReplacedAndRemoved) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_EQ(
      RunCli({"config", "company", "1", "--provider", "0042", "--close", "--app", app}).exitCode,
      0);
  ASSERT_EQ(
      RunCli({"config", "company", "01", "--provider", "7", "--order-type", "X", "--app", app})
          .exitCode,
      0);
  CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n1 +01 +7 +X +no\\n")))
      << show.out.toStdString();
  EXPECT_FALSE(show.out.contains(QRegularExpression("\\n1 +01 +42 ")));  // replaced
  ASSERT_EQ(RunCli({"config", "company", "01", "--remove", "--app", app}).exitCode, 0);
  EXPECT_EQ(RunCli({"config", "company", "01", "--remove", "--app", app}).exitCode, 1);
  EXPECT_EQ(RunCli({"config", "company", "02", "--app", app}).exitCode, 2);  // no --provider
}

TEST_F(ConfigCli, ATerminalThatIsNoNumberIsShownWithoutCompanies) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_EQ(RunCli({"config", "set", "4", "T1", "--app", app}).exitCode, 0);
  const CliRun show = RunCli({"config", "show", "--app", app});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  EXPECT_TRUE(
      show.out.contains("Terminal \"T1\" (option 4) is not a number, so it cannot have "
                        "companies: its orders use the supplier of option 3 (1)"))
      << show.out.toStdString();
  const CliRun company = RunCli({"config", "company", "01", "--provider", "5", "--app", app});
  EXPECT_EQ(company.exitCode, 2);
  EXPECT_TRUE(company.err.contains("cannot have companies")) << company.err.toStdString();
  ASSERT_EQ(RunCli({"config", "set", "4", "7", "--app", app}).exitCode, 0);
  EXPECT_FALSE(RunCli({"config", "show", "--app", app}).out.contains("is not a number"));
}

TEST_F(ConfigCli, ClearErrors) {
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).exitCode, 1);  // no store yet
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  const CliRun again = RunCli({"init", app});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.contains("dbini.mdb"));
  EXPECT_EQ(RunCli({"config", "set", "77", "x", "--app", app}).exitCode, 2);
  EXPECT_EQ(RunCli({"config", "set", "x", "1", "--app", app}).exitCode, 2);

  // A wrong password in APPINI.ini, then no APPINI.ini (the fallback).
  QFile ini(app + "/APPINI.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[PWD]=" + RunCli({"scramble", "wrong"}).out.trimmed().toLatin1() + "\r\n");
  ini.close();
  CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_EQ(show.exitCode, 1);
  EXPECT_TRUE(show.err.contains("No es una contraseña válida.")) << show.err.toStdString();
  ASSERT_TRUE(QFile::remove(app + "/APPINI.ini"));
  show = RunCli({"config", "show", "--app", app});
  EXPECT_EQ(show.exitCode, 1);
  EXPECT_TRUE(show.err.contains("fallback password"));
}

}  // namespace
}  // namespace vyk6::test
