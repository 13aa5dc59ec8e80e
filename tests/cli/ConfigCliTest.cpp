// vyk6 init and vyk6 config from the command line.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  }
  QStringList Files() const {
    return QDir(app).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  }
  QTemporaryDir tmp;
  QString app;
};

const QStringList kComplete{"APPINI.ini", "dbini.mdb", "staging.db"};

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

// A set-up killed before its store was in place: the next init completes
// the folder, keeping its password and staging rows, and clears what the
// killed one left under the temporary names.
TEST_F(ConfigCli, InitCompletesAFolderLeftHalfMade) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_TRUE(QFile::remove(app + "/dbini.mdb"));
  const QByteArray settings = Bytes(app + "/APPINI.ini");
  const QByteArray staging = Bytes(app + "/staging.db");
  for (const char* leftover : {"/dbini.mdb.tmp", "/dbini.mdb.tmp-journal", "/staging.db.tmp"})
    Write(app + leftover, "half written");
  const CliRun again = RunCli({"init", app});
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  EXPECT_EQ(Files(), kComplete);
  EXPECT_EQ(Bytes(app + "/APPINI.ini"), settings);
  EXPECT_EQ(Bytes(app + "/staging.db"), staging);
  const CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_EQ(show.exitCode, 0) << show.err.toStdString();
  EXPECT_EQ(RunCli({"init", app}).exitCode, 1);  // complete now
}

// A disk that fills up during init (files may not grow past 16 KB): the
// message names the file and the reason, no file is left half written
// under its name, and init once there is room completes the folder.
TEST_F(ConfigCli, InitShortOfDiskSaysWhichFileAndIsCompletedLater) {
  const QStringList fullDisk{"bash", "-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\""};
  const CliRun full = RunCli({"init", app}, {}, {}, fullDisk);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(full.err.contains(QRegularExpression("No se pudo crear .*/app/staging\\.db: \\S")))
      << full.err.toStdString();
  EXPECT_EQ(Files(), QStringList{"APPINI.ini"});
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).exitCode, 1);

  const QByteArray settings = Bytes(app + "/APPINI.ini");
  const CliRun init = RunCli({"init", app});
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_EQ(Files(), kComplete);
  EXPECT_EQ(Bytes(app + "/APPINI.ini"), settings);
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).exitCode, 0);
}

// A symbolic link planted under one of the folder's names is refused, and
// nothing is written through it; links under the temporary names are
// removed, never followed.
TEST_F(ConfigCli, InitWritesNothingThroughASymbolicLink) {
  int n = 0;
  for (const QString& name : kComplete) {
    for (const bool dangling : {false, true}) {
      const QString folder = tmp.filePath(QString("app%1").arg(++n));
      const QString target = tmp.filePath(QString("target%1").arg(n));
      ASSERT_TRUE(QDir().mkpath(folder));
      if (!dangling) Write(target, "keep");
      ASSERT_TRUE(QFile::link(target, folder + "/" + name));
      const CliRun run = RunCli({"init", folder});
      EXPECT_EQ(run.exitCode, 1) << name.toStdString();
      EXPECT_TRUE(run.err.contains(name + " es un enlace simbólico")) << run.err.toStdString();
      EXPECT_EQ(Bytes(target), dangling ? QByteArray("<none>") : QByteArray("keep"))
          << name.toStdString();
      EXPECT_TRUE(QFileInfo(folder + "/" + name).isSymLink());
      if (name != "dbini.mdb") {
        EXPECT_FALSE(QFile::exists(folder + "/dbini.mdb")) << name.toStdString();
      }
    }
  }
  for (const QString& name : kComplete) {
    Write(tmp.filePath(name + ".target"), "keep");
    ASSERT_TRUE(QDir().mkpath(app));
    ASSERT_TRUE(QFile::link(tmp.filePath(name + ".target"), app + "/" + name + ".tmp"));
  }
  const CliRun run = RunCli({"init", app});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(Files(), kComplete);
  for (const QString& name : kComplete) EXPECT_EQ(Bytes(tmp.filePath(name + ".target")), "keep");
}

}  // namespace
}  // namespace vyk6::test
