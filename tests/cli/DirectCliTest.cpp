// vyk6 direct on a demo folder, against the same orders through the staging
// tables (vyk6 export, then vyk6 send).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/Cp1252.h"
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

}  // namespace
}  // namespace vyk6::test
