// The rows held back in the operator program: the automatic cycle that holds
// a failing row back instead of asking (option 28), the count in the status
// line, the window that lists the rows and sends again, and the option in
// the options dialog.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "Vyk6Lib/Cycle.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/clVyk6.h"
#include "program/FrmCnx.h"
#include "program/FrmHis.h"
#include "program/FrmRet.h"
#include "program/FrmVyk.h"
#include "program/StatusLine.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

constexpr int kRetener = NumberOf(Option::OptRetenerFilas);

class RetenidasTest : public ProgramTest {
 protected:
  // A backlog of three customers, the second without a name (its record
  // cannot be built), and the program in the automatic state: a pass at
  // every tick, holding failing rows back when `retener`.
  void Start(bool retener) {
    app->SetOption(kRetener, retener ? "1" : "0");
    app->SetOption(NumberOf(Option::OptTiempo), "0,1");
    app->SetOption(NumberOf(Option::OptAutomatico), "1");
    app->Insert("Customer", {{"CustomerNumber", "1"}});
    bad = app->Insert("Customer", {{"CustomerNumber", "2"}, {"CustomerName", QVariant()}});
    app->Insert("Customer", {{"CustomerNumber", "3"}});
    ASSERT_TRUE(w.Cargar(app->folder()));
    w.show();
    QApplication::setActiveWindow(&w);
    Settle();
  }
  // One tick of the cycle: with an interval of one second, a pass.
  void Tick() { QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerCiclo"), "timeout"); }
  int StatusFlag() {
    return app->Scalar(QString("SELECT StatusFlag FROM Customer WHERE CustomerId=%1").arg(bad))
        .toInt();
  }
  QString Retenidas() const { return w.LineaEstado()->Texto(StatusLine::Slot::Retenidas); }
  FrmRet& OpenHeld() {
    w.findChild<QAction*>("MnuOpc_5")->trigger();
    Settle();
    EXPECT_NE(w.Retenidas(), nullptr);
    return *w.Retenidas();
  }
  QStringList GridRow(const QTableWidget& grid, int row) {
    QStringList cells;
    for (int col = 0; col < grid.columnCount(); ++col) cells << grid.item(row, col)->text();
    return cells;
  }

  FrmVyk w;
  qint64 bad = 0;
};

TEST_F(RetenidasTest, TheAutomaticCycleHoldsABadRowBackWithoutABoxAndGoesOn) {
  Start(true);
  // Held rows are no errors: the cycle must not stop on them.
  auto* detener = Child<QCheckBox>(w, "CheDetener");
  detener->setChecked(true);
  Tick();
  EXPECT_EQ(box().count(), 0) << BoxTexts().join('\n').toStdString();
  EXPECT_EQ(app->Lines().size(), 2);
  EXPECT_EQ(Retenidas(), "Filas retenidas: 1");
  EXPECT_TRUE(w.LineaEstado()->text().contains("Filas retenidas: 1"));

  // The next pass writes what came meanwhile and tries the held row again.
  app->Insert("Customer", {{"CustomerNumber", "4"}});
  Tick();
  EXPECT_EQ(box().count(), 0) << BoxTexts().join('\n').toStdString();
  EXPECT_EQ(app->Lines().size(), 3);
  EXPECT_EQ(Retenidas(), "Filas retenidas: 1");
  EXPECT_TRUE(w.findChild<QTimer*>("TimerCiclo")->isActive());
  EXPECT_EQ(Child<QLabel>(w, "LabEst")->text(), "Automático");

  // A click on the count opens the list.
  QTest::mouseClick(w.LineaEstado(), Qt::LeftButton);
  Settle();
  ASSERT_NE(w.Retenidas(), nullptr);
  EXPECT_EQ(w.Retenidas()->Filas().size(), 1);

  // The history counts the row held by each pass.
  w.findChild<QAction*>("MnuOpc_4")->trigger();
  Settle();
  ASSERT_NE(w.Historial(), nullptr);
  auto* grid = Child<QTableWidget>(*w.Historial(), "DgHis");
  ASSERT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->horizontalHeaderItem(8)->text(), "Retenidas");
  for (int row = 0; row < 2; ++row) EXPECT_EQ(grid->item(row, 8)->text(), "1");
}

TEST_F(RetenidasTest, WithoutTheOptionTheCycleAsksAsBefore) {
  Start(false);
  Tick();  // the box is answered Cancel
  ASSERT_EQ(box().count(), 1);
  EXPECT_TRUE(box().last().text.contains("CustomerName")) << box().last().text.toStdString();
  EXPECT_EQ(Retenidas(), "");
  EXPECT_FALSE(cycle::RetenerFilas(*mVyk6::oMotor));
}

TEST_F(RetenidasTest, TheWindowListsTheHeldRowAndSendingAgainEmptiesItOnceMended) {
  Start(true);
  Tick();
  FrmRet& ret = OpenHeld();
  auto* grid = Child<QTableWidget>(ret, "DgRet");
  ASSERT_EQ(grid->rowCount(), 1);
  const QStringList row = GridRow(*grid, 0);
  EXPECT_EQ(row.at(0), "Customer");
  EXPECT_EQ(row.at(1), QString::number(bad));
  EXPECT_EQ(row.at(2), "CustomerNumber=2");
  EXPECT_TRUE(row.at(3).contains("Uso no válido de Null: columna CustomerName"))
      << row.at(3).toStdString();
  EXPECT_FALSE(row.at(4).isEmpty()) << "since";
  EXPECT_EQ(row.at(5), "1");
  EXPECT_EQ(row.at(6), "");
  EXPECT_EQ(Child<QLabel>(ret, "LabRet")->text(), "1 fila retenida");

  // Every pass of the cycle reads the open list again.
  Tick();
  ASSERT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(grid->item(0, 5)->text(), "2") << "passes";

  // Sending again is a manual send: it asks about the row still bad
  // (answered Cancel), and the row stays on the list.
  auto* enviar = Child<QPushButton>(ret, "CmdEnviar");
  QTest::mouseClick(enviar, Qt::LeftButton);
  ASSERT_EQ(box().count(), 1);
  EXPECT_TRUE(box().last().text.contains("CustomerName"));
  EXPECT_EQ(grid->rowCount(), 1);

  app->Exec("UPDATE Customer SET CustomerName='Arreglado' WHERE CustomerId=?", {bad});
  QTest::mouseClick(enviar, Qt::LeftButton);
  EXPECT_EQ(box().count(), 1) << BoxTexts().join('\n').toStdString();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(Child<QLabel>(ret, "LabRet")->text(), "No hay filas retenidas.");
  EXPECT_EQ(app->Lines().size(), 3);
  EXPECT_EQ(Retenidas(), "");

  // Esc closes the window.
  QApplication::setActiveWindow(&ret);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Escape);
  Settle();
  EXPECT_EQ(w.Retenidas(), nullptr);
}

TEST_F(RetenidasTest, DiscardingAsksNamingTheRowAndOnYesMarksItWithoutItsRecord) {
  Start(true);
  Tick();
  FrmRet& ret = OpenHeld();
  auto* grid = Child<QTableWidget>(ret, "DgRet");
  auto* descartar = Child<QPushButton>(ret, "CmdDescartar");
  ASSERT_TRUE(descartar->isEnabled());

  box().Push(BoxAnswer::No);
  QTest::mouseClick(descartar, Qt::LeftButton);
  ASSERT_EQ(box().count(), 1);
  const QString asked = box().last().text;
  EXPECT_TRUE(asked.contains(QString("Customer %1 (CustomerNumber=2)").arg(bad)))
      << asked.toStdString();
  EXPECT_TRUE(asked.contains("Motivo: Uso no válido de Null: columna CustomerName"))
      << asked.toStdString();
  EXPECT_EQ(box().last().style, (BoxStyle{BoxIcon::Question, BoxButtons::YesNo, 2}))
      << "No is the default";
  EXPECT_EQ(grid->rowCount(), 1);
  EXPECT_EQ(StatusFlag(), 0);

  box().Push(BoxAnswer::Yes);
  QTest::mouseClick(descartar, Qt::LeftButton);
  EXPECT_EQ(box().count(), 2) << BoxTexts().join('\n').toStdString();
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_FALSE(descartar->isEnabled());
  EXPECT_EQ(StatusFlag(), 1);
  EXPECT_EQ(app->Lines().size(), 2) << "its record is never written";
  EXPECT_EQ(Retenidas(), "");
  QList<history::Run> runs;
  QString error;
  ASSERT_TRUE(history::List(app->folder(), {}, &runs, &error)) << error.toStdString();
  ASSERT_FALSE(runs.isEmpty());
  EXPECT_EQ(runs.first().kind, "discard");
  EXPECT_EQ(runs.first().program, "sVyk6 (manual)");
}

TEST_F(RetenidasTest, TheOptionRoundTripsThroughTheOptionsDialog) {
  // A store made before the option existed has no row for it.
  app->ExecStore("DELETE FROM VykOptions WHERE NumOpc=?", {kRetener});
  ASSERT_TRUE(mVyk6::InicioPrograma(app->folder()));
  for (const bool retener : {true, false}) {
    auto* dialog = new FrmCnx;
    dialog->Cargar();
    dialog->show();
    Settle();
    auto* box28 = Child<QCheckBox>(*dialog, "CheRetener");
    EXPECT_EQ(box28->isChecked(), !retener) << "as stored";
    auto* automatico = Child<QCheckBox>(*dialog, "CheAuto");
    EXPECT_EQ(box28->isEnabled(), automatico->isChecked()) << "only with the automatic cycle";
    automatico->setChecked(true);
    Child<QLineEdit>(*dialog, "TxtSeg")->setText("30");
    EXPECT_TRUE(box28->isEnabled());
    box28->setChecked(retener);
    box().Push(BoxAnswer::Yes);
    QTest::mouseClick(Child<QPushButton>(*dialog, "CmdAceptar"), Qt::LeftButton);
    EXPECT_EQ(app->StoreScalar("SELECT Valor FROM VykOptions WHERE NumOpc=?", {kRetener}),
              retener ? "1" : "0");
    EXPECT_EQ(cycle::RetenerFilas(*mVyk6::oMotor), retener);
    mVyk6::Descargar(dialog);
    Settle();
    // Read back as a new start reads it.
    Vyk6Lib::clVyk6 e(tp.platform);
    ASSERT_TRUE(e.ReadParametes(app->folder()));
    EXPECT_EQ(cycle::RetenerFilas(e), retener);
  }
}

}  // namespace
}  // namespace vyk6::test
