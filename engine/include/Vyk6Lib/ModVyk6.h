// The library's module: three process-wide variables and the library error
// box that every engine procedure shows when a step fails.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {
class MsgBox;
struct BoxStyle;
struct ErrorInfo;
}  // namespace vyk6

namespace Vyk6Lib::ModVyk6 {

// Label of the class created last and still alive: "cl.Vyk6" after an
// engine's creation, "Encryp Cad" after a scrambler's; empty when either ends.
VYK6_EXPORT QString& ModuloActual();
// The text of the last box.
VYK6_EXPORT QString& TextoErrorLib();
// The answer to the last box: 0 = try the step again, 1 = go on with the
// next step, -1 = give up.
VYK6_EXPORT int& RespuestaErrorLib();

// Runs once when the library is loaded: empties the texts, answer 0.
VYK6_EXPORT void InicioLibreria();

// Composes TextoErrorLib from the error and `label`, shows it on `box` with
// the title "Error No. <number>" and `style`, and returns the answer: Retry
// or Yes give 0, Ignore 1, any other button -1. The answer is also left in
// RespuestaErrorLib. A failure of the system (a database locked, a
// connection lost, a disk full, a permission denied) is said in Spanish
// first, with the system's own text as its detail; `note`, when given, is
// the box's last line (what the box stops).
VYK6_EXPORT int MostrarError(vyk6::MsgBox& box, const vyk6::ErrorInfo& error, const QString& label,
                             const vyk6::BoxStyle& style, const QString& note = QString());

}  // namespace Vyk6Lib::ModVyk6
