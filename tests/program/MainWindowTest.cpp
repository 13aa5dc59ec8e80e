// The main window as the operator reads it: the status line's slots, the
// real cause of a refused pass, the title after a pass, the fixed border,
// and disabled text that can be read in every window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/clVyk6.h"
#include "platform/FileLock.h"
#include "program/FrmCnx.h"
#include "program/FrmRep.h"
#include "program/FrmVyk.h"
#include "program/PassGate.h"
#include "program/StatusLine.h"
#include "program/WindowLook.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

// Drives one real main window over the fixture's test folder and reads back what the operator
// would see. A test usually prepares rows and options, calls Open, starts a pass with Send or a
// timer's tick, and then compares the whole status line. Comparing the whole line also proves that
// the slots a test doesn't expect are empty.
class MainWindowTest : public ProgramTest {
 protected:
  // Rows and options that must count from the start go in before this call. It has to return void,
  // because ASSERT_TRUE leaves a function without a value.
  void Open() {
    ASSERT_TRUE(w.Cargar(app->folder()));
    w.show();
    QApplication::setActiveWindow(&w);
    Settle();
  }
  QString Line() { return w.LineaEstado()->text(); }
  QString Folder() { return "Carpeta de la aplicación: " + app->folder(); }
  // The pass runs inside the click, so callers can read the sent lines and the status line as soon
  // as this returns.
  void Send() { QTest::mouseClick(Child<QPushButton>(w, "CmdEnviar"), Qt::LeftButton); }
  // The result of the last pass, which sent `records` records without a
  // failure, and the folder: the status line after a pass that worked.
  QString SentAndFolder(int records) {
    // The time in the result can't be known beforehand, so the text is taken from its slot and
    // checked for form. With `records` 7 it must end in "7 registros, 0 fallidos".
    const QString result = w.LineaEstado()->Texto(StatusLine::Slot::Resultado);
    const QRegularExpression sent(
        QStringLiteral("^Último envío \\d\\d:\\d\\d:\\d\\d: %1 registros, 0 fallidos$")
            .arg(records));
    // EXPECT and not ASSERT, since this function returns a value. On a mismatch the text is still
    // returned and the caller's comparison goes on.
    EXPECT_TRUE(sent.match(result).hasMatch()) << result.toStdString();
    return result + " | " + Folder();
  }
  // As a member of the derived fixture it is built after the base fixture and destroyed before it.
  FrmVyk w;
};

// The slots are filled from last to first, so the expected "X | E | R | C" can only come from the
// slots' own order. An empty text takes a slot out together with its separator, leaving "X | C".
TEST(StatusLine, ShowsItsFilledSlotsInTheirOrder) {
  StatusLine line;
  using S = StatusLine::Slot;
  line.Poner(S::Carpeta, "C");
  line.Poner(S::Resultado, "R");
  line.Poner(S::Espera, "E");
  line.Poner(S::Rechazo, "X");
  EXPECT_EQ(line.text(), "X | E | R | C");
  line.Poner(S::Espera, "");
  line.Poner(S::Resultado, "");
  EXPECT_EQ(line.text(), "X | C");
  EXPECT_EQ(line.Texto(S::Rechazo), "X");
}

TEST(StatusLine, SlotsKeepTheirOrderAndTheTooltipHoldsTheWholeLine) {
  using S = StatusLine::Slot;
  struct Case {
    const char* what;
    // A list of pairs and not a map: the order of the calls is part of the case, and one slot may
    // come twice, as in the last case, which fills Proximo and then empties it.
    QList<QPair<S, QString>> fill;  // in the order the owners fill them
    QString line;
  };
  const QList<Case> cases = {
      {"every slot",
       {{S::Carpeta, "C"},
        {S::Proximo, "P"},
        {S::Resultado, "R"},
        {S::Retenidas, "H"},
        {S::Espera, "E"},
        {S::Rechazo, "X"}},
       "X | E | H | R | P | C"},
      {"held rows before the last result", {{S::Resultado, "R"}, {S::Retenidas, "H"}}, "H | R"},
      {"the next pass after the result", {{S::Proximo, "P"}, {S::Resultado, "R"}}, "R | P"},
      {"the next pass before the folder", {{S::Carpeta, "C"}, {S::Proximo, "P"}}, "P | C"},
      {"a refusal, then a wait",
       {{S::Espera, "E"}, {S::Resultado, "R"}, {S::Rechazo, "X"}},
       "X | E | R"},
      {"a slot emptied again", {{S::Proximo, "P"}, {S::Carpeta, "C"}, {S::Proximo, ""}}, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new line for each case, so no slot filled by the case before shows up in this one.
    StatusLine line;
    for (const auto& [slot, text] : c.fill) line.Poner(slot, text);
    EXPECT_EQ(line.text(), c.line);
    EXPECT_EQ(line.toolTip(), c.line);
  }
}

// Only the drawn text is cut to the width. text() and toolTip() keep the whole line, so the
// operator can still read the lost part in the tooltip.
TEST(StatusLine, ALineWiderThanTheWindowLosesItsLaterSlotsFirst) {
  using S = StatusLine::Slot;
  StatusLine line;
  const QString refusal =
      "Envío no realizado: otro envío (proceso 1234) está usando el archivo plano.";
  const QString result = "Último envío 14:32:05: 1.204 registros, 0 fallidos";
  const QString folder = "Carpeta de la aplicación: /srv/vyk6/";
  line.Poner(S::Carpeta, folder);
  line.Poner(S::Resultado, result);
  line.Poner(S::Rechazo, refusal);
  const QString whole = refusal + " | " + result + " | " + folder;
  // Widths are measured in the line's own font, so the cases hold whichever font the machine
  // running the test has.
  const QFontMetrics fm = line.fontMetrics();
  const int ellipsis = fm.horizontalAdvance(QStringLiteral("…"));
  struct Case {
    const char* what;
    int width;
    QString starts;  // what is still shown
    QString gone;    // what is cut; empty: nothing is
  };
  // The middle case leaves room for the refusal, the result, the ellipsis and 4 pixels more, which
  // is too little for any readable part of the folder. The last case cuts inside the first slot,
  // so nothing of the result may remain.
  const QList<Case> cases = {
      {"room for all", fm.horizontalAdvance(whole) + 10, whole, ""},
      {"no room for the folder", fm.horizontalAdvance(refusal + " | " + result) + ellipsis + 4,
       refusal + " | " + result, "Carpeta"},
      {"room for half the refusal", fm.horizontalAdvance(refusal) / 2, "Envío no realizado",
       "Último envío"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    line.resize(c.width, 20);
    const QString shown = line.TextoVisible();
    EXPECT_TRUE(shown.startsWith(c.starts)) << shown.toStdString();
    // The ellipsis counts towards the width too: a text cut to fit and then given its ellipsis
    // would fail here.
    EXPECT_LE(fm.horizontalAdvance(shown), c.width);
    if (c.gone.isEmpty()) {
      EXPECT_EQ(shown, whole);
    } else {
      EXPECT_FALSE(shown.contains(c.gone)) << shown.toStdString();
      EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    }
    EXPECT_EQ(line.text(), whole);
    EXPECT_EQ(line.toolTip(), whole);
  }
}

// The day is passed in, so the texts don't depend on the clock. The date appears only when the
// pass falls on another day, as with 00:04 on the 15th seen from the 14th. Intervals drop the
// empty part: 300 s is "5 min", 45 s is "45 s", 90 s is "1 min 30 s".
TEST(StatusLine, SaysWhenTheNextPassIsDueAndTheInterval) {
  const QDate today(2026, 12, 14);
  struct Case {
    QDateTime at;
    int seconds;
    QString text;
  };
  for (const Case& c :
       {Case{QDateTime(today, QTime(14, 35)), 300, "Próximo envío 14:35:00 (cada 5 min)"},
        Case{QDateTime(today, QTime(9, 0, 5)), 45, "Próximo envío 09:00:05 (cada 45 s)"},
        Case{QDateTime(today, QTime(9, 1, 30)), 90, "Próximo envío 09:01:30 (cada 1 min 30 s)"},
        Case{QDateTime(today.addDays(1), QTime(0, 4)), 600,
             "Próximo envío 15/12/2026 00:04:00 (cada 10 min)"}})
    EXPECT_EQ(StatusLine::ProximoEnvio(c.at, c.seconds, today), c.text);
}

TEST_F(MainWindowTest, ARefusedPassSaysItsRealCauseUntilAPassWorks) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  const QString missing = app->folder() + "falta/";
  // The test itself holds the lock, so the process named in the refusal is this one.
  const QString pid = QString::number(QCoreApplication::applicationPid());
  struct Case {
    const char* what;
    // Sets up the cause and returns the lock that keeps it in force. The caller must hold on to it
    // during Send; it is null when the cause is not a lock.
    std::function<std::unique_ptr<FileLock>()> set;
    QString status;
  };
  const QList<Case> cases = {
      {"another pass",
       [&] {
         bool busy = false;
         vyk6::Status s;
         auto held = FileLock::TryLock(app->flatFile(), &busy, &s);
         EXPECT_TRUE(held && held->Mark("pass").ok());
         return held;
       },
       "Envío no realizado: otro envío (proceso " + pid + ") está usando el archivo plano."},
      {"another pass, no marker",
       [&] {
         bool busy = false;
         vyk6::Status s;
         auto held = FileLock::TryLock(app->flatFile(), &busy, &s);
         // The lock is held but without its marker, so the refusal can't name a process and leaves
         // the number out.
         EXPECT_TRUE(held && held->Unmark().ok());
         return held;
       },
       "Envío no realizado: otro envío está usando el archivo plano."},
      {"a missing folder",
       [&] {
         mVyk6::oMotor->VkDirArchivo(missing);
         return std::unique_ptr<FileLock>();
       },
       "Envío no realizado: no existe la carpeta del archivo plano (" + missing + ")."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto held = c.set();
    Send();
    EXPECT_EQ(Line(), c.status + " | " + Folder());
    EXPECT_TRUE(app->Lines().isEmpty());
    // The causes are undone before the next case: a lock still held would make its TryLock fail,
    // and the engine would keep looking in the missing folder.
    held.reset();
    mVyk6::oMotor->VkDirArchivo(app->folder());
  }
  // The folder's permission, where the system enforces it.
  const QString locked = app->folder() + "cerrada/";
  ASSERT_TRUE(QDir().mkpath(locked));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile probe(locked + "probe");
  // Some users, such as root, may write whatever the permissions say. The probe finds that out,
  // and the case runs only where writing is really refused.
  if (!probe.open(QIODevice::WriteOnly)) {
    mVyk6::oMotor->VkDirArchivo(locked);
    Send();
    EXPECT_EQ(Line(),
              "Envío no realizado: sin permiso para escribir en la carpeta del archivo plano (" +
                  locked + "). | " + Folder());
    mVyk6::oMotor->VkDirArchivo(app->folder());
  }
  QFile::setPermissions(locked,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // The refused passes left the rows unsent, so this first pass that works sends all of them, one
  // for each of the seven tables.
  Send();
  EXPECT_EQ(app->Lines().size(), 7);
  EXPECT_EQ(Line(), SentAndFolder(7));
  EXPECT_EQ(box().count(), 0);
}

// Each case is refused by a click, then gets two ticks: one while the cause stays, which must keep
// the refusal, and one after it has gone, which must clear it without sending anything.
TEST_F(MainWindowTest, ARefusalLeavesTheLineOnATickOnceItsCauseIsGone) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  const QString missing = app->folder() + "falta/";
  const auto refusal = [&] { return w.LineaEstado()->Texto(StatusLine::Slot::Rechazo); };
  // Declared outside the lambdas because `lock` fills it and `unlock` empties it, with a refused
  // click and a tick in between.
  std::unique_ptr<FileLock> held;
  struct Case {
    const char* what;
    bool automatic;  // the automatic state's tick, or the manual state's few seconds
    std::function<void()> cause;
    std::function<void()> gone;
  };
  const auto lock = [&] {
    bool busy = false;
    vyk6::Status s;
    held = FileLock::TryLock(app->flatFile(), &busy, &s);
    ASSERT_TRUE(held && held->Mark("pass").ok());
  };
  const auto unlock = [&] { held.reset(); };
  // The missing folder is cured by creating it while the engine still points there, so the tick
  // has to look at the disk again rather than notice a changed setting.
  const QList<Case> cases = {
      {"another pass, manual", false, lock, unlock},
      {"another pass, automatic", true, lock, unlock},
      {"a missing folder, manual", false, [&] { mVyk6::oMotor->VkDirArchivo(missing); },
       [&] { ASSERT_TRUE(QDir().mkpath(missing)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.cause();
    Send();
    ASSERT_TRUE(refusal().startsWith("Envío no realizado: ")) << refusal().toStdString();
    // The automatic state is switched on only after the click, so the refusal was written in the
    // manual state and has to survive the change as well.
    if (c.automatic) {
      mVyk6::oMotor->OptAutomatico(true);
      mVyk6::oMotor->OptTiempo("5");
      w.ConfigInicial();
    }
    QTimer* timer = w.findChild<QTimer*>(c.automatic ? "TimerCiclo" : "TimerPen");
    // Emits the timer's signal directly: the tick is handled at once and the test doesn't wait for
    // the real interval.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_TRUE(refusal().startsWith("Envío no realizado: ")) << "cleared while its cause stays";
    c.gone();
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_EQ(refusal(), "");
    EXPECT_FALSE(Line().contains("Envío no realizado")) << Line().toStdString();
    EXPECT_TRUE(app->Lines().isEmpty());  // the tick only looked
    // Back to the existing folder and the manual state, from which the next case starts.
    mVyk6::oMotor->VkDirArchivo(app->folder());
    mVyk6::oMotor->OptAutomatico(false);
    w.ConfigInicial();
  }
  QDir(missing).removeRecursively();
  EXPECT_EQ(box().count(), 0);
}

TEST_F(MainWindowTest, ARefusalLeavesTheLineWhenAPassStarts) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  bool busy = false;
  vyk6::Status s;
  auto held = FileLock::TryLock(app->flatFile(), &busy, &s);
  ASSERT_TRUE(held && held->Mark("pass").ok());
  Send();
  ASSERT_FALSE(w.LineaEstado()->Texto(StatusLine::Slot::Rechazo).isEmpty());
  held.reset();
  // A text that isn't empty, so the test fails if the callback never runs instead of taking that
  // for a cleared refusal.
  QString inside = "(not read)";
  DuringPass([&] { inside = w.LineaEstado()->Texto(StatusLine::Slot::Rechazo); });
  Send();
  EXPECT_EQ(inside, "");
  EXPECT_EQ(Line(), SentAndFolder(7));
}

TEST_F(MainWindowTest, TheAutomaticStateShowsWhenTheNextPassIsDue) {
  // Both options are set before Open, so the window starts in the automatic state with an interval
  // of 5 minutes.
  app->SetOption(30, "1");
  app->SetOption(31, "5");
  const QDateTime opened = QDateTime::currentDateTime();
  Open();
  const auto next = [&] { return w.LineaEstado()->Texto(StatusLine::Slot::Proximo); };
  // The date is optional, as it is shown only when the next pass falls on another day. The first
  // capture is the date and time together, without the interval.
  const QRegularExpression form(QStringLiteral(
      "^Próximo envío ((\\d\\d/\\d\\d/\\d{4} )?\\d\\d:\\d\\d:\\d\\d) \\(cada 5 min\\)$"));
  const QRegularExpressionMatch m = form.match(next());
  ASSERT_TRUE(m.hasMatch()) << next().toStdString();
  const QString at = m.captured(1);
  // A bare "HH:mm:ss" has 8 characters; anything longer carries its date. A bare time is put on
  // the day the test began, which is a day short if midnight passed while the window loaded:
  // opened at 23:59:59, due "00:05:00".
  QDateTime due = at.size() > 8 ? QDateTime::fromString(at, "dd/MM/yyyy HH:mm:ss")
                                : QDateTime(opened.date(), QTime::fromString(at, "HH:mm:ss"));
  if (due < opened) due = due.addDays(1);  // the count began just before midnight
  // 300 s are the 5 minutes. The 2 s allow for the time spent loading and for the fractions of a
  // second that the text drops.
  EXPECT_LE(std::abs(opened.addSecs(300).secsTo(due)), 2) << at.toStdString();
  EXPECT_TRUE(Line().endsWith(next() + " | " + Folder())) << Line().toStdString();
  // A tick keeps the time it counts towards; a pause takes it off the line,
  // and continuing shows it again.
  const QString before = next();
  QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerCiclo"), "timeout");
  EXPECT_EQ(next(), before);
  QPushButton* pause = Child<QPushButton>(w, "CmdPausa");
  pause->click();
  EXPECT_EQ(next(), "");
  pause->click();
  // Only the form is checked, since the time may differ from the one shown before the pause.
  EXPECT_TRUE(form.match(next()).hasMatch()) << next().toStdString();
  // The manual state has no next pass.
  mVyk6::oMotor->OptAutomatico(false);
  w.ConfigInicial();
  // The manual state's own tick must not bring the text back either.
  QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerPen"), "timeout");
  EXPECT_EQ(w.LineaEstado()->Texto(StatusLine::Slot::Proximo), "") << "after the options";
}

TEST_F(MainWindowTest, TheFolderStaysAfterTheMenuAndAClearedNotice) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  EXPECT_EQ(Line(), Folder());
  QMenu* tools = w.menuBar()->findChild<QMenu*>("MnuHerramientas");
  ASSERT_TRUE(tools);
  tools->popup(w.mapToGlobal(QPoint(0, 0)));
  Settle();
  // Qt sends a menu action's status tip to the window when the action is highlighted, even an
  // empty one. Going over every action shows that none of them wipes or hides the line.
  for (QAction* a : tools->actions()) {
    tools->setActiveAction(a);
    Settle();
  }
  tools->hide();
  Settle();
  EXPECT_TRUE(w.LineaEstado()->isVisible());
  EXPECT_EQ(Line(), Folder());

  QString inside;
  // The hook must be set before Send, as it runs from within the pass. The options can't open
  // there, so a notice takes its place before the folder, and the result replaces it when the pass
  // ends.
  DuringPass([&] {
    w.findChild<QAction*>("MnuOpc_0")->trigger();
    inside = Line();
  });
  Send();
  Settle();
  EXPECT_EQ(inside, "Las opciones se abrirán al terminar el envío en curso. | " + Folder());
  EXPECT_EQ(Line(), SentAndFolder(7));
  EXPECT_TRUE(w.LineaEstado()->isVisible());
}

TEST_F(MainWindowTest, TheTitleIsTheCaptionAgainAfterEveryPass) {
  struct Case {
    const char* what;
    bool stopOnError;
    bool failing;
    bool pauseInside;
  };
  for (const Case& c : {Case{"automatic pass", false, false, false},
                        Case{"pause during the pass", false, false, true},
                        Case{"stop on error, to Manual", true, true, false}}) {
    SCOPED_TRACE(c.what);
    if (c.failing)
      app->Insert("Carrier", {{"CarrierName", QVariant()}});  // fails; the box is cancelled
    else
      for (const QString& t : TableNames()) app->Insert(t);
    app->SetOption(30, "1");
    app->SetOption(31, "0,1");
    // Each case loads a window of its own, so that it starts with the options just written. The
    // fixture's `w` is not opened here.
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    window.show();
    window.findChild<QCheckBox*>("CheDetener")->setChecked(c.stopOnError);
    QString inside;
    // If the tick started no pass, `inside` would stay empty and the check for "Procesando..."
    // would fail.
    DuringPass([&] {
      inside = window.windowTitle();
      if (c.pauseInside) window.findChild<QPushButton*>("CmdPausa")->click();
    });
    QMetaObject::invokeMethod(window.findChild<QTimer*>("TimerCiclo"), "timeout");
    EXPECT_TRUE(inside.startsWith("Procesando...")) << inside.toStdString();
    EXPECT_EQ(window.windowTitle(), "Interface Corvan-Vyk6");
    // Drops the shared engine so that the next case doesn't start with this one's state.
    mVyk6::oMotor.reset();
  }
}

TEST_F(MainWindowTest, TheMainWindowKeepsAFixedSizeWithoutAMaximizeBox) {
  Open();
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  const QSize size = w.size();
  // Equal minimum and maximum sizes are what fixes the border; the missing maximize button alone
  // would not stop a resize by dragging.
  EXPECT_EQ(w.minimumSize(), w.maximumSize());
  EXPECT_EQ(w.maximumSize(), size);
  w.showMaximized();
  Settle();
  EXPECT_FALSE(w.isMaximized());
  EXPECT_EQ(w.size(), size);
  // A long message is cut, never widens the window.
  w.LineaEstado()->Poner(StatusLine::Slot::Resultado, QString(400, u'x'));
  Settle();
  EXPECT_EQ(w.size(), size);
}

TEST_F(MainWindowTest, DisabledTextIsEtchedAndReadableInEveryWindow) {
  Open();
  w.findChild<QAction*>("MnuOpc_0")->trigger();
  w.findChild<QAction*>("MnuOpc_1")->trigger();
  ASSERT_TRUE(w.Opciones() && w.Reporte());
  const QStyle* style = QApplication::style();
  EXPECT_TRUE(style->styleHint(QStyle::SH_EtchDisabledText));
  EXPECT_FALSE(style->styleHint(QStyle::SH_DitherDisabledText));
  struct Pair {
    QPalette::ColorRole text;
    QPalette::ColorRole background;
  };
  // The casts give the list's elements one common type, without which the loop can't deduce it.
  // The two child controls are there because a control may carry a palette different from its
  // window's.
  for (QWidget* window : {static_cast<QWidget*>(&w), static_cast<QWidget*>(w.Opciones()),
                          static_cast<QWidget*>(w.Reporte()), Child<QWidget>(w, "OptFecha"),
                          Child<QWidget>(w, "CmdEnviar")}) {
    SCOPED_TRACE(window->objectName().toStdString());
    const QPalette p = window->palette();
    for (const Pair& pair :
         {Pair{QPalette::WindowText, QPalette::Window},
          Pair{QPalette::ButtonText, QPalette::Button}, Pair{QPalette::Text, QPalette::Base}}) {
      const QColor text = p.color(QPalette::Disabled, pair.text);
      const QColor back = p.color(QPalette::Disabled, pair.background);
      EXPECT_GE(look::Contraste(text, back), 3.0)
          << text.name().toStdString() << " on " << back.name().toStdString();
      // Enough contrast is not enough: the text must be the darker of the two, because the etching
      // adds a light copy to it.
      EXPECT_LT(text.lightness(), back.lightness());
    }
    // The etching: a highlight lighter than the grey it is drawn on.
    EXPECT_GT(p.color(QPalette::Disabled, QPalette::Light).lightness(),
              p.color(QPalette::Disabled, QPalette::Window).lightness());
  }
  // The disabled "Fecha de Creación" caption is drawn in that dark grey,
  // not in the style's own pale one.
  auto* fecha = Child<QRadioButton>(w, "OptFecha");
  fecha->setEnabled(false);
  QStyleOptionButton option;
  // Taken after setEnabled(false), so the option describes the disabled button. initFrom fills
  // only what all widgets share, hence the text is set by hand.
  option.initFrom(fecha);
  option.text = fecha->text();
  const QRect caption =
      fecha->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, fecha);
  // Only the caption's rectangle is grabbed. The round indicator has dark lines of its own, which
  // could satisfy the check however pale the text was.
  const QImage drawn = fecha->grab(caption).toImage();
  // Starts at white and keeps the darkest grey found, so the background, the light etching and the
  // softened edges of the letters don't count.
  int darkest = 255;
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x) darkest = std::min(darkest, qGray(drawn.pixel(x, y)));
  EXPECT_LE(darkest, 110);
  fecha->setEnabled(true);
  // Checks the measure used above at known points: black on white gives the highest ratio, 21,
  // equal colours give 1, and two nearly equal greys stay just above 1.
  EXPECT_DOUBLE_EQ(look::Contraste(Qt::black, Qt::white), 21.0);
  EXPECT_DOUBLE_EQ(look::Contraste(QColor(192, 192, 192), QColor(192, 192, 192)), 1.0);
  EXPECT_LT(look::Contraste(QColor(190, 190, 190), QColor(192, 192, 192)), 1.1);
}

}  // namespace
}  // namespace vyk6::test
