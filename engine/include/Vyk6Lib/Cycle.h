// The operator program's automatic cycle beside its interval (OptAutomatico,
// OptTiempo): what it does with a staging row whose record cannot be built.
// Option 28 (OptRetenerFilas) keeps it in the configuration store: "0", the
// default, asks with the row's Retry/Cancel box; "1" holds the row back
// (pass::Request::holdFailingRows) and the cycle goes on. A manual send
// always asks.
#pragma once

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6::cycle {

// Option 28 as the engine last read it (ReadParametes) or was given it.
VYK6_EXPORT bool RetenerFilas(Vyk6Lib::clVyk6& engine);
VYK6_EXPORT void RetenerFilas(Vyk6Lib::clVyk6& engine, bool retener);

}  // namespace vyk6::cycle
