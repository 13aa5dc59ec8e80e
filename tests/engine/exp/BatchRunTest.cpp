// Runs writing in transactions of several rows (SetExportBatch): a row that
// fails commits the rows before it before its box shows; Retry writes the
// row again, Cancel ends the run with the earlier rows in.
#include <gtest/gtest.h>

#include <functional>

#include "Vyk6Lib/ExportBatch.h"
#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

// The scripted box, running `onShow` as each box appears.
class WatchedBox : public ScriptedMsgBox {
 public:
  BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) override {
    if (onShow) onShow();
    return ScriptedMsgBox::Show(text, title, style);
  }
  std::function<void()> onShow;
};

class BatchRun : public ExpFixture {
 protected:
  void SetUp() override {
    ExpFixture::SetUp();
    tp.platform.box = &box;
    engine = std::make_unique<Vyk6Lib::clVyk6>(tp.platform);
    engine->CnnOrigString(businessCs);
    engine->CnnDestString(stagingCs);
    AddPlace();
    for (int i = 1; i <= 6; ++i)
      AddParty(QString("90000000%1").arg(i), "Cliente", {{"EsCliente", 1}});
  }
  WatchedBox box;
};

TEST_F(BatchRun, ARowThatFailsCommitsTheRowsBeforeItThenRetryOrCancel) {
  struct Case {
    BoxAnswer answer;
    bool finishes;
    qint64 rowsAfter;
  };
  for (const Case& c : {Case{BoxAnswer::Cancel, false, 3}, Case{BoxAnswer::Retry, true, 6}}) {
    Staging("DELETE FROM Customer");
    Staging(
        "CREATE TRIGGER Refused BEFORE INSERT ON Customer WHEN NEW.CustomerNumber='900000004' "
        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    box.Clear();
    box.Push(c.answer);
    qint64 committedAtBox = -1;
    box.onShow = [&] {
      committedAtBox = Count("Customer");  // read from another connection
      Staging("DROP TRIGGER Refused");
    };
    SetExportBatch(*engine, 10);
    EXPECT_EQ(engine->ExpClientes("EsCliente=1"), c.finishes);
    ASSERT_EQ(box.count(), 1);
    EXPECT_TRUE(box.last().text.contains("rechazada")) << box.last().text.toStdString();
    EXPECT_EQ(committedAtBox, 3);
    EXPECT_EQ(Count("Customer"), c.rowsAfter);
  }
}

TEST_F(BatchRun, EveryRowIsInAfterARunInBatchesOfAnySize) {
  for (const int rows : {1, 4, 6, 100}) {
    Staging("DELETE FROM Customer");
    SetExportBatch(*engine, rows);
    EXPECT_TRUE(engine->ExpClientes("EsCliente=1")) << rows;
    EXPECT_EQ(Count("Customer"), 6) << rows;
  }
  EXPECT_EQ(box.count(), 0);
}

}  // namespace
}  // namespace vyk6::test
