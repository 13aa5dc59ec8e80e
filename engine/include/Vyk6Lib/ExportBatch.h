// Bulk loads of the business-to-staging runs in transactions.
#pragma once

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6 {

// From now on the Exp runs of `engine` commit their rows in transactions of
// `rows` rows, and at the end of each run; 0 (the default) commits each row
// as it is written. Before any error box of a run the rows written so far
// are committed, so a row that fails leaves the rows before it in whatever
// the answer: Retry writes the row again, Cancel ends the run.
VYK6_EXPORT void SetExportBatch(Vyk6Lib::clVyk6& engine, int rows);

}  // namespace vyk6
