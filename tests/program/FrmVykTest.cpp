// The main window: its states, the interval, pause and continue, the manual
// send with its checks and its question over a range of dates, the
// automatic pass, the requests that arrive while a pass runs, and quitting
// with its question.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/clVyk6.h"
#include "program/DisplayFormats.h"
#include "program/FrmCnx.h"
#include "program/FrmRep.h"
#include "program/FrmVyk.h"
#include "program/MaskedDate.h"
#include "program/PassGate.h"
#include "program/StatusLine.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

// Drives the main window through its own widgets over a test folder and compares what the operator
// sees with the lines written and the StatusFlag of the rows. A test first puts rows and options
// in the folder, then loads the window, which takes its state while loading. Seconds are not
// waited for: the cycle timer's signal is emitted by hand, once for each second. What must happen
// inside a pass is given to DuringPass beforehand and runs when the next click or tick starts one.
// The engine mVyk6::oMotor is global, so loops that build a window per case reset it in between.
class FrmVykTest : public ProgramTest {
 protected:
  // Loads and shows the main window on the test folder.
  void Open() {
    ASSERT_TRUE(w.Cargar(app->folder()));
    w.show();
    QApplication::setActiveWindow(&w);
    Settle();
  }
  // Must run before the window is loaded, since it writes the folder's options and tells no
  // window. Option 31 holds minutes and, after a comma, seconds: "0,2" is due on the second tick
  // and "1" on the sixtieth.
  void Automatic(const QString& interval) {
    app->SetOption(30, "1");
    app->SetOption(31, interval);
  }
  // Emits the signal by name, so the window's slot runs before the call returns and without an
  // event loop. The emission does not depend on the timer being active.
  void Tick(int times = 1) {
    for (int i = 0; i < times; ++i) QMetaObject::invokeMethod(timer(), "timeout");
  }
  void Click(const char* name) { QTest::mouseClick(Child<QPushButton>(w, name), Qt::LeftButton); }
  QTimer* timer() { return w.findChild<QTimer*>("TimerCiclo"); }
  QString state() { return Child<QLabel>(w, "LabEst")->text(); }
  bool enabled(const char* name) { return Child<QWidget>(w, name)->isEnabled(); }
  // An empty item leaves the list without a selection. So does a text the list does not hold,
  // because findText then gives -1, which setCurrentIndex takes as no selection.
  void Select(const char* check, const char* combo, const QString& item) {
    Child<QCheckBox>(w, check)->setChecked(true);
    QComboBox* c = Child<QComboBox>(w, combo);
    c->setCurrentIndex(item.isEmpty() ? -1 : c->findText(item));
  }
  qint64 Unprocessed(const QString& table) {
    return app->Scalar("SELECT COUNT(*) FROM " + table + " WHERE StatusFlag=0").toLongLong();
  }
  void AllTables() {
    for (const QString& t : TableNames()) app->Insert(t);
  }

  FrmVyk w;
};

TEST_F(FrmVykTest, OpensInTheManualStateWithItsListsAndToday) {
  Open();
  EXPECT_EQ(w.windowTitle(), "Interface Corvan-Vyk6");
  EXPECT_EQ(state(), "Manual");
  EXPECT_TRUE(enabled("CmdEnviar"));
  EXPECT_FALSE(enabled("CmdPausa"));
  EXPECT_TRUE(enabled("OptFecha"));
  EXPECT_FALSE(Child<QWidget>(w, "CheDetener")->isVisible());
  EXPECT_FALSE(timer()->isActive());
  QComboBox* tab = Child<QComboBox>(w, "CboTab");
  QStringList items;
  for (int i = 0; i < tab->count(); ++i) items << tab->itemText(i);
  EXPECT_EQ(items, QStringList({"Account", "Carrier", "Customer", "Delivery", "Driver", "Supplier",
                                "Vehicle"}));
  EXPECT_EQ(tab->currentIndex(), -1);
  EXPECT_EQ(Child<QComboBox>(w, "CboAcc")->count(), 3);
  EXPECT_EQ(Child<MaskedDate>(w, "MeFec_0")->Texto(), QDate::currentDate().toString("dd-MM-yyyy"));
  EXPECT_FALSE(Child<QWidget>(w, "MeFec_0")->isVisible());
  EXPECT_EQ(mVyk6::RutaApp, app->folder());
  EXPECT_EQ(box().count(), 0);
}

TEST_F(FrmVykTest, WithoutAConfigurationDatabaseTheEngineSaysSoAndTheWindowIsManual) {
  QTemporaryDir empty;
  ASSERT_TRUE(w.Cargar(empty.path()));
  EXPECT_EQ(BoxTexts(), QStringList{"La base de datos de configuración inicial no existe !"});
  EXPECT_EQ(state(), "Manual");
}

// Each case loads a new window, since the interval is taken at loading. The first four cases send
// the row they insert; the last three are manual and leave theirs waiting. They stand at the end
// because the check for exactly one waiting row would otherwise fail.
TEST_F(FrmVykTest, TheIntervalGivesTheTickThatStartsAPass) {
  struct Case {
    QString optTiempo;
    int seconds;
  };  // 0: manual state
  // "2,30" gives 2 * 60 + 30 = 150 ticks. An unreadable seconds part counts as 0, so "2,x" gives
  // 120. A total of 0, from "abc", an empty text or "0,0", leaves the window manual although
  // option 30 asks for the automatic state.
  for (const Case& c : {Case{"5", 300}, Case{"0,45", 45}, Case{"2,30", 150}, Case{"2,x", 120},
                        Case{"abc", 0}, Case{"", 0}, Case{"0,0", 0}}) {
    SCOPED_TRACE(c.optTiempo.toStdString());
    Automatic(c.optTiempo);
    app->Insert("Carrier");
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    QTimer* t = window.findChild<QTimer*>("TimerCiclo");
    QLabel* est = window.findChild<QLabel*>("LabEst");
    if (c.seconds == 0) {
      EXPECT_FALSE(t->isActive());
      EXPECT_EQ(est->text(), "Manual");
      continue;
    }
    EXPECT_TRUE(t->isActive());
    // The timer beats once a second whatever the interval; the window counts the beats itself, and
    // its title shows the count.
    EXPECT_EQ(t->interval(), 1000);
    EXPECT_EQ(est->text(), "Automático");
    EXPECT_FALSE(window.findChild<QWidget*>("CmdEnviar")->isEnabled());
    EXPECT_FALSE(window.findChild<QWidget*>("OptFecha")->isEnabled());
    // One tick short of the interval: for "0,45" the title shows 44 and the row still waits, and
    // the 45th tick sends it.
    for (int i = 0; i < c.seconds - 1; ++i) QMetaObject::invokeMethod(t, "timeout");
    EXPECT_EQ(window.windowTitle(), "Interface Corvan-Vyk6.  " + QString::number(c.seconds - 1));
    EXPECT_EQ(Unprocessed("Carrier"), 1);
    QMetaObject::invokeMethod(t, "timeout");
    EXPECT_EQ(Unprocessed("Carrier"), 0);
    EXPECT_EQ(window.windowTitle(), "Interface Corvan-Vyk6");  // no longer busy
    QMetaObject::invokeMethod(t, "timeout");
    EXPECT_EQ(window.windowTitle(), "Interface Corvan-Vyk6.  1");  // counting again from zero
    // The engine outlives the window, so it is dropped here for the next case to load with its
    // own.
    mVyk6::oMotor.reset();
  }
}

TEST_F(FrmVykTest, PauseStopsTheCountAndContinueStartsItFromZero) {
  Automatic("1");
  Open();
  QPushButton* pause = Child<QPushButton>(w, "CmdPausa");
  EXPECT_EQ(pause->text(), "&Pausa");
  Tick(3);
  EXPECT_EQ(w.windowTitle(), "Interface Corvan-Vyk6.  3");
  Click("CmdPausa");
  EXPECT_EQ(pause->text(), "&Continuar");
  EXPECT_FALSE(timer()->isActive());
  // A pause keeps the automatic mode: the label does not change, and the timer and the button's
  // text tell the pause.
  EXPECT_EQ(state(), "Automático");
  Click("CmdPausa");
  EXPECT_EQ(pause->text(), "&Pausa");
  EXPECT_TRUE(timer()->isActive());
  Tick();
  EXPECT_EQ(w.windowTitle(), "Interface Corvan-Vyk6.  1");
}

TEST_F(FrmVykTest, AManualSendOfOneTableAndOneActionMarksOnlyThoseRows) {
  AllTables();
  // Customer now holds three rows: the 'A' row of AllTables and these two 'D' rows, the ones that
  // the choice of "Elimina" must pick.
  app->Insert("Customer", {{"ActionType", "D"}, {"CustomerNumber", "901"}});
  app->Insert("Customer", {{"ActionType", "D"}, {"CustomerNumber", "902"}});
  Open();
  Select("CheTab", "CboTab", "Customer");
  Select("CheAcc", "CboAcc", "Elimina");
  Click("CmdEnviar");
  EXPECT_EQ(box().count(), 0);
  const QStringList lines = app->Lines();
  ASSERT_EQ(lines.size(), 2);
  for (const QString& l : lines) {
    // A line starts with the table name padded to 49 characters; the action letter follows at
    // index 49.
    EXPECT_EQ(l.left(49).trimmed(), "Customer");
    EXPECT_EQ(l.mid(49, 1), "D");
  }
  EXPECT_EQ(app->Scalar("SELECT COUNT(*) FROM Customer WHERE StatusFlag=1").toInt(), 2);
  EXPECT_EQ(Unprocessed("Customer"), 1);  // the 'A' row
  EXPECT_EQ(Unprocessed("Delivery"), 1);
  EXPECT_EQ(w.windowTitle(), "Interface Corvan-Vyk6");
  EXPECT_TRUE(enabled("CmdEnviar"));
  EXPECT_TRUE(enabled("CmdSalir"));
}

TEST_F(FrmVykTest, AManualSendOfEverythingWritesEveryTableInPassOrder) {
  AllTables();
  Open();
  Click("CmdEnviar");
  QStringList types;
  for (const QString& l : app->Lines()) types << l.left(49).trimmed();
  EXPECT_EQ(types, TableNames(PassOrder()));
  EXPECT_FALSE(mVyk6::oMotor->FileIsOpen());
  EXPECT_FALSE(mVyk6::oMotor->CnnDestIsOpen());
}

// Each refused date brings one box and puts the focus on the field to correct. An untouched mask
// and a half-filled one are refused like a day that does not exist, and a start after the end is
// charged to the end date. Equal dates are a valid range of one day.
TEST_F(FrmVykTest, TheDateChecksOfAManualSend) {
  struct Case {
    QString from, to, box, focus;
  };
  for (const Case& c :
       {Case{"__-__-____", "05-03-2024", "Fecha inicial Incorrecta !", "MeFec_0"},
        Case{"01-03-2024", "31-02-2024", "Fecha Final Incorrecta !", "MeFec_1"},
        Case{"1_-03-2024", "05-03-2024", "Fecha inicial Incorrecta !", "MeFec_0"},
        Case{"05-03-2024", "01-03-2024", "Intervalo de fechas Incorrecto !", "MeFec_1"},
        Case{"05-03-2024", "05-03-2024", "", ""}}) {
    SCOPED_TRACE(c.from.toStdString() + " " + c.to.toStdString());
    box().Clear();
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    window.show();
    QTest::mouseClick(window.findChild<QRadioButton*>("OptFecha"), Qt::LeftButton);
    EXPECT_TRUE(window.findChild<QWidget*>("MeFec_0")->isVisible());
    window.findChild<MaskedDate*>("MeFec_0")->SetTexto(c.from);
    window.findChild<MaskedDate*>("MeFec_1")->SetTexto(c.to);
    QTest::mouseClick(window.findChild<QPushButton*>("CmdEnviar"), Qt::LeftButton);
    if (c.box.isEmpty()) {
      EXPECT_EQ(box().count(), 0);
    } else {
      ASSERT_EQ(box().count(), 1);
      EXPECT_EQ(box().last().text, c.box);
      EXPECT_EQ(box().last().title, "Mensaje de validación");
      EXPECT_EQ(box().last().style, BoxStyle::ExclamationOk());
      // Asked of the window and not of the application: the test does not make this window active,
      // and QWidget::focusWidget() still tells which child took the focus last.
      EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(c.focus));
    }
    mVyk6::oMotor.reset();
  }
}

TEST_F(FrmVykTest, ADateRangeSendsTheRowsChangedUpTo2359OfTheLastDay) {
  // Already processed, yet it will be sent: a range chooses by UpdateDate and not by StatusFlag.
  // At 23:58:59 it lies inside the range, while 23:59:30 of the same day lies outside.
  const qint64 inside =
      app->Insert("Carrier", {{"UpdateDate", "20240305 23:58:59"}, {"StatusFlag", 1}});
  const qint64 lastMinute = app->Insert("Carrier", {{"UpdateDate", "20240305 23:59:30"}});
  const qint64 before = app->Insert("Carrier", {{"UpdateDate", "20240229 12:00:00"}});
  Open();
  QTest::mouseClick(Child<QRadioButton>(w, "OptFecha"), Qt::LeftButton);
  Child<MaskedDate>(w, "MeFec_0")->SetTexto("01-03-2024");
  Child<MaskedDate>(w, "MeFec_1")->SetTexto("05-03-2024");
  box().Push(BoxAnswer::Yes);  // the processed row is written again
  Click("CmdEnviar");
  ASSERT_EQ(box().count(), 1);
  EXPECT_EQ(box().last().text,
            "El rango de fechas incluye 1 registro ya procesado que se escribirá de nuevo en el "
            "archivo plano. ¿Continuar?");
  EXPECT_EQ(app->Lines().size(), 1);
  auto flag = [&](qint64 id) {
    return app->Scalar("SELECT StatusFlag FROM Carrier WHERE CarrierId=" + QString::number(id))
        .toInt();
  };
  // The flag was 1 before the send too, so the single line in the file is what shows that this row
  // was written.
  EXPECT_EQ(flag(inside), 1);
  EXPECT_EQ(flag(lastMinute), 0);
  EXPECT_EQ(flag(before), 0);
}

TEST_F(FrmVykTest, ADateRangeSaysHowManyProcessedRowsItWritesAgainAndAsksFirst) {
  auto carrier = [&](const char* date, int flag, const char* action = "A") {
    app->Insert("Carrier", {{"UpdateDate", date}, {"StatusFlag", flag}, {"ActionType", action}});
  };
  // Between 1 and 5 March lie three processed carriers, one of them a 'D', and one processed
  // customer. With the carrier of 6 March five rows are processed in all, and one carrier waits.
  carrier("20240301 00:00:00", 1);
  carrier("20240303 10:00:00", 1, "D");
  carrier("20240305 23:58:00", 1);
  carrier("20240306 08:00:00", 1);  // after the range
  carrier("20240302 09:00:00", 0);  // not processed yet
  app->Insert("Customer", {{"UpdateDate", "20240304 12:00:00"}, {"StatusFlag", 1}});
  Open();
  QTest::mouseClick(Child<QRadioButton>(w, "OptFecha"), Qt::LeftButton);
  auto range = [&](const QString& from, const QString& to) {
    Child<MaskedDate>(w, "MeFec_0")->SetTexto(from);
    Child<MaskedDate>(w, "MeFec_1")->SetTexto(to);
  };
  auto processed = [&] {
    return app->Scalar("SELECT COUNT(*) FROM Carrier WHERE StatusFlag=1").toInt() +
           app->Scalar("SELECT COUNT(*) FROM Customer WHERE StatusFlag=1").toInt();
  };
  const QString texto =
      "El rango de fechas incluye %1 registros ya procesados que se escribirán de nuevo en el "
      "archivo plano. ¿Continuar?";
  struct Case {
    const char* what;
    const char* table;   // null: every table
    const char* action;  // null: every action
    QString asked;
  };
  range("01-03-2024", "05-03-2024");
  // Four rows for every table, three without the customer, and two when "Adiciona" also drops the
  // 'D' row. The waiting carrier of 2 March is not in the number, since it would be written for
  // the first time.
  for (const Case& c : {Case{"every table", nullptr, nullptr, texto.arg("4")},
                        Case{"Carrier", "Carrier", nullptr, texto.arg("3")},
                        Case{"Carrier, Adiciona", "Carrier", "Adiciona", texto.arg("2")}}) {
    SCOPED_TRACE(c.what);
    // The window is the same for all cases, so a choice left from the case before would narrow
    // this one.
    Child<QCheckBox>(w, "CheTab")->setChecked(false);
    Child<QCheckBox>(w, "CheAcc")->setChecked(false);
    if (c.table) Select("CheTab", "CboTab", c.table);
    if (c.action) Select("CheAcc", "CboAcc", c.action);
    box().Clear();
    // The answer is queued before the click because the question is asked, and answered, inside
    // it.
    box().Push(BoxAnswer::No);
    Click("CmdEnviar");
    ASSERT_EQ(box().count(), 1);
    EXPECT_EQ(box().last().text, c.asked);
    EXPECT_EQ(box().last().style, (BoxStyle{BoxIcon::Question, BoxButtons::YesNo, 2}));
    EXPECT_TRUE(app->Lines().isEmpty());  // No: nothing written, nothing marked
    EXPECT_EQ(processed(), 5);
    EXPECT_EQ(Unprocessed("Carrier"), 1);
  }
  // A range whose rows are none of them processed asks nothing.
  Child<QCheckBox>(w, "CheTab")->setChecked(false);
  Child<QCheckBox>(w, "CheAcc")->setChecked(false);
  box().Clear();
  // 2 March holds just the waiting carrier, so it is sent at once: one line and no question.
  range("02-03-2024", "02-03-2024");
  Click("CmdEnviar");
  EXPECT_EQ(box().count(), 0);
  EXPECT_EQ(app->Lines().size(), 1);
  // Yes writes the processed rows of the range again, with the others.
  range("01-03-2024", "05-03-2024");
  box().Push(BoxAnswer::Yes);
  Click("CmdEnviar");
  EXPECT_EQ(box().count(), 1);
  EXPECT_EQ(box().last().text, texto.arg("5"));  // the row just sent is processed now
  // One line from the send before and five now. The processed total rises only from 5 to 6,
  // because writing a processed row again leaves its flag at 1.
  EXPECT_EQ(app->Lines().size(), 6);
  EXPECT_EQ(processed(), 6);
}

// The list appears when its box is ticked, still without a selection. The send is refused with a
// text of its own for each list, and the focus goes to the list to fill in.
TEST_F(FrmVykTest, AManualSendRefusesACheckedListWithoutASelection) {
  struct Case {
    const char* check;
    const char* combo;
    QString box;
  };
  for (const Case& c :
       {Case{"CheTab", "CboTab", "Debe seleccionar un elemento de la lista de tablas !"},
        Case{"CheAcc", "CboAcc",
             "Debe seleccionar un elemento de la lista de tipos de acción !"}}) {
    box().Clear();
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    window.show();
    window.findChild<QCheckBox*>(c.check)->setChecked(true);
    EXPECT_TRUE(window.findChild<QWidget*>(c.combo)->isVisible());
    QTest::mouseClick(window.findChild<QPushButton*>("CmdEnviar"), Qt::LeftButton);
    ASSERT_EQ(box().count(), 1);
    EXPECT_EQ(box().last().text, c.box);
    EXPECT_EQ(window.focusWidget(), window.findChild<QWidget*>(c.combo));
    mVyk6::oMotor.reset();
  }
  EXPECT_TRUE(app->Lines().isEmpty());
}

TEST_F(FrmVykTest, AnAutomaticPassClearsATableBoxWithoutSelectionAndSendsEverything) {
  AllTables();
  Automatic("0,1");
  Open();
  // A manual send refuses this state with a box. The automatic pass unticks CheTab, hides its list
  // and sends all seven tables, with no box to wait on.
  Child<QCheckBox>(w, "CheTab")->setChecked(true);
  Tick();
  EXPECT_FALSE(Child<QCheckBox>(w, "CheTab")->isChecked());
  EXPECT_FALSE(Child<QWidget>(w, "CboTab")->isVisible());
  EXPECT_EQ(app->Lines().size(), 7);
  EXPECT_EQ(box().count(), 0);
}

// The pass fails on a carrier whose name is stored as NULL. CheDetener then decides: unticked, the
// cycle stays on and can be paused; ticked, the window drops to the manual state with sending
// enabled. Quitting is enabled either way.
TEST_F(FrmVykTest, AFailedAutomaticPassStopsTheCycleOnlyWhenAskedTo) {
  for (bool stop : {false, true}) {
    SCOPED_TRACE(stop);
    app->Insert("Carrier", {{"CarrierName", QVariant()}});  // fails; the box is cancelled
    Automatic("0,1");
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    window.findChild<QCheckBox*>("CheDetener")->setChecked(stop);
    QMetaObject::invokeMethod(window.findChild<QTimer*>("TimerCiclo"), "timeout");
    EXPECT_GE(box().count(), 1);
    EXPECT_EQ(window.findChild<QTimer*>("TimerCiclo")->isActive(), !stop);
    EXPECT_EQ(window.findChild<QLabel*>("LabEst")->text(), stop ? "Manual" : "Automático");
    EXPECT_EQ(window.findChild<QWidget*>("CmdEnviar")->isEnabled(), stop);
    EXPECT_EQ(window.findChild<QWidget*>("CmdPausa")->isEnabled(), !stop);
    EXPECT_TRUE(window.findChild<QWidget*>("CmdSalir")->isEnabled());
    mVyk6::oMotor.reset();
  }
}

TEST_F(FrmVykTest, ATickDuringAPassStartsNoSecondPass) {
  AllTables();
  // The pass starts on the second tick, below; the five ticks inside it would start two more if
  // they were counted.
  Automatic("0,2");
  Open();
  Child<QCheckBox>(w, "CheDetener")
      ->setChecked(true);  // a refused second pass would stop the cycle
  QString titleInside;
  // Starts with the value the check rejects, so a callback that did not run would not pass
  // unnoticed.
  bool quitEnabledInside = true;
  DuringPass([&] {
    Tick(5);
    titleInside = w.windowTitle();
    quitEnabledInside = enabled("CmdSalir");
  });
  Tick(2);
  EXPECT_TRUE(titleInside.startsWith("Procesando..."));
  EXPECT_FALSE(quitEnabledInside);
  EXPECT_EQ(app->Lines().size(), 7);
  EXPECT_EQ(state(), "Automático");
  EXPECT_TRUE(timer()->isActive());
  EXPECT_EQ(box().count(), 0);
  Tick();
  EXPECT_EQ(w.windowTitle(), "Interface Corvan-Vyk6.  1");
}

TEST_F(FrmVykTest, TicksWhileTheOptionsAreReadOrWrittenAreNotCounted) {
  AllTables();
  Automatic("0,1");
  Open();
  {
    // Scope guard: the gate is held until the closing brace. With an interval of one second each
    // of the three ticks inside would otherwise start a pass.
    const PassGate::Configuring configuring(mVyk6::Envio());
    Tick(3);
  }
  EXPECT_EQ(w.windowTitle(), "Interface Corvan-Vyk6");
  EXPECT_TRUE(app->Lines().isEmpty());
  Tick();
  EXPECT_EQ(app->Lines().size(), 7);
}

TEST_F(FrmVykTest, QuittingDuringAPassWaitsForItsEnd) {
  struct Case {
    const char* how;
    std::function<void(FrmVyk&)> quit;
  };
  // The CmdSalir button is not among the ways, because it is disabled while a pass runs.
  const QList<Case> cases = {
      {"menu", [](FrmVyk& f) { f.findChild<QAction*>("MnuOpc_3")->trigger(); }},
      {"close box", [](FrmVyk& f) { f.close(); }},
      {"Esc", [](FrmVyk& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Escape); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    box().Clear();
    box().Push(BoxAnswer::Yes);
    ended = 0;
    // Puts a counter in place of the program's end, so the test can quit and still go on.
    mVyk6::SetFinalizador([this] { ++ended; });
    AllTables();
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    window.show();
    int endedInside = -1;
    QString notice;
    bool engineInside = false;
    // The quit is asked inside the pass and answered Yes at once, but takes effect later: inside,
    // the program has not ended, the engine is alive and the Espera slot carries the notice. After
    // the pass the end runs once and the engine is gone.
    DuringPass([&] {
      c.quit(window);
      endedInside = ended;
      notice = window.LineaEstado()->Texto(StatusLine::Slot::Espera);
      engineInside = mVyk6::oMotor != nullptr;
    });
    QApplication::setActiveWindow(&window);
    QTest::mouseClick(window.findChild<QPushButton*>("CmdEnviar"), Qt::LeftButton);
    EXPECT_EQ(BoxTexts(), QStringList{"¿Detener el envío automático y salir?"});
    EXPECT_EQ(endedInside, 0);
    EXPECT_TRUE(engineInside);
    EXPECT_EQ(notice, "El programa se cerrará al terminar el envío en curso.");
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(mVyk6::oMotor);
    EXPECT_EQ(app->Lines().size() % 7, 0);  // the pass ran to its end
  }
}

// Five states by four ways of quitting give twenty runs. An idle manual window quits without a
// question; with the cycle on, or paused, it asks. The last part quits during a manual pass.
TEST_F(FrmVykTest, QuittingAsksWhileTheCycleIsOnOrAPassRunsAndNoGoesOn) {
  struct How {
    const char* name;
    std::function<void(FrmVyk&)> quit;
  };
  const QList<How> hows = {
      {"Salir", [](FrmVyk& f) { f.findChild<QAction*>("MnuOpc_3")->trigger(); }},
      {"button",
       [](FrmVyk& f) { QTest::mouseClick(f.findChild<QPushButton*>("CmdSalir"), Qt::LeftButton); }},
      {"Esc", [](FrmVyk& f) { QTest::keyClick(f.windowHandle(), Qt::Key_Escape); }},
      {"close box", [](FrmVyk& f) { f.close(); }},
  };
  const BoxStyle question{BoxIcon::Question, BoxButtons::YesNo, 2};
  struct Case {
    const char* state;
    QString interval;  // empty: manual
    bool paused;
    BoxAnswer answer;  // Ok: nothing asked
  };
  for (const Case& c :
       {Case{"manual", "", false, BoxAnswer::Ok}, Case{"automatic, No", "5", false, BoxAnswer::No},
        Case{"automatic, Yes", "5", false, BoxAnswer::Yes},
        Case{"paused, No", "5", true, BoxAnswer::No},
        Case{"paused, Yes", "5", true, BoxAnswer::Yes}}) {
    for (const How& h : hows) {
      SCOPED_TRACE(std::string(c.state) + ", " + h.name);
      app->SetOption(30, c.interval.isEmpty() ? "0" : "1");
      app->SetOption(31, c.interval.isEmpty() ? "0,0" : c.interval);
      box().Clear();
      if (c.answer != BoxAnswer::Ok) box().Push(c.answer);
      ended = 0;
      mVyk6::SetFinalizador([this] { ++ended; });
      FrmVyk window;
      ASSERT_TRUE(window.Cargar(app->folder()));
      window.show();
      QApplication::setActiveWindow(&window);
      Settle();
      if (c.paused) QTest::mouseClick(window.findChild<QPushButton*>("CmdPausa"), Qt::LeftButton);
      h.quit(window);
      Settle();
      if (c.answer == BoxAnswer::Ok) {
        EXPECT_EQ(box().count(), 0);
      } else {
        ASSERT_EQ(box().count(), 1);
        EXPECT_EQ(box().last().text, "¿Detener el envío automático y salir?");
        EXPECT_EQ(box().last().style, question);
      }
      // Ok here means that nothing was asked, and the program ends as it does after Yes.
      const bool quits = c.answer != BoxAnswer::No;
      EXPECT_EQ(ended, quits ? 1 : 0);
      if (!quits) {
        // The cycle goes on as it was.
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(window.findChild<QTimer*>("TimerCiclo")->isActive(), !c.paused);
        EXPECT_EQ(window.findChild<QLabel*>("LabEst")->text(), "Automático");
      }
      EXPECT_TRUE(app->Lines().isEmpty());
      mVyk6::oMotor.reset();
    }
  }
  // During a manual pass No lets it run to its end and keeps the program.
  AllTables();
  box().Clear();
  box().Push(BoxAnswer::No);
  // The last run above left option 30 at "1"; the window must load as manual for its send button
  // to work.
  app->SetOption(30, "0");
  ended = 0;
  Open();
  DuringPass([&] { w.findChild<QAction*>("MnuOpc_3")->trigger(); });
  Click("CmdEnviar");
  EXPECT_EQ(BoxTexts(), QStringList{"¿Detener el envío automático y salir?"});
  EXPECT_EQ(app->Lines().size(), 7);
  EXPECT_EQ(ended, 0);
  // The notice belongs to an accepted quit; after No the slot is empty.
  EXPECT_TRUE(w.LineaEstado()->Texto(StatusLine::Slot::Espera).isEmpty());
  EXPECT_TRUE(enabled("CmdEnviar"));
}

TEST_F(FrmVykTest, OptionsAndReportRequestsDuringAPassWaitForItsEnd) {
  AllTables();
  Open();
  w.findChild<QAction*>("MnuOpc_1")->trigger();
  // QPointer turns null when its window is deleted, so the check at the end tells a deleted window
  // from a hidden one.
  QPointer<FrmRep> report = w.Reporte();
  ASSERT_TRUE(report);
  bool optionsInside = true, reportInside = false, destinationInside = false;
  // Both requests come while the destination connection is open. Neither acts at once: the options
  // window does not exist yet and the report window is still visible. After the pass the first
  // opens and the second is deleted.
  DuringPass([&] {
    w.findChild<QAction*>("MnuOpc_0")->trigger();
    QTest::mouseClick(report->findChild<QPushButton*>("CmdSalir"), Qt::LeftButton);
    optionsInside = w.Opciones() != nullptr;
    reportInside = report && report->isVisible();
    destinationInside = mVyk6::oMotor->CnnDestIsOpen();
  });
  Click("CmdEnviar");
  Settle();
  EXPECT_FALSE(optionsInside);
  EXPECT_TRUE(reportInside);
  EXPECT_TRUE(destinationInside);
  EXPECT_EQ(app->Lines().size(), 7);
  ASSERT_NE(w.Opciones(), nullptr);
  EXPECT_TRUE(w.Opciones()->isVisible());
  EXPECT_FALSE(report);
  EXPECT_EQ(ended, 0);
}

TEST_F(FrmVykTest, SalirEndsTheProgramAndClosesTheOtherWindows) {
  Open();
  w.findChild<QAction*>("MnuOpc_1")->trigger();
  w.findChild<QAction*>("MnuOpc_0")->trigger();
  QPointer<FrmRep> report = w.Reporte();
  QPointer<FrmCnx> options = w.Opciones();
  // The window is in the manual state, so no question comes first. Ending hides this window and
  // deletes the report and options windows.
  Click("CmdSalir");
  Settle();
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(mVyk6::oMotor);
  EXPECT_FALSE(report);
  EXPECT_FALSE(options);
  EXPECT_FALSE(w.isVisible());
}

TEST_F(FrmVykTest, TheDateOptionShowsTheBoxesAndEnterWalksThem) {
  Open();
  QTest::mouseClick(Child<QRadioButton>(w, "OptFecha"), Qt::LeftButton);
  Settle();
  MaskedDate* from = Child<MaskedDate>(w, "MeFec_0");
  EXPECT_EQ(QApplication::focusWidget(), from);
  EXPECT_EQ(from->selectedText(), from->displayText());  // selected whole on focus
  QTest::keyClick(from, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(w, "MeFec_1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), Child<QWidget>(w, "CheTab"));
  // Once the focus has left, text() follows display::Fecha, whatever form the date was typed in.
  EXPECT_EQ(from->text(), display::Fecha(QDate::currentDate()));  // shown in display format
  QTest::mouseClick(Child<QRadioButton>(w, "OptSinProcesar"), Qt::LeftButton);
  EXPECT_FALSE(from->isVisible());
}

}  // namespace
}  // namespace vyk6::test
