// What the operator reads about the passes: the result of the last pass in
// the status line, the history window with every run and each run whole,
// and the backlog of the staging tables under the buttons.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSysInfo>
#include <QTableWidget>
#include <QTest>
#include <QTime>
#include <QTimer>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/clVyk6.h"
#include "program/DisplayFormats.h"
#include "program/FrmHis.h"
#include "program/FrmVyk.h"
#include "program/StatusLine.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

// The id of a process that has ended.
qint64 GonePid() {
  QProcess gone;
  gone.start("true", QStringList());
  EXPECT_TRUE(gone.waitForStarted());
  // Read while the process still counts as running: once it has finished, processId() gives 0. The
  // wait that follows makes sure that the id belongs to a process that has ended.
  const qint64 pid = gone.processId();
  gone.waitForFinished();
  return pid;
}

// Sends passes from the main window and then reads them back where the operator does: in the
// result slot, the history window and the backlog labels. A test can also change the history file
// through a connection of its own, to make runs that sending alone would not give, such as one of
// another day or one killed at work.
class HistorialTest : public ProgramTest {
 protected:
  void Open() {
    ASSERT_TRUE(w.Cargar(app->folder()));
    w.show();
    QApplication::setActiveWindow(&w);
    Settle();
  }
  void Send() { QTest::mouseClick(Child<QPushButton>(w, "CmdEnviar"), Qt::LeftButton); }
  QString Result() { return w.LineaEstado()->Texto(StatusLine::Slot::Resultado); }
  // The backlog labels' texts, in pass order.
  QStringList Backlog() {
    QStringList texts;
    for (int i = 0; i < 7; ++i)
      texts << Child<QLabel>(w, QStringLiteral("LabPen_%1").arg(i).toLatin1().constData())->text();
    return texts;
  }
  // "Último envío HH:MM:SS: " and what follows, the time of a pass just sent.
  static void ExpectResult(const QString& shown, const QString& rest) {
    static const QRegularExpression time(QStringLiteral("^Último envío \\d\\d:\\d\\d:\\d\\d: "));
    // The time is checked for its form alone, because the second of a real pass is not known
    // beforehand.
    EXPECT_TRUE(time.match(shown).hasMatch()) << shown.toStdString();
    // The separator is a colon with a space, which the colons inside the time do not match.
    // "Último envío 14:32:05: 7 registros, 0 fallidos" leaves "7 registros, 0 fallidos".
    EXPECT_EQ(shown.section(QStringLiteral(": "), 1), rest);
  }
  // Runs `sql` on the folder's history, as another process would.
  void History(const QString& sql, const QVariantList& bound = {}) {
    auto cnn = tp.platform.data->NewConnection();
    cnn->SetConnectionString("Provider=SQLite;Data Source=" + vyk6::history::PathIn(app->folder()));
    ASSERT_TRUE(cnn->Open().ok());
    const vyk6::Status s = cnn->Execute(sql, bound);
    EXPECT_TRUE(s.ok()) << s.error().description.toStdString();
    cnn->Close();
  }
  // Leaves the newest run as a process killed at work leaves it: begun,
  // never ended, by a process that is gone.
  void KillNewestRun() {
    History(
        "UPDATE Run SET Outcome='running', Ended=NULL, Pid=? WHERE Id=(SELECT MAX(Id) FROM Run)",
        {GonePid()});
  }
  FrmVyk w;
};

TEST(StatusLine, SaysWhatAPassWroteAndWhereItFailed) {
  using vyk6::pass::Result;
  using vyk6::pass::TableResult;
  const Entity* carrier = ParseEntity("Carrier");
  const Entity* customer = ParseEntity("Customer");
  const Entity* delivery = ParseEntity("Delivery");
  struct Case {
    const char* what;
    Result result;
    QString text;
  };
  // The records told are those written: 1 + 1203 + 0 = 1204, not the 3, 1203 and 2 that come
  // first. The failed count comes from `failures`, and the names from the tables that are not ok,
  // in their order.
  Result failed;
  failed.ok = false;
  failed.failures = 2;
  failed.tables = {TableResult{carrier, false, 3, 1, 1, false, "x", 0, {}, {}, 0, {}},
                   TableResult{customer, true, 1203, 1203, 1203, false, {}, 0, {}, {}, 0, {}},
                   TableResult{delivery, false, 2, 0, 0, false, "y", 0, {}, {}, 0, {}}};
  // Written so far is 5 + 4 = 9. Customer is not ok either, but it was stopped and `failures` is
  // 0, so no table is named as failed.
  Result stopped;
  stopped.stopped = true;
  stopped.tables = {TableResult{carrier, true, 5, 5, 5, false, {}, 0, {}, {}, 0, {}},
                    TableResult{customer, false, 9, 4, 4, true, {}, 0, {}, {}, 0, {}}};
  Result notice;
  notice.notice = "No se puede escribir el historial";
  notice.tables = {TableResult{customer, true, 1204, 1204, 1204, false, {}, 0, {}, {}, 0, {}}};
  const QList<Case> cases = {
      {"nothing found", Result{}, "Último envío 14:32:05: 0 registros, 0 fallidos"},
      {"two failed runs", failed,
       "Último envío 14:32:05: 1.204 registros, 2 fallidos (falló en Carrier, Delivery)"},
      {"stopped", stopped,
       "Último envío 14:32:05: 9 registros, 0 fallidos, detenido antes de terminar"},
      {"a notice", notice,
       "Último envío 14:32:05: 1.204 registros, 0 fallidos | No se puede escribir el historial"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusLine::UltimoEnvio(QTime(14, 32, 5), c.result), c.text) << c.what;

  // Dots group the digits in threes from the right, and a minus sign is not counted as a digit:
  // -4321 gives "-4.321".
  for (const auto& [n, text] : QList<QPair<qint64, QString>>{
           {0, "0"}, {999, "999"}, {1000, "1.000"}, {1234567, "1.234.567"}, {-4321, "-4.321"}})
    EXPECT_EQ(display::Miles(n), text);
  // A negative age reads as 0 s. From an hour on two units are shown: 11100 = 3 * 3600 + 5 * 60
  // gives "3 h 05 min", with the minutes in two digits, and 190800 = 2 * 86400 + 5 * 3600 gives "2
  // d 5 h".
  for (const auto& [s, text] : QList<QPair<qint64, QString>>{
           {-3, "0 s"}, {59, "59 s"}, {2100, "35 min"}, {11100, "3 h 05 min"}, {190800, "2 d 5 h"}})
    EXPECT_EQ(display::Antiguedad(s), text);
}

TEST(StatusLine, CountsOfOneAreSaidInTheSingular) {
  struct Case {
    qint64 n;
    QString text;
  };
  // The singular is for exactly 1; 0 and -1 take the plural.
  for (const Case& c : {Case{0, "0 registros"}, Case{1, "1 registro"}, Case{2, "2 registros"},
                        Case{1204, "1.204 registros"}, Case{-1, "-1 registros"}})
    EXPECT_EQ(display::Cantidad(c.n, "registro", "registros"), c.text);
  const Entity* carrier = ParseEntity("Carrier");
  const Entity* customer = ParseEntity("Customer");
  struct Pass {
    qint64 written;
    int failures;
    QString text;
  };
  // The two nouns agree each with its own number. Two failures in one table count 2 but name
  // Carrier once, so the count is not that of the tables.
  for (const Pass& c : {Pass{1, 1, "1 registro, 1 fallido (falló en Carrier)"},
                        Pass{1, 0, "1 registro, 0 fallidos"},
                        Pass{2, 2, "2 registros, 2 fallidos (falló en Carrier)"}}) {
    vyk6::pass::Result r;
    r.failures = c.failures;
    r.ok = c.failures == 0;
    r.tables = {vyk6::pass::TableResult{
        customer, true, c.written, c.written, c.written, false, {}, 0, {}, {}, 0, {}}};
    if (c.failures > 0)
      r.tables << vyk6::pass::TableResult{carrier, false, 1, 0, 0, false, "x", 0, {}, {}, 0, {}};
    EXPECT_EQ(StatusLine::UltimoEnvio(QTime(14, 32, 5), r), "Último envío 14:32:05: " + c.text);
  }
}

TEST(StatusLine, TheLastPassOfTheHistorySaysWhenItRanAndHowItEnded) {
  using vyk6::history::Run;
  using vyk6::history::TableLine;
  const QDate today(2026, 12, 14);
  const QDateTime at(today, QTime(14, 32, 5));
  const auto run = [&](const QString& outcome, QList<TableLine> tables, QDateTime started) {
    Run r;
    r.kind = "pass";
    r.started = started;
    r.outcome = outcome;
    r.tables = std::move(tables);
    return r;
  };
  const TableLine customer{"Customer", 1204, 1204, 0, "ok", 0};
  const TableLine one{"Customer", 1, 1, 0, "ok", 0};
  const TableLine carrierFailed{"Carrier", 3, 2, 1, "failed", 0};
  Run killed = run("running", {customer}, at);
  // A process id means something on its own machine, so the run is given this host; with a process
  // that has ended there, it reads as interrupted.
  killed.host = QSysInfo::machineHostName();
  killed.pid = GonePid();
  struct Case {
    const char* what;
    std::optional<Run> pass;
    // The time of the last pass that found nothing, which is no run of the history; an invalid
    // QDateTime means that there was none.
    QDateTime idle;
    QString text;
  };
  // Today's pass shows the time alone; one of another day shows its date first. Of the run and the
  // pass that found nothing the later one is told: 300 seconds after 14:32:05 gives 14:37:05 with
  // 0 records, while 300 seconds before leaves the run's own text. A refused pass gives no counts.
  const QList<Case> cases = {
      {"none", std::nullopt, QDateTime(), ""},
      {"ok today", run("ok", {customer}, at), QDateTime(),
       "Último envío 14:32:05: 1.204 registros, 0 fallidos"},
      {"one record", run("ok", {one}, at), QDateTime(),
       "Último envío 14:32:05: 1 registro, 0 fallidos"},
      {"failed yesterday", run("failed", {one, carrierFailed}, at.addDays(-1)), QDateTime(),
       "Último envío 13/12/2026 14:32:05: 3 registros, 1 fallido (falló en Carrier)"},
      {"stopped", run("stopped", {customer}, at), QDateTime(),
       "Último envío 14:32:05: 1.204 registros, 0 fallidos, detenido antes de terminar"},
      {"killed", killed, QDateTime(),
       "Último envío 14:32:05: 1.204 registros, 0 fallidos, interrumpido"},
      {"refused", run("refused", {}, at), QDateTime(), "Último envío 14:32:05: no realizado"},
      {"a pass that found nothing since", run("ok", {customer}, at), at.addSecs(300),
       "Último envío 14:37:05: 0 registros, 0 fallidos"},
      {"a pass that found nothing before", run("ok", {customer}, at), at.addSecs(-300),
       "Último envío 14:32:05: 1.204 registros, 0 fallidos"},
      {"only passes that found nothing", std::nullopt, at.addDays(-2),
       "Último envío 12/12/2026 14:32:05: 0 registros, 0 fallidos"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusLine::UltimoEnvio(c.pass, c.idle, today), c.text) << c.what;
}

TEST_F(HistorialTest, AtStartTheLineShowsTheLastPassOfTheHistory) {
  // No history yet: nothing to say.
  Open();
  EXPECT_EQ(Result(), "");
  app->Insert("Carrier", {{"CarrierName", QVariant()}});  // fails; the box is cancelled
  app->Insert("Customer", {{"CustomerNumber", "900"}});
  Send();
  const QString sent = Result();
  ExpectResult(sent, "1 registro, 1 fallido (falló en Carrier)");
  // Repeats the start of the program as far as the line is concerned: the engine is dropped, and a
  // second window is loaded on the same folder and read without being shown. The engine is dropped
  // again at the end, so w is not used after the first call.
  const auto atStart = [&] {
    mVyk6::oMotor.reset();
    FrmVyk again;
    EXPECT_TRUE(again.Cargar(app->folder()));
    const QString text = again.LineaEstado()->Texto(StatusLine::Slot::Resultado);
    mVyk6::oMotor.reset();
    return text;
  };
  const QString shown = atStart();
  ExpectResult(shown, "1 registro, 1 fallido (falló en Carrier)");
  // "Último envío " is 13 characters, so mid(13, 8) is the time. The line after a pass and the one
  // read from the history may differ by a second, hence the tolerance.
  EXPECT_LE(std::abs(QTime::fromString(shown.mid(13, 8), "HH:mm:ss")
                         .secsTo(QTime::fromString(sent.mid(13, 8), "HH:mm:ss"))),
            1)
      << shown.toStdString() << " / " << sent.toStdString();
  // A pass of another day carries its date.
  History(
      "UPDATE Run SET Started=strftime('%Y-%m-%dT%H:%M:%fZ', Started, '-1 day') "
      "WHERE Id=(SELECT MAX(Id) FROM Run)");
  // The run was moved back by a whole day in the file, so the line has yesterday's date between
  // its opening words and the time.
  const QString yesterday = QDate::currentDate().addDays(-1).toString("dd/MM/yyyy");
  EXPECT_TRUE(atStart().startsWith("Último envío " + yesterday + " ")) << atStart().toStdString();
  // A pass killed at work.
  KillNewestRun();
  EXPECT_TRUE(atStart().endsWith(", interrumpido")) << atStart().toStdString();
  EXPECT_EQ(box().count(), 1);
}

TEST_F(HistorialTest, ColumnsShowTheirWholeTextsAndAKilledRunIsInTheFailedColour) {
  // Three runs with three different ends: seven good rows, a failed carrier beside a good
  // customer, and a driver whose run is then rewritten as killed.
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  Send();
  app->Insert("Carrier", {{"CarrierName", QVariant()}});  // fails; the box is cancelled
  app->Insert("Customer", {{"CustomerNumber", "900"}});
  Send();
  // Marks the failed carrier as processed, or the next pass would take it up and fail again.
  app->Exec("UPDATE Carrier SET StatusFlag=1");
  app->Insert("Driver", {{"DriverNumber", "77"}});
  Send();
  KillNewestRun();
  w.findChild<QAction*>("MnuOpc_4")->trigger();
  Settle();
  FrmHis* his = w.Historial();
  ASSERT_TRUE(his);
  auto* grid = Child<QTableWidget>(*his, "DgHis");
  ASSERT_EQ(grid->rowCount(), 3);
  // The count of failed runs includes the interrupted one.
  EXPECT_EQ(Child<QLabel>(*his, "LabHis")->text().section("  -  ", 0, 0), "3 envíos, 2 fallidos");
  const int result = grid->columnCount() - 1;
  EXPECT_EQ(grid->item(0, result)->text(), "Interrumpido");
  EXPECT_EQ(grid->item(1, result)->text(), "Fallido (Carrier)");
  EXPECT_EQ(grid->item(2, result)->text(), "Correcto");
  for (int c = 0; c < grid->columnCount(); ++c) {
    SCOPED_TRACE(c);
    for (int row : {0, 1}) EXPECT_EQ(grid->item(row, c)->foreground().color(), QColor(192, 0, 0));
    EXPECT_NE(grid->item(2, c)->foreground().color(), QColor(192, 0, 0));
  }
  // Every column as wide as its heading and its texts (a criterion up to
  // its limit), and the window as wide as the columns where the screen
  // allows.
  const QFontMetrics cells = grid->fontMetrics();
  const QFontMetrics heads = grid->horizontalHeader()->fontMetrics();
  int columns = 0;
  for (int c = 0; c < grid->columnCount(); ++c) {
    const QString heading = grid->horizontalHeaderItem(c)->text();
    SCOPED_TRACE(heading.toStdString());
    const int width = grid->columnWidth(c);
    columns += width;
    EXPECT_GE(width, heads.horizontalAdvance(heading));
    for (int row = 0; row < grid->rowCount(); ++row) {
      const QString text = grid->item(row, c)->text();
      // A criterion may be cut at 250 pixels; for the other columns the limit of 1 << 20 is too
      // wide to matter, so the whole text must fit.
      EXPECT_GE(width,
                std::min(cells.horizontalAdvance(text), heading == "Criterio" ? 250 : 1 << 20))
          << text.toStdString();
    }
  }
  const int screen = his->screen()->availableGeometry().width();
  // The window is at least as wide as its columns together, unless the screen is narrower, and
  // then it fills the screen.
  EXPECT_GE(his->width(), std::min(columns, screen));
  EXPECT_LE(his->width(), screen);
}

TEST_F(HistorialTest, EachPassSaysItsResultAndTheHistoryShowsItNewestFirst) {
  for (const QString& t : TableNames()) app->Insert(t);
  Open();
  Send();
  ExpectResult(Result(), "7 registros, 0 fallidos");
  // A failing carrier (its box cancelled) beside a customer that goes.
  app->Insert("Carrier", {{"CarrierName", QVariant()}});
  app->Insert("Customer", {{"CustomerNumber", "900"}});
  Send();
  ExpectResult(Result(), "1 registro, 1 fallido (falló en Carrier)");
  EXPECT_EQ(box().count(), 1);
  // The status line keeps the folder after the result.
  EXPECT_TRUE(w.LineaEstado()->text().endsWith(" | Carpeta de la aplicación: " + app->folder()));
  // A pass that finds nothing says so too.
  app->Exec("UPDATE Carrier SET StatusFlag=1");
  Send();
  ExpectResult(Result(), "0 registros, 0 fallidos");

  w.findChild<QAction*>("MnuOpc_4")->trigger();
  Settle();
  FrmHis* his = w.Historial();
  ASSERT_TRUE(his);
  auto* grid = Child<QTableWidget>(*his, "DgHis");
  ASSERT_EQ(grid->rowCount(), 2);  // the pass that found nothing is no run
  QStringList header;
  for (int c = 0; c < grid->columnCount(); ++c) header << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(header, QStringList({"Envío", "Inicio", "Tipo", "Programa", "Criterio", "Seleccionados",
                                 "Escritos", "Fallidos", "Retenidas", "Avisos", "Resultado"}));
  // The start time is left blank here because it changes with each test run; its format is checked
  // further down.
  auto cells = [&](int row) {
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c)
      texts << (c == 1 ? QString() : grid->item(row, c)->text());
    return texts;
  };
  const qint64 first = grid->item(1, 0)->text().toLongLong();
  // After the criterion come two rows selected, one written, one failed, none held back, and one
  // notice, the cancelled box.
  EXPECT_EQ(cells(0), QStringList({QString::number(first + 1), "", "Envío", "sVyk6 (manual)",
                                   "StatusFlag=0", "2", "1", "1", "0", "1", "Fallido (Carrier)"}));
  EXPECT_EQ(cells(1), QStringList({QString::number(first), "", "Envío", "sVyk6 (manual)",
                                   "StatusFlag=0", "7", "7", "0", "0", "0", "Correcto"}));
  EXPECT_TRUE(QDateTime::fromString(grid->item(0, 1)->text(), "dd/MM/yyyy HH:mm:ss").isValid())
      << grid->item(0, 1)->text().toStdString();
  for (int c = 0; c < grid->columnCount(); ++c) {
    EXPECT_EQ(grid->item(0, c)->foreground().color(), QColor(192, 0, 0));
    EXPECT_NE(grid->item(1, c)->foreground().color(), QColor(192, 0, 0));
    EXPECT_FALSE(grid->item(0, c)->flags() & Qt::ItemIsEditable);
  }

  // Enter on the failed run opens it whole: its tables and its box with the
  // answer.
  grid->setFocus();
  grid->setCurrentCell(0, 0);
  QTest::keyClick(grid, Qt::Key_Return);
  ASSERT_TRUE(his->Detalle());
  const QString whole = Child<QPlainTextEdit>(*his->Detalle(), "TxtEnvio")->toPlainText();
  EXPECT_TRUE(whole.startsWith(QStringLiteral("Envío %1: Envío, Fallido").arg(first + 1)))
      << whole.toStdString();
  // The spaces between the numbers depend on the padding, hence " +". The numbers are the
  // selected, written, failed and held rows.
  EXPECT_TRUE(whole.contains(QRegularExpression("Carrier +1 +0 +1 +0  Fallido")))
      << whole.toStdString();
  EXPECT_TRUE(whole.contains(QRegularExpression("Customer +1 +1 +0 +0  Correcto")));
  EXPECT_TRUE(whole.contains("\"Error No. ")) << whole.toStdString();
  EXPECT_TRUE(whole.contains("respuesta: Cancelar")) << whole.toStdString();
  // The box's first line must be in the text as it was shown, without the carriage return that a
  // line end may leave.
  EXPECT_TRUE(whole.contains(QString(box().shown().at(0).text.split(u'\n').at(0)).remove(u'\r')));
  // A double click opens the other one instead.
  const QPoint second = grid->visualRect(grid->model()->index(1, 2)).center();
  // The view accepts a double click on a cell that was pressed just before, so a single click goes
  // first. The point is in viewport coordinates, so both events go to the viewport.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
  Settle();
  ASSERT_TRUE(his->Detalle());
  EXPECT_EQ(his->Detalle()->windowTitle(), QStringLiteral("Envío %1").arg(first));
  EXPECT_TRUE(
      Child<QPlainTextEdit>(*his->Detalle(), "TxtEnvio")->toPlainText().contains("Sin avisos."));
  his->Detalle()->close();
  Settle();

  // An automatic pass, then "Actualizar".
  app->Insert("Driver", {{"DriverNumber", "77"}});
  // The options are changed on the running engine, and ConfigInicial makes the window take them
  // without loading again. The interval is one second, so a single timeout starts the pass.
  mVyk6::oMotor->OptAutomatico(true);
  mVyk6::oMotor->OptTiempo("0,1");
  w.ConfigInicial();
  QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerCiclo"), "timeout");
  ExpectResult(Result(), "1 registro, 0 fallidos");
  Child<QPushButton>(*his, "CmdActualizar")->click();
  ASSERT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->item(0, 3)->text(), "sVyk6 (automático)");
  EXPECT_EQ(box().count(), 1);

  // Esc closes the window.
  QApplication::setActiveWindow(his);
  grid->setFocus();
  QTest::keyClick(grid, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(w.Historial());
}

TEST_F(HistorialTest, TheBacklogShowsWhatWaitsBeforeAPassAndNothingAfter) {
  for (const QString& t : TableNames()) app->Insert(t);
  app->Insert("Customer", {{"CustomerNumber", "900"}});
  // 35 minutes back, in the form in which UpdateDate is stored, so the label must give "35 min" as
  // the age.
  const QString early =
      QDateTime::currentDateTime().addSecs(-35 * 60).toString("yyyyMMdd HH:mm:ss");
  app->Exec("UPDATE Delivery SET UpdateDate=?", {early});
  Open();
  const QStringList before = Backlog();
  const QStringList order = TableNames(PassOrder());
  ASSERT_EQ(before.size(), order.size());
  for (int i = 0; i < order.size(); ++i) {
    const QString count = order.at(i) == "Customer" ? "2" : "1";
    // The age is compared for Delivery alone, below; the other labels are checked up to the
    // opening parenthesis.
    EXPECT_TRUE(before.at(i).startsWith(order.at(i) + ' ' + count + " ("))
        << before.at(i).toStdString();
  }
  EXPECT_TRUE(before.contains("Delivery 1 (35 min)")) << before.join(", ").toStdString();
  EXPECT_FALSE(Child<QLabel>(w, "LabPenErr")->isVisible());

  // Read again by the timer, but never during a pass.
  app->Insert("Carrier", {{"CarrierNumber", "200"}});
  QStringList inside;
  DuringPass([&] {
    // The new carrier would show as 2 if the timer read during the pass; the labels must still be
    // those from before.
    QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerPen"), "timeout");
    inside = Backlog();
  });
  Send();
  EXPECT_EQ(inside, before);
  QStringList none;
  // A table with nothing waiting shows its count without an age. The labels are at zero right
  // after the pass, with no timeout in between.
  for (const QString& t : order) none << t + " 0";
  EXPECT_EQ(Backlog(), none);
  app->Insert("Vehicle", {{"VehicleNumber", "X9"}});
  QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerPen"), "timeout");
  EXPECT_TRUE(Backlog().at(order.indexOf("Vehicle")).startsWith("Vehicle 1 ("));

  // A staging database that cannot be read is said in the window, without a
  // box.
  app->Exec("DROP TABLE Delivery");
  QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerPen"), "timeout");
  auto* error = Child<QLabel>(w, "LabPenErr");
  EXPECT_TRUE(error->isVisible());
  EXPECT_TRUE(error->text().startsWith("No se pueden leer los registros sin procesar: "))
      << error->text().toStdString();
  // The counts are hidden while the error is on view, so no old number can be taken for the
  // present one.
  EXPECT_FALSE(Child<QLabel>(w, "LabPen_0")->isVisible());
  EXPECT_EQ(box().count(), 0);
  // After a failed reading the timer asks again only once a minute.
  app->Exec("CREATE TABLE Delivery (StatusFlag INTEGER, UpdateDate TEXT)");
  // The table is readable again by now, yet eleven timeouts leave the error on view; the twelfth
  // reads again and clears it.
  for (int tick = 1; tick <= 11; ++tick) {
    QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerPen"), "timeout");
    EXPECT_TRUE(error->isVisible()) << tick;
  }
  QMetaObject::invokeMethod(w.findChild<QTimer*>("TimerPen"), "timeout");
  EXPECT_FALSE(error->isVisible());
  EXPECT_EQ(Backlog().at(order.indexOf("Delivery")), "Delivery 0");
}

TEST_F(HistorialTest, AHistoryThatCannotBeReadIsSaidInTheWindow) {
  // A history whose runs table is not the one the program reads.
  QFile made(vyk6::history::PathIn(app->folder()));
  // An empty file is a valid empty SQLite database, so the table below can be created in it.
  ASSERT_TRUE(made.open(QIODevice::WriteOnly));
  made.close();
  auto cnn = tp.platform.data->NewConnection();
  cnn->SetConnectionString("Provider=SQLite;Data Source=" + vyk6::history::PathIn(app->folder()));
  ASSERT_TRUE(cnn->Open().ok());
  // The table has the name the program looks for but no column besides Id, so the file opens and
  // reading the runs fails.
  ASSERT_TRUE(cnn->Execute("CREATE TABLE Run (Id INTEGER PRIMARY KEY)", {}).ok());
  cnn->Close();
  Open();
  w.findChild<QAction*>("MnuOpc_4")->trigger();
  Settle();
  // The window opens even so, with the cause in its caption and an empty grid, and no box.
  ASSERT_TRUE(w.Historial());
  auto* caption = Child<QLabel>(*w.Historial(), "LabHis");
  EXPECT_TRUE(caption->text().startsWith("No se puede leer el historial: "))
      << caption->text().toStdString();
  EXPECT_EQ(Child<QTableWidget>(*w.Historial(), "DgHis")->rowCount(), 0);
  EXPECT_EQ(box().count(), 0);
}

}  // namespace
}  // namespace vyk6::test
