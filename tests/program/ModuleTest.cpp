// The program's shared procedures: the error box and its retry convention,
// the not-blank check, the application folder, select-all-on-focus, the
// pass gate, the provider list items and the display formats.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>

#include "platform/Failure.h"
#include "program/DisplayFormats.h"
#include "program/PassGate.h"
#include "program/ProviderItem.h"
#include "program/mVyk6.h"
#include "tests/program/ProgramFixture.h"

namespace vyk6::test {
namespace {

using ModuleTest = ProgramTest;

// Calls the shared mVyk6 procedures, the PassGate, the provider item functions and the display
// formats directly, and compares their results with exact texts and codes. Tests on the
// ProgramTest fixture queue an answer with Push before the call that shows a box, then read back
// the count, text, title and style the scripted box recorded. MensajeError also leaves its result
// in RespuestaError and its text in TextoError, so both are compared right after the call, before
// another one replaces them.
TEST_F(ModuleTest, TheErrorBoxTextTitleAndAnswers) {
  struct Case {
    qint32 number;
    QString label;
    BoxAnswer answer;
    qint16 code;
    QString tail;
  };
  // The returned code follows the answer: Retry and Yes give 0, Cancel and No give -1, Ignore
  // gives 1. An empty label still leaves the blank after the source, hence the tail "Src " of the
  // first case.
  for (const Case& c :
       {Case{91, "", BoxAnswer::Retry, 0, "Origen (Programa,Módulo o Control) : Src "},
        Case{-5, " Enviar", BoxAnswer::Cancel, -1,
             "Origen (Programa,Módulo o Control) : Src  Enviar"},
        Case{7, "Fmtgrid", BoxAnswer::Ignore, 1, ": Src Fmtgrid"},
        Case{7, "", BoxAnswer::Yes, 0, ""}, Case{7, "", BoxAnswer::No, -1, ""}}) {
    SCOPED_TRACE(c.number);
    box().Clear();
    box().Push(c.answer);
    // Style 16 + 3 offers Yes, No and Cancel, yet Retry and Ignore are scripted too: the code
    // depends on the answer alone, not on the buttons of the style.
    const qint16 answer =
        mVyk6::MensajeError({c.number, "Desc", "Src"}, c.label, BoxStyle::FromCode(16 + 3));
    EXPECT_EQ(answer, c.code);
    EXPECT_EQ(mVyk6::RespuestaError, c.code);
    ASSERT_EQ(box().count(), 1);
    EXPECT_EQ(box().last().title, "Error No. " + QString::number(c.number));
    EXPECT_TRUE(box().last().text.startsWith("Se ha producido un error : \r\n[" +
                                             QString::number(c.number) + "  Desc ]\r\n"));
    EXPECT_TRUE(box().last().text.endsWith(c.tail));
    EXPECT_EQ(box().last().text, mVyk6::TextoError);
  }
  box().Clear();
  // With false as last argument no box appears and the result is -1, as for Cancel, but TextoError
  // is still filled.
  EXPECT_EQ(mVyk6::MensajeError({3, "D", "S"}, "x", BoxStyle::ErrorRetryCancel(), false), -1);
  EXPECT_EQ(box().count(), 0);
  EXPECT_EQ(mVyk6::TextoError,
            "Se ha producido un error : \r\n[3  D ]\r\nOrigen (Programa,Módulo o Control) : S x");
}

TEST_F(ModuleTest, RetryRepeatsTheStepCancelLeaves) {
  int runs = 0;
  // Two Retry answers lead to runs two and three, and Cancel after the third ends the loop with
  // false: three runs, three boxes.
  box().Push({BoxAnswer::Retry, BoxAnswer::Retry, BoxAnswer::Cancel});
  EXPECT_FALSE(mVyk6::Intentar(" Listar", [&] {
    ++runs;
    return Status::Error(5, "falla", "Prueba");
  }));
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(box().count(), 3);
  EXPECT_EQ(box().last().style, BoxStyle::ErrorRetryCancel());
  runs = 0;
  box().Push(BoxAnswer::Retry);
  // A thrown Failure counts as a failed step just like a returned error Status. The first run
  // throws, Retry is answered, and the second run finishes, so the result is true.
  EXPECT_TRUE(mVyk6::Intentar("", [&] {
    if (++runs == 1) throw Failure(94, "Null", "Prueba");
  }));
  EXPECT_EQ(runs, 2);
}

TEST_F(ModuleTest, ValidaCampoRefusesBlanksAndUpperCasesTheName) {
  EXPECT_TRUE(mVyk6::ValidaCampo(" x ", "campo"));
  EXPECT_EQ(box().count(), 0);
  // Spaces alone count as blank. The upper-casing must also cover accented letters: "Ubicación"
  // becomes "UBICACIÓN".
  EXPECT_FALSE(mVyk6::ValidaCampo("   ", "Ubicación de archivo plano"));
  ASSERT_EQ(box().count(), 1);
  EXPECT_EQ(box().last().text,
            "El campo o variable 'UBICACIÓN DE ARCHIVO PLANO' No puede contener un valor NULO o de "
            "longitud cero!\r\nEscriba un valor correcto en este campo");
  EXPECT_EQ(box().last().title, "Mensaje de Validación");
  EXPECT_EQ(box().last().style, BoxStyle::ExclamationOk());
}

TEST(RutaApp, ArgumentThenExecutableFolderWithStoreThenCurrentFolder) {
  QTemporaryDir exe, cur;
  const QString e = exe.path(), c = cur.path();
  // The executable folder holds no store yet, so an empty or blank argument falls through to the
  // current folder.
  EXPECT_EQ(mVyk6::ElegirRutaApp("", e, c), c + "/");
  EXPECT_EQ(mVyk6::ElegirRutaApp("  ", e, c), c + "/");
  // An argument wins over both folders. The result ends in exactly one slash, so "/srv/vyk6/" and
  // "/" stay as they are, and the relative "demo" is resolved against the current folder.
  EXPECT_EQ(mVyk6::ElegirRutaApp("/srv/vyk6", e, c), "/srv/vyk6/");
  EXPECT_EQ(mVyk6::ElegirRutaApp("/srv/vyk6/", e, c), "/srv/vyk6/");
  EXPECT_EQ(mVyk6::ElegirRutaApp("demo", e, c), c + "/demo/");
  EXPECT_EQ(mVyk6::ElegirRutaApp("/", e, c), "/");
  // An empty dbini.mdb is enough: its presence alone makes the same empty argument now choose the
  // executable folder.
  QFile store(e + "/dbini.mdb");
  ASSERT_TRUE(store.open(QIODevice::WriteOnly));
  store.close();
  EXPECT_EQ(mVyk6::ElegirRutaApp("", e, c), e + "/");
}

TEST_F(ModuleTest, SeleccionarTextoSelectsTheWholeFocusedBox) {
  QWidget window;
  auto* a = new QLineEdit("Servidor local", &window);
  new QLineEdit(&window);
  window.show();
  // The window has to be active for setFocus to make the box the application's focus widget.
  // Deselecting afterwards ensures that the selection checked below comes from SeleccionarTexto.
  QApplication::setActiveWindow(&window);
  a->setFocus();
  a->deselect();
  mVyk6::SeleccionarTexto();
  EXPECT_EQ(a->selectedText(), "Servidor local");
}

TEST_F(ModuleTest, TheGateHoldsRequestsUntilThePassEndsOncePerKey) {
  PassGate gate;
  QStringList done, notices;
  QObject::connect(&gate, &PassGate::NoticeChanged, [&](const QString& t) { notices << t; });
  EXPECT_TRUE(gate.RunOrHold("a", "A", [&] { done << "a"; }));
  EXPECT_EQ(done, QStringList{"a"});
  gate.Begin();
  EXPECT_FALSE(gate.RunOrHold("b", "Espera B.", [&] { done << "b"; }));
  EXPECT_FALSE(gate.RunOrHold("c", "Espera C.", [&] { done << "c"; }));
  // Key "b" is already held, so this request is dropped: the first action stays, "b2" never runs,
  // and the notice neither changes nor is signalled again.
  EXPECT_FALSE(gate.RunOrHold("b", "Espera B.", [&] { done << "b2"; }));
  EXPECT_EQ(done, QStringList{"a"});
  EXPECT_EQ(gate.Notice(), "Espera B.  Espera C.");
  // Ending the pass runs the held actions in the order they arrived and empties the notice, which
  // gives the third and last signal.
  gate.End();
  EXPECT_EQ(done, QStringList({"a", "b", "c"}));
  EXPECT_EQ(notices, QStringList({"Espera B.", "Espera B.  Espera C.", ""}));
  EXPECT_FALSE(gate.Running());
}

TEST(ProviderItem, ItemsOfRowsAndEntriesAndTheirStoredValues) {
  // The company code is padded to two digits and the provider id to ten: "5" and "42" become
  // "05=0000000042". Null values turn into zeros, type O and state 0.
  EXPECT_EQ(provider::DeFila("5", "42", "X", 1), "05=0000000042;X;1");
  EXPECT_EQ(provider::DeFila("01", QVariant(), QVariant(), QVariant()), "01=0000000000;O;0");
  EXPECT_EQ(provider::Nuevo("01", "1234", "O", true), "01=0000001234;O;1");
  EXPECT_EQ(provider::Nuevo("02", "7", "T", false), "02=0000000007;T;0");
  struct Case {
    QString item, cia, provee, tipo;
    int estado;
  };
  for (const Case& c : {Case{"01=0000001234;O;1", "01", "1234", "O", 1},
                        Case{"02=0000000000;X;0", "02", "0", "X", 0}}) {
    // Reading strips the padding of the id but not of the company code: "0000001234" gives "1234"
    // while "01" stays. An id of ten zeros gives "0", not an empty text.
    const provider::Fila f = provider::Leer(c.item);
    EXPECT_EQ(f.codCia, c.cia);
    EXPECT_EQ(f.idProvee, c.provee);
    EXPECT_EQ(f.tipoOrden, c.tipo);
    EXPECT_EQ(f.estOrden, c.estado);
  }
  EXPECT_EQ(provider::ConCeros("AB", 2), "AB");
}

TEST(DisplayFormats, DatesAmountsAndBooleans) {
  struct Case {
    QDate d;
    QString text;
  };
  for (const Case& c : {Case{{2024, 1, 5}, "05/ene/2024"}, Case{{2024, 9, 30}, "30/sep/2024"},
                        Case{{1999, 12, 31}, "31/dic/1999"}})
    EXPECT_EQ(display::Fecha(c.d), c.text);
  // Amounts are rounded to two decimals with a decimal comma and no thousands separator, so 0.004
  // shows as "0,00".
  EXPECT_EQ(display::Estandar(0.004), "0,00");
  EXPECT_EQ(display::Estandar(1234567.891), "1234567,89");
  struct Box {
    QString text;
    bool valid;
  };
  // The text is read as day-month-year. 29-02-2023 is refused because 2023 is no leap year, and an
  // unfilled mask position, even a single one, yields no date.
  for (const Box& b : {Box{"15-03-2024", true}, Box{"29-02-2023", false}, Box{"__-__-____", false},
                       Box{"1_-03-2024", false}, Box{"31-12-2024", true}})
    EXPECT_EQ(display::FechaDeTexto(b.text).has_value(), b.valid) << b.text.toStdString();
}

}  // namespace
}  // namespace vyk6::test
