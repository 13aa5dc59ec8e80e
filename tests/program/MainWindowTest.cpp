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
#include <QRegularExpression>
#include <QStyle>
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

class MainWindowTest : public ProgramTest {
 protected:
  void Open() {
    ASSERT_TRUE(w.Cargar(app->folder()));
    w.show();
    QApplication::setActiveWindow(&w);
    Settle();
  }
  QString Line() { return w.LineaEstado()->text(); }
  QString Folder() { return "Carpeta de la aplicación: " + app->folder(); }
  void Send() { QTest::mouseClick(Child<QPushButton>(w, "CmdEnviar"), Qt::LeftButton); }
  // The result of the last pass, which sent `records` records without a
  // failure, and the folder: the status line after a pass that worked.
  QString SentAndFolder(int records) {
    const QString result = w.LineaEstado()->Texto(StatusLine::Slot::Resultado);
    const QRegularExpression sent(
        QStringLiteral("^Último envío \\d\\d:\\d\\d:\\d\\d: %1 registros, 0 fallidos$")
            .arg(records));
    EXPECT_TRUE(sent.match(result).hasMatch()) << result.toStdString();
    return result + " | " + Folder();
  }
  FrmVyk w;
};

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

TEST_F(MainWindowTest, ARefusedPassSaysItsRealCauseUntilAPassWorks) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  const QString missing = app->folder() + "falta/";
  const QString pid = QString::number(QCoreApplication::applicationPid());
  struct Case {
    const char* what;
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
    held.reset();
    mVyk6::oMotor->VkDirArchivo(app->folder());
  }
  // The folder's permission, where the system enforces it.
  const QString locked = app->folder() + "cerrada/";
  ASSERT_TRUE(QDir().mkpath(locked));
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  QFile probe(locked + "probe");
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
  Send();
  EXPECT_EQ(app->Lines().size(), 7);
  EXPECT_EQ(Line(), SentAndFolder(7));
  EXPECT_EQ(box().count(), 0);
}

TEST_F(MainWindowTest, TheFolderStaysAfterTheMenuAndAClearedNotice) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  EXPECT_EQ(Line(), Folder());
  QMenu* tools = w.menuBar()->findChild<QMenu*>("MnuHerramientas");
  ASSERT_TRUE(tools);
  tools->popup(w.mapToGlobal(QPoint(0, 0)));
  Settle();
  for (QAction* a : tools->actions()) {
    tools->setActiveAction(a);
    Settle();
  }
  tools->hide();
  Settle();
  EXPECT_TRUE(w.LineaEstado()->isVisible());
  EXPECT_EQ(Line(), Folder());

  QString inside;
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
    FrmVyk window;
    ASSERT_TRUE(window.Cargar(app->folder()));
    window.show();
    window.findChild<QCheckBox*>("CheDetener")->setChecked(c.stopOnError);
    QString inside;
    DuringPass([&] {
      inside = window.windowTitle();
      if (c.pauseInside) window.findChild<QPushButton*>("CmdPausa")->click();
    });
    QMetaObject::invokeMethod(window.findChild<QTimer*>("TimerCiclo"), "timeout");
    EXPECT_TRUE(inside.startsWith("Procesando...")) << inside.toStdString();
    EXPECT_EQ(window.windowTitle(), "Interface Corvan-Vyk6");
    mVyk6::oMotor.reset();
  }
}

TEST_F(MainWindowTest, TheMainWindowKeepsAFixedSizeWithoutAMaximizeBox) {
  Open();
  EXPECT_FALSE(w.windowFlags() & Qt::WindowMaximizeButtonHint);
  const QSize size = w.size();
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
      EXPECT_LT(text.lightness(), back.lightness());
    }
    // The etching: a highlight lighter than the grey it is drawn on.
    EXPECT_GT(p.color(QPalette::Disabled, QPalette::Light).lightness(),
              p.color(QPalette::Disabled, QPalette::Window).lightness());
  }
  EXPECT_DOUBLE_EQ(look::Contraste(Qt::black, Qt::white), 21.0);
  EXPECT_DOUBLE_EQ(look::Contraste(QColor(192, 192, 192), QColor(192, 192, 192)), 1.0);
  EXPECT_LT(look::Contraste(QColor(190, 190, 190), QColor(192, 192, 192)), 1.1);
}

}  // namespace
}  // namespace vyk6::test
