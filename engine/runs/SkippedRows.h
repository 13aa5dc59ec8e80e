// The rows the export and source-to-file runs skip (Vyk6Lib/SkippedRows.h).
#pragma once

namespace vyk6 {

class Engine;
class Status;

// Skips the row in work when the engine's runs skip failing rows (a
// SkippedRows lives on it): the row is named with `failed`'s reason, and
// true says the run goes on with the next row. False when there is no
// failure or the rows are asked about.
bool SkipRow(Engine& e, const Status& failed);

}  // namespace vyk6
