// What the operator program's windows share: the one engine object and the
// application folder, start-up and shutdown, the program's error box with
// its retry convention, the not-blank check of entry fields, the wait cursor
// and select-all-on-focus, the look of every window, and the gate that holds
// requests back while a pass runs.
//
// Everything here runs on the user-interface thread. Boxes are shown on the
// process's default platform box (the Qt box in the program, a scripted one
// in tests).
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <type_traits>

#include <QString>

#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Status.h"

QT_BEGIN_NAMESPACE
class QWidget;
QT_END_NAMESPACE

namespace Vyk6Lib {
class clVyk6;
}
namespace vyk6 {
struct CheckedRequest;
}

class PassGate;

namespace mVyk6 {

// The program's single engine object: created by InicioPrograma, released
// by FinPrograma, null before and after.
extern std::unique_ptr<Vyk6Lib::clVyk6> oMotor;
// The application folder (APPINI.ini, dbini.mdb), ending with "/".
extern QString RutaApp;
// The answer of the last error box: 0 repeat the failed step, 1 go on with
// the next step, -1 leave.
extern qint16 RespuestaError;
// The text of the last error box.
extern QString TextoError;

// The application folder to use, ending with "/": `appArg` (--app DIR) when
// it is not blank; else `exeDir`, the executable's folder, when it holds
// dbini.mdb; else `currentDir`. A program installed in a system folder is
// thus started from (or pointed at) the folder with its configuration.
//   ElegirRutaApp("", "/usr/bin", "/srv/vyk6") == "/srv/vyk6/"
QString ElegirRutaApp(const QString& appArg, const QString& exeDir, const QString& currentDir);

// Start-up: RutaApp is taken from the command line (the value chosen by
// ElegirRutaApp; empty: the executable's folder), the engine object is
// created, ReadParametes loads the configuration (its result is not looked
// at) and SetStringCnxion builds the destination connection text. A failure
// shows the error box; Cancel ends the program (false).
bool InicioPrograma(const QString& rutaApp = QString());

// Shutdown: closes the destination connection, releases the engine, closes
// the program's windows from the newest down to the second (unloads from
// code) and ends the program: the event loops stop and ProgramaTerminado()
// becomes true. Returns to its caller, which must return at once.
void FinPrograma();
bool ProgramaTerminado();
// How the program ends (default: QCoreApplication::exit(0)); tests record it.
// Also clears ProgramaTerminado for a new start.
void SetFinalizador(std::function<void()> finalizador);

// The program's windows in the order they were opened; each registers itself
// when it is created and drops out when destroyed.
void RegistrarVentana(QWidget* window);
// Closes `window` from code: its close handler lets it go without action.
void Descargar(QWidget* window);
// True while `window` is being closed from code.
bool DesdeCodigo(const QWidget* window);

// The program's error box. TextoError = "Se ha producido un error : " CR LF
// "[" number "  " description " ]" CR LF "Origen (Programa,Módulo o
// Control) : " source " " label; shown (when `show`) with `style` under the
// title "Error No. " number. Retry or Yes give 0, Ignore 1, anything else
// -1; the answer is also left in RespuestaError.
qint16 MensajeError(const vyk6::ErrorInfo& error, const QString& label,
                    const vyk6::BoxStyle& style = vyk6::BoxStyle::ErrorRetryCancel(),
                    bool show = true);

// One step's outcome: its Status (a step returning nothing succeeds), or an
// internal error for an exception it let out.
template <typename Step>
vyk6::Status Paso(Step& step) {
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<Step&>, vyk6::Status>) {
      return step();
    } else {
      step();
      return vyk6::Status::Ok();
    }
  } catch (const std::exception& e) {
    return vyk6::LibraryError(vyk6::err::kInternal, QString::fromLocal8Bit(e.what()));
  }
}

// The retry convention: runs `step` (returning a vyk6::Status, or nothing)
// until it succeeds, showing the error box with `label` after each failure.
// True when the step succeeded or the answer was to go on; false when the
// person chose to leave: the caller then runs its leave action and returns.
template <typename Step>
bool Intentar(const QString& label, Step&& step) {
  for (;;) {
    const vyk6::Status s = Paso(step);
    if (s.ok()) return true;
    const qint16 answer = MensajeError(s.error(), label);
    if (answer == 0) continue;
    return answer == 1;
  }
}

// True when `value` is not blank. Otherwise shows "El campo o variable '"
// FIELD "' No puede contener un valor NULO o de longitud cero!" CR LF
// "Escriba un valor correcto en este campo" (the field name upper-cased,
// accents kept), exclamation icon, OK, title "Mensaje de Validación".
bool ValidaCampo(const QString& value, const QString& fieldName);

// A validation box: exclamation icon, OK button, `title`.
void Validacion(const QString& text,
                const QString& title = QStringLiteral("Mensaje de validación"));

// The entries a window takes a request's choices from.
struct EntradasSolicitud {
  QWidget* tabla;
  QWidget* accion;
  QWidget* desde;
  QWidget* hasta;
};
// For a request the check refused: its validation box, then the focus on
// the entry it points at.
void RechazarSolicitud(const vyk6::CheckedRequest& checked, const EntradasSolicitud& entradas);

// The wait cursor on or off (not nested: off restores the normal pointer).
void CursorEspera(bool on);

// Selects the whole text of the focused entry box (line edit, masked date
// box or multi-line box); other controls are left alone.
void SeleccionarTexto();

// The look every window shares: grey background (192, 192, 192), the font
// Tahoma 8.25 (or the desktop's substitute), and the disabled text, Enter
// on buttons and focus mark of WindowLook.h. Call it after the window's
// controls are made.
void AspectoVentana(QWidget* window);
// Puts `window` in the middle of its screen, at its natural size (which a
// window gets no wider than two thirds of the screen, or its least size);
// with `ajustar` false, at the size it has been given.
void Centrar(QWidget* window, bool ajustar = true);

// At the end of a pass, before its controls come back and while the gate
// still runs: lets through every click and key that came while the pass
// ran, those still with the window system included, so that none of them
// starts another pass once "Enviar" is back.
void EntradaDelEnvio();

// The gate of the program's passes (see PassGate.h).
PassGate& Envio();

}  // namespace mVyk6
