// The rows a pass over a range of change dates writes again: those of the
// range already processed (StatusFlag=1), which a pass of the unprocessed
// rows would leave alone. The operator program asks before such a pass.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/Pass.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6::pass {

// How many rows that `request` selects by their change dates are already
// processed, over the tables it names (all seven when none) and its action.
// Read through the engine's destination connection when it is open, else on
// a read-only connection of its own, closed after; no box is shown. A
// request without both dates selects none (0). False when the staging
// database cannot be read, *error saying why.
VYK6_EXPORT bool ProcessedInRange(Vyk6Lib::clVyk6& engine, const Request& request, qint64* count,
                                  QString* error);

}  // namespace vyk6::pass
