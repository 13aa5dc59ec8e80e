// The console box: the box on the error stream, answers from a terminal or
// from the unattended policy.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Vyk6Lib/ConsoleMsgBox.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

const BoxStyle kRetryCancel = BoxStyle::ErrorRetryCancel();

TEST(BoxPolicy, ParsesCancelAndRetryCounts) {
  EXPECT_EQ(BoxPolicy::Parse("cancel")->mode, BoxPolicy::Mode::Cancel);
  EXPECT_EQ(BoxPolicy::Parse("retry=3")->retries, 3);
  EXPECT_EQ(BoxPolicy::Parse(" RETRY=0 ")->mode, BoxPolicy::Mode::Retry);
  for (const char* bad : {"", "retry", "retry=-1", "retry=x", "ignore", "retry=1001"})
    EXPECT_FALSE(BoxPolicy::Parse(QString::fromUtf8(bad))) << bad;
}

TEST(ConsoleMsgBox, UnattendedCancelPrintsTheBoxAndCancels) {
  std::istringstream in;
  std::ostringstream err;
  ConsoleMsgBox box(*BoxPolicy::Parse("cancel"), false, in, err);
  EXPECT_EQ(box.Show("No se pudo abrir", "Error No. 5", kRetryCancel), BoxAnswer::Cancel);
  EXPECT_NE(err.str().find("Error No. 5"), std::string::npos);
  EXPECT_NE(err.str().find("No se pudo abrir"), std::string::npos);
  EXPECT_EQ(box.Show("Listo", "Vyk6", BoxStyle::ExclamationOk()), BoxAnswer::Ok);
}

TEST(ConsoleMsgBox, UnattendedRetryRetriesTheSameStepNTimesThenCancels) {
  std::istringstream in;
  std::ostringstream err;
  ConsoleMsgBox box(*BoxPolicy::Parse("retry=2"), false, in, err);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Cancel);
  // A new failure starts its own count, also the same text after a cancel.
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(box.Show("falla B", "Error No. 2", kRetryCancel), BoxAnswer::Retry);
}

TEST(ConsoleMsgBox, UnattendedRetryCountsAfreshOnceTheStepSucceeded) {
  std::istringstream in;
  std::ostringstream err;
  ConsoleMsgBox box(*BoxPolicy::Parse("retry=2"), false, in, err);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  box.StepSucceeded();
  // The same step failing later gets its whole count again.
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Retry);
  EXPECT_EQ(box.Show("falla A", "Error No. 1", kRetryCancel), BoxAnswer::Cancel);
}

// A transient failure is retried after a growing wait; a row's at once; a
// stop request ends the wait with Cancel.
TEST(ConsoleMsgBox, UnattendedRetryWaitsForATransientFailureUntilStopped) {
  const BoxAnswer R = BoxAnswer::Retry, C = BoxAnswer::Cancel;
  struct Case {
    const char* what;
    bool transient;
    const char* policy;
    int stopAtMs;  // a stop is requested once the box has slept this long; 0 never
    std::vector<BoxAnswer> answers;
    std::vector<int> waits;  // milliseconds slept before each answer
    std::vector<std::string> lines;
  };
  // clang-format off
  const Case cases[] = {
      {"transient", true, "retry=8", 0, {R, R, R, R, R, R, R, R, C},
       {500, 1000, 2000, 4000, 8000, 16000, 30000, 30000, 0},
       {"-> Reintentar (--on-error retry=8), after waiting 0.5 s\n",
        "-> Reintentar (--on-error retry=8), after waiting 1 s\n",
        "-> Reintentar (--on-error retry=8), after waiting 30 s\n",
        "-> Cancelar (--on-error retry=8)\n"}},
      {"a row's", false, "retry=2", 0, {R, R, C}, {0, 0, 0},
       {"-> Reintentar (--on-error retry=2)\n"}},
      {"stopped", true, "retry=5", 1200, {R, C}, {500, 700},
       {"-> Cancelar (--on-error retry=5), stopped\n"}},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in;
    std::ostringstream err;
    ConsoleMsgBox box(*BoxPolicy::Parse(c.policy), false, in, err);
    int slept = 0;
    box.SetSleeper([&](int ms) {
      EXPECT_LE(ms, ConsoleMsgBox::kWaitSliceMs);
      slept += ms;
    });
    box.SetStopRequested([&] { return c.stopAtMs > 0 && slept >= c.stopAtMs; });
    BoxStyle style = kRetryCancel;
    style.transient = c.transient;
    std::vector<BoxAnswer> answers;
    std::vector<int> waits;
    for (size_t i = 0; i < c.answers.size(); ++i) {
      const int before = slept;
      answers.push_back(box.Show("No se pudo conectar", "Error No. 3704", style));
      waits.push_back(slept - before);
    }
    EXPECT_EQ(answers, c.answers);
    EXPECT_EQ(waits, c.waits);
    for (const std::string& line : c.lines)
      EXPECT_NE(err.str().find(line), std::string::npos) << line << err.str();
  }
}

TEST(ConsoleMsgBox, OnATerminalAsksAndTakesNumbersCaptionsOrTheDefault) {
  std::istringstream in("x\n2\n\nrein\n");
  std::ostringstream err;
  ConsoleMsgBox box(*BoxPolicy::Parse("cancel"), true, in, err);
  EXPECT_EQ(box.Show("t", "T", kRetryCancel), BoxAnswer::Cancel);  // "x" asked again, then 2
  EXPECT_EQ(box.Show("t", "T", kRetryCancel), BoxAnswer::Retry);   // Enter: default button
  EXPECT_EQ(box.Show("t", "T", kRetryCancel), BoxAnswer::Retry);   // caption prefix
  // End of input: answers as an unattended run.
  EXPECT_EQ(box.Show("t", "T", kRetryCancel), BoxAnswer::Cancel);
}

TEST(BoxStyle, ReadsAndWritesTheNumericStyle) {
  const BoxStyle s = BoxStyle::FromCode(16 + 5);
  EXPECT_EQ(s.icon, BoxIcon::Critical);
  EXPECT_EQ(s.buttons, BoxButtons::RetryCancel);
  EXPECT_EQ(BoxStyle::FromCode(3 + 32 + 256).defaultButton, 2);
  EXPECT_EQ(BoxStyle::FromCode(3 + 32 + 256).Code(), 3 + 32 + 256);
}

}  // namespace
}  // namespace vyk6
