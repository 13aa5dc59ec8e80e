// The library error box: its text and title, and the Retry/Cancel convention.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>

#include "Vyk6Lib/ConsoleMsgBox.h"
#include "Vyk6Lib/ModVyk6.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/error/ErrorBox.h"
#include "platform/Failure.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

using Vyk6Lib::ModVyk6::ModuloActual;
using Vyk6Lib::ModVyk6::MostrarError;
using Vyk6Lib::ModVyk6::RespuestaErrorLib;
using Vyk6Lib::ModVyk6::TextoErrorLib;

// Checks the text an error box shows, what its answer makes the failed step do, and what happens
// when the box itself fails. Simple cases call MostrarError with a scripted box; others run a step
// through ErrorBox, whose Retry repeats it as the answers say and whose Report runs it once. The
// last two tests drive a whole engine, one with a box that throws and one with the console box of
// an unattended run. Answers must be queued before the step that shows the box, and the module
// label is shared state that changes the text.
const QString kLine1 =
    QStringLiteral("Se ha producido un error en el módulo Corvan ® 2000 - Library ");

class ErrorBoxTest : public ::testing::Test {
 protected:
  // The label is shared by the process and ends up in the third line of the text, so a leftover
  // would break the next test's expected wording.
  void TearDown() override { ModuloActual().clear(); }
  // Records what was shown and answers from the queue, with no engine or platform involved.
  ScriptedMsgBox box;
};

TEST_F(ErrorBoxTest, ComposesThreeLinesAndTheTitle) {
  struct Row {
    qint32 number;
    QString module;
    QString line2;
    QString line3;
    QString title;
  };
  // The second row adds the module to the third line and shows that a negative number is printed
  // with its sign. A label of blanks counts as none, so the last row looks like the first.
  for (const Row& r :
       {Row{5, "", "[ 5  D ]", " Origen (Programa,Módulo o Control) : S File agencias",
            "Error No. 5"},
        Row{-2147217843, "cl.Vyk6", "[ -2147217843  D ]",
            " Origen (Programa,Módulo o Control) : S File agencias Módulo: cl.Vyk6",
            "Error No. -2147217843"},
        Row{7, "   ", "[ 7  D ]", " Origen (Programa,Módulo o Control) : S File agencias",
            "Error No. 7"}}) {
    ModuloActual() = r.module;
    box.Push(BoxAnswer::Cancel);
    MostrarError(box, {r.number, "D", "S"}, "File agencias", BoxStyle::ErrorRetryCancel());
    const QString expected = kLine1 + "\r\n" + r.line2 + "\r\n" + r.line3;
    EXPECT_EQ(box.last().text, expected);
    // The last text stays readable after the box is gone, and must be exactly what was shown.
    EXPECT_EQ(TextoErrorLib(), expected);
    EXPECT_EQ(box.last().title, r.title);
    EXPECT_EQ(box.last().style, BoxStyle::ErrorRetryCancel());
  }
}

// The failures of the system an operator meets are said in Spanish first,
// with the driver's or the system's own text kept as the detail; anything
// else is shown as it comes.
TEST_F(ErrorBoxTest, SaysTheSystemsFailuresInSpanishAndKeepsTheirTextAsDetail) {
  const QString locked = "La base de datos está bloqueada u ocupada";
  const QString lost = "Se perdió la conexión con la base de datos";
  const QString full = "El disco está lleno";
  const QString denied = "Permiso denegado: el programa";
  struct Row {
    ErrorInfo error;
    QString meaning;  // empty: shown as it comes
  };
  // The wording decides, not the number: the server failures with number 0 mean locked, lost or
  // denied depending on their text. The library's own path error is explained too when its text
  // says that no space is left, though kDiskFull, already in Spanish, is not.
  for (const Row& r : {
           Row{{5, "Unable to fetch row: database is locked", "QSQLITE"}, locked},
           Row{{6, "database table is locked: Carrier", "QSQLITE"}, locked},
           Row{{0, "ERROR:  canceling statement due to lock timeout", "QPSQL"}, locked},
           Row{{1222, "[FreeTDS][SQL Server]Lock request time out period exceeded.", "QODBC"},
               locked},
           Row{{0, "server closed the connection unexpectedly\n\tThis probably means ...", "QPSQL"},
               lost},
           Row{{0, "could not connect to server: Connection refused", "QPSQL"}, lost},
           Row{{20009, "Unable to connect: Adaptive Server is unavailable or does not exist",
                "QODBC"},
               lost},
           Row{{13, "database or disk is full Unable to execute statement", "QSQLITE"}, full},
           Row{{err::kPathFileAccess,
                "Error de acceso a la ruta o al archivo: /x/f.mnt: No space left on device",
                kLibrarySource},
               full},
           Row{{8, "attempt to write a readonly database Unable to fetch row", "QSQLITE"}, denied},
           Row{{0, "ERROR:  permission denied for table carrier", "QPSQL"}, denied},
           // Already Spanish, or not a failure of the system.
           Row{{err::kDiskFull, "Disco lleno: /x/f.mnt", kLibrarySource}, {}},
           Row{{err::kPermissionDenied, "Permiso denegado: /x", kLibrarySource}, {}},
           Row{{err::kOverflow, "Desbordamiento: OrderNumber (Delivery DeliveryId=4)",
                kLibrarySource},
               {}},
           Row{{19, "UNIQUE constraint failed: Carrier.CarrierNumber", "QSQLITE"}, {}},
       }) {
    box.Push(BoxAnswer::Cancel);
    MostrarError(box, r.error, "Envío", BoxStyle::ErrorRetryCancel());
    // The second of the three lines holds the number and the description, so the other lines
    // cannot satisfy the checks by accident.
    const QString line2 = box.last().text.split("\r\n").at(1);
    if (r.meaning.isEmpty()) {
      EXPECT_EQ(line2, "[ " + QString::number(r.error.number) + "  " + r.error.description + " ]");
    } else {
      // The expected meanings are just the beginnings of the Spanish sentences, hence a test of
      // the start here and of the end for the detail.
      EXPECT_TRUE(line2.startsWith("[ " + QString::number(r.error.number) + "  " + r.meaning))
          << line2.toStdString();
      EXPECT_TRUE(line2.endsWith(" Detalle del sistema: " + r.error.description + " ]"))
          << line2.toStdString();
    }
  }
}

// A box says what it stops: Cancel on a box that can be retried, the box
// itself on one that cannot.
TEST_F(ErrorBoxTest, SaysWhatItStops) {
  ErrorBox errors(box);
  // Builds a new failure on each call, so the same step can serve for Retry and for Report.
  const auto fails = [] { return LibraryError(err::kOverflow, "OrderNumber"); };
  box.Push({BoxAnswer::Cancel, BoxAnswer::Ok, BoxAnswer::Cancel});
  // Returns the name that was set before, empty the first time, so a caller can put it back when
  // its own part ends.
  EXPECT_EQ(errors.SetStops("la tabla Delivery"), "");
  errors.Retry("File Ordenes", fails);
  EXPECT_TRUE(
      box.last().text.endsWith("\r\nCancelar detiene la tabla Delivery; las filas no "
                               "enviadas quedan para el próximo envío."));
  // Report cannot repeat the step, so its sentence says that the table stops here, with the name
  // capitalised at the start, where Retry's says what Cancel would stop.
  errors.Report("Reg Ordenes", fails);
  EXPECT_TRUE(
      box.last().text.endsWith("\r\nLa tabla Delivery se detiene aquí; las filas no "
                               "enviadas quedan para el próximo envío."));
  EXPECT_EQ(errors.SetStops(""), "la tabla Delivery");
  errors.Retry("File Ordenes", fails);
  // With the name emptied the text ends at the origin again and no sentence is added.
  EXPECT_TRUE(box.last().text.endsWith("File Ordenes")) << box.last().text.toStdString();
}

TEST_F(ErrorBoxTest, MapsTheAnswerToAgainGoOnOrLeave) {
  struct Row {
    BoxAnswer answer;
    int code;
  };
  // 0 runs the step again, 1 goes on with the next one and -1 leaves. Yes counts as Retry, while
  // Ok, No and Abort fall in with Cancel.
  for (const Row& r : {Row{BoxAnswer::Retry, 0}, Row{BoxAnswer::Yes, 0}, Row{BoxAnswer::Ignore, 1},
                       Row{BoxAnswer::Cancel, -1}, Row{BoxAnswer::Ok, -1}, Row{BoxAnswer::No, -1},
                       Row{BoxAnswer::Abort, -1}}) {
    box.Push(r.answer);
    EXPECT_EQ(MostrarError(box, {1, "d", "s"}, "x", BoxStyle::ErrorRetryCancel()), r.code);
    // The code is also kept for callers that ask afterwards, so it must follow the latest box.
    EXPECT_EQ(RespuestaErrorLib(), r.code);
  }
}

TEST_F(ErrorBoxTest, ThreeRetriesRunTheStepFourTimesAndCancelEndsIt) {
  ErrorBox errors(box);
  box.Push({BoxAnswer::Retry, BoxAnswer::Retry, BoxAnswer::Retry, BoxAnswer::Cancel});
  int runs = 0;
  // One first run and three retries make four runs, and each fails and shows a box; the fourth
  // answer, Cancel, ends the loop with false.
  const bool done = errors.Retry("File agencias", [&] {
    ++runs;
    return LibraryError(err::kPathFileAccess);
  });
  EXPECT_FALSE(done);
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(box.count(), 4);
}

TEST_F(ErrorBoxTest, RetryStopsAsSoonAsTheStepSucceeds) {
  ErrorBox errors(box);
  box.Push({BoxAnswer::Retry, BoxAnswer::Retry});
  int runs = 0;
  EXPECT_TRUE(errors.Retry("x", [&] {
    // This step returns nothing and fails by throwing, which must lead to the same box as a
    // returned failure. Runs 1 and 2 throw and run 3 passes, so there are two boxes and the result
    // is true.
    if (++runs < 3) throw LibraryFailure(err::kInvalidUseOfNull, "CarrierName");
  }));
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(box.count(), 2);
  EXPECT_TRUE(box.last().text.contains("Uso no válido de Null: CarrierName"));
}

TEST_F(ErrorBoxTest, IgnoreGoesOnWithTheNextStep) {
  ErrorBox errors(box);
  box.Push(BoxAnswer::Ignore);
  // The result is true although the step failed: it tells the caller to carry on, not that the
  // work was done.
  EXPECT_TRUE(errors.Retry("x", [] { return LibraryError(err::kInternal); }));
}

TEST_F(ErrorBoxTest, FailuresOfTheSystemAndOfDatabasesAreTransientARowsAreNot) {
  struct Row {
    ErrorInfo error;
    bool transient;
  };
  // Disk, path, object and closed-connection failures may pass by themselves, and so may one
  // reported by a database driver. Null, type, overflow and internal errors would come back with
  // the same row, so waiting for them is pointless.
  for (const Row& r : {Row{LibraryError(err::kDiskFull).error(), true},
                       Row{LibraryError(err::kPathFileAccess).error(), true},
                       Row{LibraryError(err::kObjectNotSet).error(), true},
                       Row{{3704, "cerrado", kLibrarySource}, true},
                       Row{{-1, "server closed the connection", "QPSQL"}, true},
                       Row{LibraryError(err::kInvalidUseOfNull).error(), false},
                       Row{LibraryError(err::kTypeMismatch).error(), false},
                       Row{LibraryError(err::kOverflow).error(), false},
                       Row{LibraryError(err::kInternal).error(), false}}) {
    box.Push(BoxAnswer::Cancel);
    ErrorBox(box).Show(r.error, "x", BoxStyle::ErrorRetryCancel());
    EXPECT_EQ(box.last().style.transient, r.transient) << r.error.number;
    // The comparison holds for both values of transient, so equality of styles does not look at
    // it; it needs the separate check above.
    EXPECT_EQ(box.last().style, BoxStyle::ErrorRetryCancel());
  }
}

TEST_F(ErrorBoxTest, ReportShowsOkCancelOnceWhateverTheAnswer) {
  ErrorBox errors(box);
  // The answer makes no difference: Ok and Cancel both end with false after one run.
  for (BoxAnswer a : {BoxAnswer::Ok, BoxAnswer::Cancel}) {
    box.Push(a);
    int runs = 0;
    EXPECT_FALSE(errors.Report("Reg Cond", [&] {
      ++runs;
      // A plain standard exception is caught as well, and its message appears in the box.
      throw std::runtime_error("boom");
    }));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(box.last().style, BoxStyle::ErrorOkCancel());
    EXPECT_TRUE(box.last().text.contains("boom"));
  }
}

// A host's box that fails while it is shown: the member that failed ends
// with its failed outcome, and nothing is thrown to the host.
class ThrowingBox : public MsgBox {
 public:
  BoxAnswer Show(const QString& text, const QString&, const BoxStyle&) override {
    // Counted before throwing, so the test can tell that a box was attempted.
    ++shown;
    throw std::runtime_error(text.left(40).toStdString());
  }
  int shown = 0;
};

TEST(ExceptionContract, NoExceptionLeavesAPublicMember) {
  test::TestPlatform tp;
  test::StagingApp app(tp.platform);
  // A Null name makes the export fail, which is what brings up the box.
  app.Insert("Carrier", {{"CarrierName", QVariant()}});  // fails its run
  ThrowingBox box;
  // A copy with its box replaced, so the staging application keeps the scripted one. The engine
  // shows its failures through this pointer, so the box is declared first and outlives it.
  Platform platform = tp.platform;
  platform.box = &box;
  Vyk6Lib::clVyk6 engine(platform);
  ASSERT_TRUE(engine.ReadParametes(app.folder()));
  engine.SetStringCnxion();
  // Starts as true so that the false checked below must come from the call.
  bool ok = true;
  EXPECT_NO_THROW(ok = engine.FileEmpTransp("StatusFlag=0"));
  EXPECT_FALSE(ok);
  // This member returns nothing, so the sole check is that no exception gets out.
  EXPECT_NO_THROW(engine.ConectDestino("Provider=Nothing"));
  // The last argument says that the caller supplies the source while the pointer is null, so the
  // call has to end with its failed outcome.
  EXPECT_NO_THROW(ok = engine.ExpClientes("", nullptr, true));  // no caller's connection
  EXPECT_FALSE(ok);
  EXPECT_NO_THROW(engine.EditaRegistro("Trucks", "1"));
  EXPECT_FALSE(engine.RegExiste());
  // The four failing calls above show at least one box each, so the exceptions were really raised
  // and held back, not avoided.
  EXPECT_GE(box.shown, 4);
}

// The console box of an unattended run, with the test putting the failure's
// cause right each time a box is shown (before the box answers).
class ConsoleWithFixes : public MsgBox {
 public:
  // The console box gets references to both streams, which are therefore declared before it:
  // members are built in order of declaration, whatever this list says.
  ConsoleWithFixes(BoxPolicy policy, std::function<void()> fix)
      : console_(policy, false, in_, err_), fix_(std::move(fix)) {
    console_.SetSleeper([](int) {});  // the waits before a Retry take no time here
  }
  BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) override {
    // The repair has to come before the console answers, because its Retry runs the step again
    // straight away.
    fix_();
    return console_.Show(text, title, style);
  }
  // Passed on because the console counts its retries; unaware of a success, it could not start a
  // new count for the next failure.
  void StepSucceeded() override { console_.StepSucceeded(); }
  QString printed() const { return QString::fromStdString(err_.str()); }

 private:
  // Stays empty: the run is unattended and the answers come from the policy.
  std::istringstream in_;
  std::ostringstream err_;
  ConsoleMsgBox console_;
  std::function<void()> fix_;
};

TEST(UnattendedRetries, AStepThatFailsAgainAfterSucceedingGetsItsWholeCount) {
  test::TestPlatform tp;
  test::StagingApp app(tp.platform);
  int boxes = 0;  // in the current reading
  // The policy allows two retries. The first box changes nothing and its retry fails again; at the
  // second box the table gets its name back, so the retry that follows succeeds.
  ConsoleWithFixes box(*BoxPolicy::Parse("retry=2"), [&] {
    if (++boxes == 2) app.ExecStore("ALTER TABLE VykOptionsAside RENAME TO VykOptions");
  });
  Platform platform = tp.platform;
  platform.box = &box;
  Vyk6Lib::clVyk6 engine(platform);
  // Each reading finds the options table away, and it is back at the second
  // box: two retries every time, the same box text every time.
  for (int reading = 1; reading <= 3; ++reading) {
    SCOPED_TRACE(reading);
    // Taken away before each reading, since the repair in the previous one had restored it.
    app.ExecStore("ALTER TABLE VykOptions RENAME TO VykOptionsAside");
    // The repair captures this counter by reference, so it must go back to 0 before the reading or
    // the table would not return at the second box.
    boxes = 0;
    EXPECT_TRUE(engine.ReadParametes(app.folder()));
    EXPECT_EQ(boxes, 2);
  }
  // Three readings with two retries each make six. Had the count run on from one reading to the
  // next, the third box with the same text would have answered Cancel.
  EXPECT_EQ(box.printed().count("-> Reintentar"), 6) << box.printed().toStdString();
  EXPECT_EQ(box.printed().count("-> Cancelar"), 0);
}

}  // namespace
}  // namespace vyk6
