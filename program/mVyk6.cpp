// The operator program's shared procedures.
#include "mVyk6.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QWidget>

#include "PassGate.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"
#include "WindowLook.h"

namespace mVyk6 {

std::unique_ptr<Vyk6Lib::clVyk6> oMotor;
QString RutaApp;
qint16 RespuestaError = 0;
QString TextoError;

namespace {

const char* const kDesdeCodigo = "vyk6DesdeCodigo";

bool terminado = false;
std::function<void()> finalizador;
// A window destroyed elsewhere leaves a null entry rather than a dangling pointer; the nulls stay
// until the next RegistrarVentana.
QList<QPointer<QWidget>>& Ventanas() {
  static QList<QPointer<QWidget>> ventanas;
  return ventanas;
}

QString ConBarra(const QString& folder) {
  // cleanPath drops a trailing slash except for the root, so the test below keeps "/" from
  // becoming "//".
  QString f = QDir::cleanPath(folder);
  if (!f.endsWith(u'/')) f += u'/';
  return f;
}

vyk6::MsgBox& Box() { return *vyk6::DefaultPlatform().box; }

}  // namespace

QString ElegirRutaApp(const QString& appArg, const QString& exeDir, const QString& currentDir) {
  // absoluteFilePath keeps an absolute argument and resolves a relative one: "datos" with "/srv"
  // as currentDir gives "/srv/datos/".
  if (!vyk6::regional::IsBlank(appArg))
    return ConBarra(QDir(currentDir).absoluteFilePath(appArg.trimmed()));
  if (QFileInfo::exists(ConBarra(exeDir) + QStringLiteral("dbini.mdb"))) return ConBarra(exeDir);
  return ConBarra(currentDir);
}

bool InicioPrograma(const QString& rutaApp) {
  terminado = false;
  // The lambda returns nothing, so only an exception counts as a failure. A Retry runs all of it
  // again, replacing the engine of the failed try.
  const bool ok = Intentar(QString(), [&] {
    RutaApp = ConBarra(rutaApp.isEmpty() ? QCoreApplication::applicationDirPath() : rutaApp);
    oMotor = std::make_unique<Vyk6Lib::clVyk6>();
    oMotor->ReadParametes(RutaApp);
    oMotor->SetStringCnxion();
  });
  if (!ok) {
    FinPrograma();
    return false;
  }
  return true;
}

// The engine goes before the windows, so their close handlers run with oMotor null and with
// ProgramaTerminado() still false. oMotor can be null on entry, when start-up failed before making
// it.
void FinPrograma() {
  if (oMotor) oMotor->FinCnxDestino();
  oMotor.reset();
  QList<QPointer<QWidget>>& ventanas = Ventanas();
  // The window at index 0 is left open; the null test skips those already destroyed.
  for (qsizetype i = ventanas.size() - 1; i >= 1; --i)
    if (ventanas.at(i)) Descargar(ventanas.at(i));
  terminado = true;
  if (finalizador)
    finalizador();
  else
    QCoreApplication::exit(0);
}

bool ProgramaTerminado() { return terminado; }

void SetFinalizador(std::function<void()> f) {
  finalizador = std::move(f);
  terminado = false;
}

void RegistrarVentana(QWidget* window) {
  QList<QPointer<QWidget>>& ventanas = Ventanas();
  ventanas.removeAll(nullptr);
  ventanas.append(window);
}

void Descargar(QWidget* window) {
  if (!window) return;
  // The mark must be set before close(), which runs the close handler before it returns. The
  // invalid QVariant then removes it, so a window that stays alive does not take a later close by
  // the person for one from code.
  window->setProperty(kDesdeCodigo, true);
  window->close();
  window->setProperty(kDesdeCodigo, QVariant());
}

bool DesdeCodigo(const QWidget* window) { return window->property(kDesdeCodigo).toBool(); }

qint16 MensajeError(const vyk6::ErrorInfo& error, const QString& label, const vyk6::BoxStyle& style,
                    bool show) {
  // Set first, so that a box not shown, Cancel, or an answer not tested below means leave.
  RespuestaError = -1;
  const QString number = QString::number(error.number);
  TextoError = QStringLiteral("Se ha producido un error : \r\n[") + number + QStringLiteral("  ") +
               error.description + QStringLiteral(" ]\r\nOrigen (Programa,Módulo o Control) : ") +
               error.source + u' ' + label;
  if (!show) return RespuestaError;
  const vyk6::BoxAnswer answer =
      Box().Show(TextoError, QStringLiteral("Error No. ") + number, style);
  if (answer == vyk6::BoxAnswer::Retry || answer == vyk6::BoxAnswer::Yes)
    RespuestaError = 0;
  else if (answer == vyk6::BoxAnswer::Ignore)
    RespuestaError = 1;
  return RespuestaError;
}

bool ValidaCampo(const QString& value, const QString& fieldName) {
  if (!vyk6::regional::IsBlank(value)) return true;
  Validacion(QStringLiteral("El campo o variable '") + fieldName.toUpper() +
                 QStringLiteral("' No puede contener un valor NULO o de longitud cero!\r\n"
                                "Escriba un valor correcto en este campo"),
             QStringLiteral("Mensaje de Validación"));
  return false;
}

void Validacion(const QString& text, const QString& title) {
  Box().Show(text, title, vyk6::BoxStyle::ExclamationOk());
}

void RechazarSolicitud(const vyk6::CheckedRequest& checked, const EntradasSolicitud& entradas) {
  Validacion(checked.message);
  QWidget* foco = nullptr;
  switch (checked.field) {
    case vyk6::RequestField::Table: foco = entradas.tabla; break;
    case vyk6::RequestField::Action: foco = entradas.accion; break;
    case vyk6::RequestField::From: foco = entradas.desde; break;
    case vyk6::RequestField::To: foco = entradas.hasta; break;
    case vyk6::RequestField::None: break;
  }
  // foco is null for RequestField::None, and the focus then stays where it was.
  if (foco) foco->setFocus();
}

// Qt keeps override cursors on a stack. Turning on replaces the top entry instead of adding one;
// turning off empties the stack, cursors set elsewhere included.
void CursorEspera(bool on) {
  if (on) {
    if (QApplication::overrideCursor())
      QApplication::changeOverrideCursor(Qt::WaitCursor);
    else
      QApplication::setOverrideCursor(Qt::WaitCursor);
    return;
  }
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

void SeleccionarTexto() {
  QWidget* w = QApplication::focusWidget();
  if (auto* line = qobject_cast<QLineEdit*>(w)) {
    // displayText() counts the mask's blanks, which text() strips: an empty box with the mask
    // "99/99/9999" shows 10 characters.
    line->setSelection(0, line->displayText().size());
  } else if (auto* text = qobject_cast<QPlainTextEdit*>(w)) {
    text->selectAll();
  }
}

void AspectoVentana(QWidget* window) {
  QPalette palette = window->palette();
  const QColor grey(192, 192, 192);
  palette.setColor(QPalette::Window, grey);
  palette.setColor(QPalette::Button, grey);
  look::TextoDeshabilitado(palette);
  window->setPalette(palette);
  window->setAutoFillBackground(true);
  QFont font(QStringLiteral("Tahoma"));
  font.setPointSizeF(8.25);
  window->setFont(font);
  look::Preparar(window);
}

void Centrar(QWidget* window, bool ajustar) {
  if (ajustar) window->adjustSize();
  QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // move() places the corner of the frame, title bar included, so the frame is what gets centred:
  // 800x600 on an available area of 1920x1040 at (0, 0) goes to (560, 220).
  QRect frame = window->frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  window->move(frame.topLeft());
}

// sync() processes pending events both before and after catching up with the window system, so
// event handlers run inside this call.
void EntradaDelEnvio() { QGuiApplication::sync(); }

PassGate& Envio() {
  // Made at the first call and shared by all later ones.
  static PassGate gate;
  return gate;
}

}  // namespace mVyk6
