// How the options of the configuration store (Vyk6Lib/Options.h) are taken
// into the engine's settings.
#pragma once

#include <QList>
#include <QString>

#include "Vyk6Lib/Options.h"

namespace vyk6 {

class Engine;

namespace config {

// Stores one option value into its engine setting; numbers not listed are
// ignored.
void ApplyOption(Engine& e, int number, const QString& value);
// The defaults applied after reading a non-empty options table, in the order
// options 1, 2, 4, 3, 5, 19, 42, 40, 41.
void ApplyAfterReading(Engine& e);
// The options reset at the start of every reading (6 and 20-31).
void ResetOptions(Engine& e);

}  // namespace config
}  // namespace vyk6
