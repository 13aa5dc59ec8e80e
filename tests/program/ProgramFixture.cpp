// The operator program's test fixture.
#include "tests/program/ProgramFixture.h"

#include <QApplication>
#include <QCoreApplication>

#include "Vyk6Lib/clVyk6.h"
#include "program/PassGate.h"
#include "program/mVyk6.h"

namespace vyk6::test {

namespace {

// The program's box and pump outlive every test: the process default keeps
// pointers to them.
ScriptedMsgBox& ProgramBox() {
  static ScriptedMsgBox b;
  return b;
}
QtEventPump& ProgramPump() {
  static QtEventPump p;
  return p;
}

}  // namespace

void ProgramTest::SetUp() {
  ProgramBox().Clear();
  ProgramBox().SetFallback(BoxAnswer::Cancel);
  Platform p;
  p.box = &ProgramBox();
  p.pump = &ProgramPump();
  SetDefaultPlatform(p);
  // The box must be in tp.platform before the StagingApp is built from it below.
  tp.platform.box = &ProgramBox();
  ProgramPump().SetHook([this](const RowProgress&) {
    // The action is taken out of duringPass_ before it is called, so rows processed while it runs
    // cannot start it a second time.
    if (duringPass_) std::exchange(duringPass_, nullptr)();
    return true;
  });
  app = std::make_unique<StagingApp>(tp.platform);
  mVyk6::SetFinalizador([this] { ++ended; });
}

void ProgramTest::TearDown() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->testAttribute(Qt::WA_DeleteOnClose)) mVyk6::Descargar(w);
  }
  // Deferred deletions must finish here, while oMotor still exists for the windows being
  // destroyed.
  Settle();
  mVyk6::oMotor.reset();
  // The pump is static and outlives the fixture, while the hook captures this; left in place it
  // would point to a destroyed test.
  ProgramPump().SetHook(nullptr);
  mVyk6::CursorEspera(false);
}

void ProgramTest::DuringPass(std::function<void()> action) { duringPass_ = std::move(action); }

void ProgramTest::Settle() {
  QCoreApplication::processEvents();
  // processEvents does not handle deferred deletions by itself, so they are sent explicitly; the
  // second call delivers what the destructors posted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

ScriptedMsgBox& ProgramTest::box() { return ProgramBox(); }

QStringList ProgramTest::BoxTexts() const {
  QStringList texts;
  for (const auto& s : ProgramBox().shown()) texts << s.text;
  return texts;
}

}  // namespace vyk6::test
