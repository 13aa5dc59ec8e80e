// vyk6 scramble / unscramble from the command line.
#include <gtest/gtest.h>

#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

TEST(ScrambleCli, RoundTripsThroughTheShell) {
  const CliRun s = RunCli({"scramble", "Contraseña 123"});
  ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
  const QString scrambled = s.out.chopped(1);  // the line end
  // The text has 14 characters, ñ counting as one in a QString, and its scrambled form is one
  // longer.
  EXPECT_EQ(scrambled.size(), 15);
  const CliRun u = RunCli({"unscramble", scrambled});
  ASSERT_EQ(u.exitCode, 0) << u.err.toStdString();
  EXPECT_EQ(u.out, "Contraseña 123\n");
}

TEST(ScrambleCli, AnOutOfRangeCharacterShowsTheBoxOnStderrAndPrintsNothing) {
  // Being outside ASCII is not what fails here: the ñ of the round trip above is accepted, é is
  // not.
  const CliRun s = RunCli({"scramble", "café"});
  EXPECT_EQ(s.exitCode, 1);
  EXPECT_EQ(s.out, "");
  EXPECT_TRUE(s.err.contains("Error en función Encryptar: ")) << s.err.toStdString();
  EXPECT_TRUE(s.err.contains("Error No.5"));
}

TEST(ScrambleCli, ATextSomeShiftsCannotCarryAlwaysRoundTrips) {
  // Ó (211) leaves only the shifts 35-42: the others are drawn again.
  for (int i = 0; i < 12; ++i) {
    // Each run is a new process with its own draw, so a single round could happen to fit at once;
    // only the round trip is compared, since the scrambled text may differ between runs.
    const CliRun s = RunCli({"scramble", "CLAVEÓ"});
    ASSERT_EQ(s.exitCode, 0) << s.err.toStdString();
    const CliRun u = RunCli({"unscramble", s.out.chopped(1)});
    ASSERT_EQ(u.out, "CLAVEÓ\n") << u.err.toStdString();
  }
}

TEST(ScrambleCli, UsageErrorsExitWithTwo) {
  EXPECT_EQ(RunCli({"scramble"}).exitCode, 2);
  // Blanks alone count as a missing text: exit 2, not the 1 of a text that cannot be scrambled.
  EXPECT_EQ(RunCli({"scramble", "   "}).exitCode, 2);
  EXPECT_EQ(RunCli({"--on-error", "maybe", "scramble", "x"}).exitCode, 2);
  EXPECT_EQ(RunCli({"nosuchcommand"}).exitCode, 2);
  const CliRun v = RunCli({"--version"});
  EXPECT_EQ(v.exitCode, 0);
  EXPECT_TRUE(v.out.startsWith("vyk6 "));
}

}  // namespace
}  // namespace vyk6::test
