// What the operator program's tests share: an application folder with real
// configuration and staging databases, the scripted box and an event pump
// whose hook can act in the middle of a pass, and helpers to reach a
// window's controls by name.
#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QWidget>

#include "Vyk6Lib/EventPump.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `action` once, at the first row a run processes (inside a pass).
  void DuringPass(std::function<void()> action);
  // Lets queued events and deferred deletions run.
  static void Settle();

  // The box the program shows its messages on.
  ScriptedMsgBox& box();
  // The texts of the boxes shown so far.
  QStringList BoxTexts() const;

  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
  int ended = 0;  // times the program ended

 private:
  std::function<void()> duringPass_;
};

// The child of `window` named `name`, of type T; fails the test when missing.
template <typename T>
T* Child(const QWidget& window, const char* name) {
  T* w = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

}  // namespace vyk6::test
