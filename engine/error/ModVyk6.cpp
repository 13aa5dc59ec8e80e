// The library error box.
#include "Vyk6Lib/ModVyk6.h"

#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Status.h"
#include "engine/error/SystemFailures.h"

namespace Vyk6Lib::ModVyk6 {

// Builds the text of a library error, shows it in a message box and turns the button pressed into
// a number. The current module, the last text and the last answer are process-wide statics, each
// created on first use, so InicioLibreria can reset them during static initialization whatever the
// order of other initializers. MostrarError reads the module and overwrites the other two.
QString& ModuloActual() {
  static QString value;
  return value;
}

QString& TextoErrorLib() {
  static QString value;
  return value;
}

int& RespuestaErrorLib() {
  static int value = 0;
  return value;
}

void InicioLibreria() {
  ModuloActual().clear();
  TextoErrorLib().clear();
  RespuestaErrorLib() = 0;
}

namespace {
// The library is "loaded" when the process starts (or the library is opened).
[[maybe_unused]] const bool kLoaded = (InicioLibreria(), true);
}  // namespace

int MostrarError(vyk6::MsgBox& box, const vyk6::ErrorInfo& error, const QString& label,
                 const vyk6::BoxStyle& style, const QString& note) {
  // Holds -1 while the box is open, so an older answer can't be taken for this one's.
  RespuestaErrorLib() = -1;
  const QString number = QString::number(error.number);
  QString text = QStringLiteral("Se ha producido un error en el módulo Corvan ® 2000 - Library ") +
                 QStringLiteral("\r\n") + QStringLiteral("[ ") + number + QStringLiteral("  ") +
                 vyk6::ShownDescription(error) + QStringLiteral(" ]") + QStringLiteral("\r\n") +
                 QStringLiteral(" Origen (Programa,Módulo o Control) : ") + error.source + u' ' +
                 label;
  if (!ModuloActual().trimmed().isEmpty()) text += QStringLiteral(" Módulo: ") + ModuloActual();
  if (!note.isEmpty()) text += QStringLiteral("\r\n") + note;
  TextoErrorLib() = text;
  const vyk6::BoxAnswer answer = box.Show(text, QStringLiteral("Error No. ") + number, style);
  int result = -1;
  // Retry and Yes give 0, Ignore gives 1; every other answer keeps -1.
  if (answer == vyk6::BoxAnswer::Retry || answer == vyk6::BoxAnswer::Yes)
    result = 0;
  else if (answer == vyk6::BoxAnswer::Ignore)
    result = 1;
  RespuestaErrorLib() = result;
  return result;
}

}  // namespace Vyk6Lib::ModVyk6
