// Export and source-to-file runs that go on past a failing business row.
#include "Vyk6Lib/SkippedRows.h"

#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/SkippedRows.h"

namespace vyk6 {

SkippedRows::SkippedRows(Vyk6Lib::clVyk6& engine)
    : engine_(EngineAccess::Of(engine)), previous_(engine_.skippedRows) {
  engine_.skippedRows = &rows_;
}

SkippedRows::~SkippedRows() { engine_.skippedRows = previous_; }

bool SkipRow(Engine& e, const Status& failed) {
  if (failed.ok() || e.skippedRows == nullptr) return false;
  e.skippedRows->append(failed.error().description);
  e.stats.failure.clear();
  return true;
}

}  // namespace vyk6
