// The processed rows a range of change dates writes again, counted as the
// pass selects them: by table, action and the whole last day up to 23:59:00.
#include <gtest/gtest.h>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Reprocessed.h"
#include "Vyk6Lib/clVyk6.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using Vyk6Lib::clVyk6;

// The rows lie on and around the edges of 1 to 5 March 2024, in three tables, with both states and
// several actions, so that each condition of the count has a row that it alone leaves out or lets
// in.
class ProcessedInRangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<StagingApp>(tp.platform);
    engine = std::make_unique<clVyk6>(tp.platform);
    ASSERT_TRUE(engine->ReadParametes(app->folder()));
    engine->SetStringCnxion();
    // Dates are stored as text with year, month and day first, so comparing the text also compares
    // the times.
    auto row = [&](const char* table, const char* date, int flag, const char* action = "A") {
      app->Insert(table, {{"UpdateDate", date}, {"StatusFlag", flag}, {"ActionType", action}});
    };
    row("Carrier", "20240301 00:00:00", 1);       // the first day's start
    row("Carrier", "20240303 10:00:00", 1, "D");  //
    row("Carrier", "20240305 23:59:00", 1);       // the last minute the pass takes
    row("Carrier", "20240305 23:59:30", 1);       // after it
    row("Carrier", "20240229 23:59:59", 1);       // the day before
    row("Carrier", "20240302 09:00:00", 0);       // waiting: no second time
    row("Customer", "20240304 12:00:00", 1, "U");
    row("Vehicle", "20240301 08:00:00", 1);
    row("Vehicle", "20240301 09:00:00", 0);
  }
  // Days are days of March 2024. A null table leaves the entity unset, which asks for every table,
  // and an empty action asks for every action.
  pass::Request Range(int fromDay, int toDay, const char* table = nullptr,
                      const char* action = "") {
    pass::Request r;
    r.from = QDate(2024, 3, fromDay);
    r.to = QDate(2024, 3, toDay);
    if (table) r.entity = ParseEntity(table);
    r.action = action;
    return r;
  }
  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
  std::unique_ptr<clVyk6> engine;
};

TEST_F(ProcessedInRangeTest, CountsTheProcessedRowsOfTheRangeTableAndAction) {
  struct Case {
    const char* what;
    pass::Request request;
    qint64 count;
  };
  // The 5 of every table are three Carrier rows, one Customer and one Vehicle; the 2 of one day
  // are the Carrier row at midnight and the Vehicle row at 08:00. Without dates the answer is 0
  // although processed rows exist, since such a pass takes only waiting ones.
  for (const Case& c : {Case{"every table", Range(1, 5), 5}, Case{"one day", Range(1, 1), 2},
                        Case{"Carrier", Range(1, 5, "Carrier"), 3},
                        Case{"Carrier, deletions", Range(1, 5, "Carrier", "D"), 1},
                        Case{"updates", Range(1, 5, nullptr, "Actualiza"), 1},
                        Case{"Driver", Range(1, 5, "Driver"), 0}, Case{"no dates", {}, 0}}) {
    SCOPED_TRACE(c.what);
    // Both start with values no success may leave, which shows that the call sets the count and
    // clears the error itself.
    qint64 count = -1;
    QString error = "not cleared";
    EXPECT_TRUE(pass::ProcessedInRange(*engine, c.request, &count, &error));
    EXPECT_EQ(count, c.count);
    EXPECT_TRUE(error.isEmpty());
  }
}

TEST_F(ProcessedInRangeTest, TheCountIsWhatThePassTakesAgainOnAnOpenConnectionToo) {
  const pass::Request request = Range(1, 5);
  qint64 closed = 0;
  ASSERT_TRUE(pass::ProcessedInRange(*engine, request, &closed, nullptr));
  EXPECT_FALSE(engine->CnnDestIsOpen());  // its own connection, closed after
  // Now the engine's own connection is open beforehand. The count must come out the same and leave
  // that connection open for its caller to close.
  engine->ConectDestino();
  ASSERT_TRUE(engine->CnnDestIsOpen());
  qint64 open = 0;
  ASSERT_TRUE(pass::ProcessedInRange(*engine, request, &open, nullptr));
  EXPECT_EQ(open, closed);
  EXPECT_TRUE(engine->CnnDestIsOpen());
  engine->FinCnxDestino();
  // The pass selects those and the two rows of the range still waiting.
  const pass::Result r = pass::Procesar(*engine, request);
  ASSERT_TRUE(r.ok);
  qint64 selected = 0;
  for (const pass::TableResult& t : r.tables) selected += t.selected;
  // The date criterion ignores StatusFlag, so the pass also takes the waiting Carrier row of 2
  // March and the waiting Vehicle row of 1 March: 5 + 2 = 7.
  EXPECT_EQ(selected, closed + 2);
  EXPECT_EQ(app->Lines().size(), closed + 2);
}

TEST_F(ProcessedInRangeTest, AStagingDatabaseThatCannotBeReadSaysWhy) {
  app->Exec("DROP TABLE Vehicle");
  qint64 count = -1;
  QString error;
  EXPECT_FALSE(pass::ProcessedInRange(*engine, Range(1, 5), &count, &error));
  // Carrier and Customer still hold rows in the range, but a count that failed on one table gives
  // 0, not a partial sum.
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(error.contains("Vehicle")) << error.toStdString();
}

}  // namespace
}  // namespace vyk6::test
