// The list of held-back rows on SQLite and on a PostgreSQL server: made
// once, a row listed and listed again, counted, taken off; and which rows
// wait behind a held row of their business key.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/Database.h"
#include "engine/runs/HeldRows.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using held::HeldKeys;
using held::HeldRow;

class HeldRows : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    QString cs;
    if (QString(GetParam()) == "sqlite") {
      ASSERT_TRUE(dir.isValid());
      QFile empty(dir.filePath("staging.db"));  // an empty file is an empty database
      ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
      cs = "Provider=SQLite;Data Source=" + empty.fileName();
    } else {
      cs = qEnvironmentVariable("VYK6_TEST_PG");
      if (cs.isEmpty())
        GTEST_SKIP() << "VYK6_TEST_PG names no PostgreSQL server: run the tests through "
                        "scripts/with-postgres.sh to include this test";
    }
    staging = tp.platform.data->NewConnection();
    staging->SetConnectionString(cs);
    Status s = staging->Open();
    ASSERT_TRUE(s.ok()) << s.ToString().toStdString();
    if (QString(GetParam()) != "sqlite") {
      ASSERT_TRUE(staging->Execute("SET client_min_messages TO WARNING").ok());
      ASSERT_TRUE(staging->Execute("DROP TABLE IF EXISTS VykHeldRows").ok());
    }
  }

  static HeldRow Row(const QString& table, const QString& key, const QString& business,
                     const QString& reason, const QString& behind = {}) {
    HeldRow r;
    r.table = table;
    r.rowKey = key;
    r.businessKey = business;
    r.reason = reason;
    r.behind = behind;
    return r;
  }

  TestPlatform tp;
  QTemporaryDir dir;
  std::unique_ptr<Connection> staging;
};

TEST_P(HeldRows, ARowIsListedOncePerKeyCountsItsPassesAndLeavesWhenWritten) {
  ASSERT_TRUE(held::Ensure(*staging).ok());
  ASSERT_TRUE(held::Ensure(*staging).ok()) << "a second time finds the table there";

  const QDateTime t1(QDate(2026, 12, 14), QTime(22, 0, 0));
  const QDateTime t2(QDate(2026, 12, 15), QTime(6, 30, 5));
  const QString reason =
      "Delivery DeliveryId=7 OrderNumber=1002: columna OrderQuantity1 «-5»\r\n"
      "no es una cantidad; l'ordre «ñ»";
  ASSERT_TRUE(held::Hold(*staging, Row("Delivery", "7", "OrderNumber=1002", "old"), t1).ok());
  ASSERT_TRUE(
      held::Hold(*staging, Row("Delivery", "9", "OrderNumber=1002", "behind", "7"), t1).ok());
  // A reason longer than its column (servers refuse it whole) is cut.
  ASSERT_TRUE(held::Hold(*staging, Row("Carrier", "3", "", QString(5000, u'x')), t2).ok());
  ASSERT_TRUE(held::Hold(*staging, Row("Carrier", "3", "", "no key"), t2).ok());
  // The next pass holds row 7 again, with another reason.
  ASSERT_TRUE(held::Hold(*staging, Row("Delivery", "7", "OrderNumber=1002", reason), t2).ok());

  QList<HeldRow> rows;
  ASSERT_TRUE(held::List(*staging, "Delivery", &rows).ok());
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].rowKey, "7");
  EXPECT_EQ(rows[0].reason, reason) << "apostrophes, line breaks and accents kept";
  EXPECT_EQ(rows[0].businessKey, "OrderNumber=1002");
  EXPECT_EQ(rows[0].behind, "");
  EXPECT_EQ(rows[0].firstHeld, t1);
  EXPECT_EQ(rows[0].lastHeld, t2);
  EXPECT_EQ(rows[0].passes, 2);
  EXPECT_EQ(rows[1].rowKey, "9");
  EXPECT_EQ(rows[1].behind, "7");
  EXPECT_EQ(rows[1].passes, 1);

  ASSERT_TRUE(held::List(*staging, "Carrier", &rows).ok());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].passes, 2);
  ASSERT_TRUE(
      held::Hold(*staging, Row("Carrier", "3", QString(300, u'k'), QString(5000, u'x')), t2).ok());
  ASSERT_TRUE(held::List(*staging, "Carrier", &rows).ok());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].reason, QString(1999, u'x') + QChar(0x2026));
  EXPECT_EQ(rows[0].businessKey.size(), 200);

  ASSERT_TRUE(held::List(*staging, "", &rows).ok());
  EXPECT_EQ(rows.size(), 3);
  qint64 count = 0;
  HeldRow oldest;
  ASSERT_TRUE(held::Count(*staging, &count, &oldest).ok());
  EXPECT_EQ(count, 3);
  EXPECT_EQ(oldest.table, "Delivery");
  EXPECT_EQ(oldest.rowKey, "7");

  // Written inside the transaction of its mark: a rollback keeps it listed.
  ASSERT_TRUE(staging->BeginWriteTrans().ok());
  ASSERT_TRUE(held::Release(*staging, "Delivery", "7").ok());
  ASSERT_TRUE(staging->RollbackTrans().ok());
  ASSERT_TRUE(held::Count(*staging, &count, nullptr).ok());
  EXPECT_EQ(count, 3);
  ASSERT_TRUE(staging->BeginWriteTrans().ok());
  ASSERT_TRUE(held::Release(*staging, "Delivery", "7").ok());
  ASSERT_TRUE(held::Release(*staging, "Delivery", "70").ok()) << "not listed: nothing to do";
  ASSERT_TRUE(staging->CommitTrans().ok());
  ASSERT_TRUE(held::List(*staging, "Delivery", &rows).ok());
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].rowKey, "9");
}

INSTANTIATE_TEST_SUITE_P(Databases, HeldRows, ::testing::Values("sqlite", "postgresql"));

TEST(HeldKeysTest, ALaterRowOfAHeldKeyWaitsBehindTheFirstHeldRow) {
  HeldKeys keys({HeldRow{"Delivery", "10", "OrderNumber=1", "", "", {}, {}, 1},
                 HeldRow{"Delivery", "12", "OrderNumber=1", "", "10", {}, {}, 1},
                 HeldRow{"Delivery", "20", "", "", "", {}, {}, 1}});
  struct Case {
    const char* business;
    const char* row;
    const char* behind;
  };
  const Case cases[] = {
      {"OrderNumber=1", "9", ""},     // an earlier row goes first
      {"OrderNumber=1", "10", ""},    // the first held row is tried again
      {"OrderNumber=1", "11", "10"},  // a later row waits, held or not
      {"OrderNumber=1", "12", "10"},
      {"OrderNumber=1", "100", "10"},  // keys compare as numbers, not as texts
      {"OrderNumber=2", "11", ""},
      {"", "21", ""},  // a row without a business key waits behind nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys.Behind(c.business, c.row), c.behind) << c.business << " " << c.row;
  EXPECT_TRUE(keys.IsHeld("12"));
  EXPECT_FALSE(keys.IsHeld("11"));

  keys.Written("10");  // mended and written: the rows behind it may follow
  EXPECT_EQ(keys.Behind("OrderNumber=1", "12"), "");
  EXPECT_EQ(keys.Behind("OrderNumber=1", "13"), "12");
  keys.Held("OrderNumber=2", "30");
  EXPECT_EQ(keys.Behind("OrderNumber=2", "31"), "30");
}

}  // namespace
}  // namespace vyk6::test
