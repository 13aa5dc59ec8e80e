// A run against a staging database whose write lock another connection
// holds (a pass writing a batch): the run waits for it up to the busy
// timeout of its connection, and only then shows its box.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/engine/exp/ExpFixture.h"

namespace vyk6::test {
namespace {

class BusyStaging : public ExpFixture {
 protected:
  // Holds the staging database's write lock from its own connection and
  // thread for `ms` milliseconds; returns once the lock is taken.
  std::future<void> HoldWriteLock(int ms) {
    std::promise<void> taken;
    std::future<void> ready = taken.get_future();
    std::future<void> done =
        std::async(std::launch::async, [this, ms, taken = std::move(taken)]() mutable {
          auto writer = tp.platform.data->NewConnection();
          writer->SetConnectionString(stagingCs);
          EXPECT_TRUE(writer->Open().ok());
          EXPECT_TRUE(writer->BeginWriteTrans().ok());
          taken.set_value();
          std::this_thread::sleep_for(std::chrono::milliseconds(ms));
          EXPECT_TRUE(writer->CommitTrans().ok());
          writer->Close();
        });
    ready.wait();
    return done;
  }
};

TEST_F(BusyStaging, ARunWaitsOutAWriteLockUpToItsBusyTimeoutBeforeAnyBox) {
  struct Case {
    const char* name;
    int lockMs;
    QString busyTimeout;  // added to the staging connection string
    bool finishes;
  };
  AddPlace();
  for (int i = 1; i <= 3; ++i)
    AddParty(QString("90000000%1").arg(i), "Cliente", {{"EsCliente", 1}});
  for (const Case& c : {Case{"lock shorter than the default timeout", 800, "", true},
                        Case{"lock longer than the timeout", 1500, ";Busy Timeout=200", false}}) {
    Staging("DELETE FROM Customer");
    tp.box.Clear();
    engine->FinCnxDestino();
    engine->CnnDestString(stagingCs + c.busyTimeout);
    std::future<void> lock = HoldWriteLock(c.lockMs);
    const auto start = std::chrono::steady_clock::now();
    const bool finished = engine->ExpClientes("EsCliente=1");
    const auto waited = std::chrono::steady_clock::now() - start;
    lock.get();
    EXPECT_EQ(finished, c.finishes) << c.name;
    EXPECT_EQ(tp.box.count(), c.finishes ? 0 : 1) << c.name;
    EXPECT_EQ(Count("Customer"), c.finishes ? 3 : 0) << c.name;
    if (c.finishes) {
      EXPECT_GE(waited, std::chrono::milliseconds(700)) << c.name;
    }
  }
}

}  // namespace
}  // namespace vyk6::test
