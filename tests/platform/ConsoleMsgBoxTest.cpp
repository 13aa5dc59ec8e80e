// The console box: the box on the error stream, answers from a terminal or
// from the unattended policy.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/console/ConsoleMsgBox.h"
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
