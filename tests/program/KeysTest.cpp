// The keys the operator lives on: Esc with a list open, Enter on a focused
// button (a fresh press only) at the end of the Enter chains, a held key's
// repeats as an X server stamps them, and the focus mark.
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOption>
#include <QTest>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/History.h"
#include "program/FrmCnx.h"
#include "program/FrmRep.h"
#include "program/FrmVyk.h"
#include "program/KeyRepeats.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

class KeysTest : public ProgramTest {
 protected:
  void OpenMain() {
    ASSERT_TRUE(main.Cargar(app->folder()));
    main.show();
    QApplication::setActiveWindow(&main);
    Settle();
  }
  // A held Enter's repeated press, as the keyboard sends it to the focus.
  static void HeldEnter(QWidget* to) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(to, &press);
  }
  // True when `w` has the focus and draws its focus mark.
  static bool Marked(QWidget* w) {
    QStyleOption o;
    o.initFrom(w);
    return (o.state & QStyle::State_HasFocus) && (o.state & QStyle::State_KeyboardFocusChange);
  }
  FrmVyk main;
};

TEST_F(KeysTest, EscClosesAnOpenListAndNothingElse) {
  OpenMain();
  struct Case {
    const char* how;
    const char* check;  // ticked first so that the list shows; null: always shown
    const char* combo;
    bool mouse;
  };
  // Keys go in as the keyboard sends them: to the window with the focus,
  // the open list's while it is open.
  auto esc = [](QWidget* window) {
    QTest::keyClick(window->window()->windowHandle(), Qt::Key_Escape);
    Settle();
  };
  auto tryIn = [&](QWidget* window, const Case& c) {
    SCOPED_TRACE(c.how);
    QApplication::setActiveWindow(window);
    if (c.check) Child<QCheckBox>(*window, c.check)->setChecked(true);
    QComboBox* combo = Child<QComboBox>(*window, c.combo);
    combo->setFocus();
    Settle();
    if (c.mouse)
      QTest::mouseClick(combo, Qt::LeftButton);
    else
      QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    Settle();
    ASSERT_TRUE(combo->view()->isVisible());
    esc(QApplication::activePopupWidget() ? QApplication::activePopupWidget() : combo->view());
    EXPECT_FALSE(combo->view()->isVisible());
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(window->isVisible());
  };
  for (const Case& c : {Case{"Tabla, Alt+Down", "CheTab", "CboTab", false},
                        Case{"Acción, mouse", "CheAcc", "CboAcc", true}})
    tryIn(&main, c);
  main.findChild<QAction*>("MnuOpc_1")->trigger();
  QPointer<FrmRep> report = main.Reporte();
  ASSERT_TRUE(report);
  for (const Case& c : {Case{"report's Tabla, Alt+Down", nullptr, "CboTab", false},
                        Case{"report's Tabla, mouse", nullptr, "CboTab", true}})
    tryIn(report, c);
  ASSERT_TRUE(report);
  // Esc on a window itself keeps its role: the report closes, the main
  // window quits.
  QApplication::setActiveWindow(report);
  esc(report);
  EXPECT_FALSE(report);
  QApplication::setActiveWindow(&main);
  esc(&main);
  EXPECT_EQ(ended, 1);
}

TEST_F(KeysTest, EnterPressesTheFocusedMainButtonOnlyOnAFreshPress) {
  for (const QString& t : TableNames()) app->Insert(t);
  OpenMain();
  QCheckBox* accion = Child<QCheckBox>(main, "CheAcc");
  QPushButton* enviar = Child<QPushButton>(main, "CmdEnviar");
  accion->setChecked(true);
  Settle();
  // Unticking Acción by keyboard ends the chain on "Enviar", marked.
  QTest::keyClick(accion, Qt::Key_Space);
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), enviar);
  EXPECT_TRUE(Marked(enviar));
  // A held Enter pressed on another control sends nothing here.
  HeldEnter(enviar);
  Settle();
  EXPECT_TRUE(app->Lines().isEmpty());
  QTest::keyClick(enviar, Qt::Key_Return);
  EXPECT_EQ(app->Lines().size(), 7);
  // Held on from that press, it starts no second pass; the focus stays on
  // "Enviar", never carried on to "Salir".
  for (const QString& t : TableNames()) app->Insert(t);
  ASSERT_EQ(QApplication::focusWidget(), enviar);
  HeldEnter(enviar);
  EXPECT_EQ(app->Lines().size(), 7);
  EXPECT_EQ(ended, 0);
  QTest::keyClick(enviar, Qt::Key_Enter);
  EXPECT_EQ(app->Lines().size(), 14);
  EXPECT_EQ(box().count(), 0);
}

TEST(KeyRepeats, APressStampedWithThePreviousReleaseOfItsKeyIsARepeat) {
  // The scan codes of an X server's Return and Space.
  const quint32 ret = 36, space = 65;
  auto key = [](QEvent::Type type, quint32 scan, quint64 at, bool autoRepeat = false) {
    auto e = std::make_unique<QKeyEvent>(
        type, scan == ret ? Qt::Key_Return : Qt::Key_Space, Qt::NoModifier, scan, 0, 0,
        scan == ret ? QStringLiteral("\r") : QStringLiteral(" "), autoRepeat);
    e->setTimestamp(at);
    return e;
  };
  struct Case {
    const char* what;
    quint32 releasedKey;
    quint64 released;  // 0: no release before
    quint32 pressedKey;
    quint64 pressed;
    bool autoRepeat;
    bool repeat;
  };
  for (const Case& c : {
           Case{"same stamp", ret, 5000, ret, 5000, false, true},
           Case{"1 ms after", ret, 5000, ret, 5001, false, true},
           Case{"2 ms after", space, 5000, space, 5002, false, true},
           Case{"1 ms before", space, 5000, space, 4999, false, true},
           Case{"a quick new press", ret, 5000, ret, 5040, false, false},
           Case{"another key released", space, 5000, ret, 5000, false, false},
           Case{"no release before", ret, 0, ret, 5000, false, false},
           Case{"marked by Qt", ret, 0, ret, 5000, true, true},
           Case{"no stamps", ret, 0, ret, 0, false, false},
       }) {
    SCOPED_TRACE(c.what);
    KeyRepeats repeats;
    if (c.released != 0) repeats.Soltada(*key(QEvent::KeyRelease, c.releasedKey, c.released));
    EXPECT_EQ(repeats.EsRepeticion(*key(QEvent::KeyPress, c.pressedKey, c.pressed, c.autoRepeat)),
              c.repeat);
  }
  // Keys without a scan code, as tests click them one right after another,
  // are never repeats by their stamps.
  KeyRepeats repeats;
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
  release.setTimestamp(7000);
  repeats.Soltada(release);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  press.setTimestamp(7000);
  EXPECT_FALSE(repeats.EsRepeticion(press));
}

TEST_F(KeysTest, AHeldEnterOrSpaceOnEnviarStartsOnePass) {
  OpenMain();
  QPushButton* enviar = Child<QPushButton>(main, "CmdEnviar");
  auto unprocessed = [&] {
    int n = 0;
    for (const QString& t : TableNames())
      n += app->Scalar("SELECT COUNT(*) FROM " + t + " WHERE StatusFlag=0").toInt();
    return n;
  };
  struct Case {
    Qt::Key key;
    quint32 scan;
    QString text;
  };
  quint64 now = 100000;
  for (const Case& c : {Case{Qt::Key_Return, 36, "\r"}, Case{Qt::Key_Space, 65, " "}}) {
    SCOPED_TRACE(c.text.toStdString());
    for (const QString& t : TableNames()) app->Insert(t);
    enviar->setFocus();
    Settle();
    const qsizetype before = app->Lines().size();
    // As an X server sends a held key: the press, after a while a release
    // and a press with one stamp every 40 ms, then the last release. The
    // keys go where the focus is, which leaves "Enviar" during the pass.
    auto send = [&](QEvent::Type type, quint64 at) {
      QKeyEvent e(type, c.key, Qt::NoModifier, c.scan, 0, 0, c.text);
      e.setTimestamp(at);
      QApplication::sendEvent(QApplication::focusWidget(), &e);
    };
    auto repeat = [&] {
      now += 40;
      send(QEvent::KeyRelease, now);
      send(QEvent::KeyPress, now);
    };
    DuringPass([&] {
      repeat();
      repeat();
    });
    send(QEvent::KeyPress, now);
    now += 500;
    repeat();  // Enter has sent at its press, Space at this first release
    Settle();
    ASSERT_EQ(app->Lines().size(), before + 7);
    EXPECT_EQ(QApplication::focusWidget(), enviar);
    // Rows that come in now wait for the next press: the repeats after the
    // pass and the last release send nothing.
    for (const QString& t : TableNames()) app->Insert(t);
    for (int i = 0; i < 5; ++i) repeat();
    now += 40;
    send(QEvent::KeyRelease, now);
    Settle();
    EXPECT_EQ(app->Lines().size(), before + 7);
    EXPECT_EQ(unprocessed(), 7);
    // The repeats pressed no other control while the focus was away.
    for (const char* check : {"CheTab", "CheAcc", "CheDetener"})
      EXPECT_FALSE(Child<QCheckBox>(main, check)->isChecked()) << check;
    EXPECT_TRUE(Child<QRadioButton>(main, "OptSinProcesar")->isChecked());
    // A fresh press afterwards is a press of its own.
    now += 1000;
    send(QEvent::KeyPress, now);
    now += 80;
    send(QEvent::KeyRelease, now);
    Settle();
    EXPECT_EQ(app->Lines().size(), before + 14);
    EXPECT_EQ(unprocessed(), 0);
    now += 1000;
  }
  EXPECT_EQ(box().count(), 0);
  EXPECT_EQ(ended, 0);
}

TEST_F(KeysTest, ClicksAndKeysQueuedDuringAPassStartNoPassAfterIt) {
  // One table's rows: the pass lets window events through at its first row
  // and then only every few milliseconds, so what is queued at that row
  // waits for the end of the pass.
  for (int i = 0; i < 3; ++i) app->Insert("Vehicle");
  OpenMain();
  QPushButton* enviar = Child<QPushButton>(main, "CmdEnviar");
  DuringPass([&] {
    const QPointF at(enviar->rect().center());
    const QPointF global(enviar->mapToGlobal(at.toPoint()));
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
      QCoreApplication::postEvent(enviar, new QMouseEvent(type, at, global, Qt::LeftButton,
                                                          Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        enviar, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r"));
  });
  QTest::mouseClick(enviar, Qt::LeftButton);
  Settle();
  EXPECT_EQ(app->Lines().size(), 3);
  // A second pass would have found nothing to send: the history keeps the
  // time of such a pass.
  QDateTime idle;
  QString error;
  ASSERT_TRUE(history::LastIdlePass(app->folder(), &idle, &error)) << error.toStdString();
  EXPECT_FALSE(idle.isValid()) << idle.toString().toStdString();
  EXPECT_TRUE(enviar->isEnabled());
  // The same click now is a pass of its own.
  QTest::mouseClick(enviar, Qt::LeftButton);
  ASSERT_TRUE(history::LastIdlePass(app->folder(), &idle, &error)) << error.toStdString();
  EXPECT_TRUE(idle.isValid());
  EXPECT_EQ(box().count(), 0);
}

TEST_F(KeysTest, TheOptionsEnterChainsEndOnButtonsThatEnterPresses) {
  ASSERT_TRUE(mVyk6::InicioPrograma(app->folder()));
  QPointer<FrmCnx> dialog = new FrmCnx;
  dialog->Cargar();
  dialog->show();
  QApplication::setActiveWindow(dialog);
  Settle();
  auto edit = [&](const char* name) { return Child<QLineEdit>(*dialog, name); };
  QListWidget* providers = Child<QListWidget>(*dialog, "LstProv");
  const int before = providers->count();

  // TxtProvTipo -> CmdAddProv (adds the provider).
  edit("TxtProvCia")->setText("01");
  edit("TxtProvId")->setText("5");
  edit("TxtProvTipo")->setFocus();
  QTest::keyClick(edit("TxtProvTipo"), Qt::Key_Return);
  QPushButton* agregar = Child<QPushButton>(*dialog, "CmdAddProv");
  ASSERT_EQ(QApplication::focusWidget(), agregar);
  EXPECT_TRUE(Marked(agregar));
  HeldEnter(agregar);
  EXPECT_EQ(providers->count(), before);
  QTest::keyClick(agregar, Qt::Key_Return);
  EXPECT_EQ(providers->count(), before + 1);

  // TxtSeg -> CmdAceptar (saves, after its question).
  Child<QCheckBox>(*dialog, "CheAuto")->setChecked(true);
  edit("TxtSeg")->setFocus();
  QTest::keyClick(edit("TxtSeg"), Qt::Key_Return);
  QPushButton* guardar = Child<QPushButton>(*dialog, "CmdAceptar");
  ASSERT_EQ(QApplication::focusWidget(), guardar);
  EXPECT_TRUE(Marked(guardar));
  HeldEnter(guardar);
  EXPECT_EQ(box().count(), 0);
  box().Push(BoxAnswer::No);
  QTest::keyClick(guardar, Qt::Key_Return);
  EXPECT_GE(box().count(), 1);
}

TEST_F(KeysTest, AHeldEnterNeverCarriesOnIntoTheNextControl) {
  OpenMain();
  QTest::mouseClick(Child<QWidget>(main, "OptFecha"), Qt::LeftButton);
  Settle();
  QWidget* from = Child<QWidget>(main, "MeFec_0");
  QWidget* to = Child<QWidget>(main, "MeFec_1");
  ASSERT_EQ(QApplication::focusWidget(), from);
  QTest::keyClick(from, Qt::Key_Return);  // the fresh press walks one step
  ASSERT_EQ(QApplication::focusWidget(), to);
  HeldEnter(to);  // its repeats stay where they are
  EXPECT_EQ(QApplication::focusWidget(), to);
  EXPECT_TRUE(Marked(to));
  QTest::keyClick(to, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(main, "CheTab"));
}

}  // namespace
}  // namespace vyk6::test
