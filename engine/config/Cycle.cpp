// The automatic cycle's setting for failing rows.
#include "Vyk6Lib/Cycle.h"

#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"

namespace vyk6::cycle {

bool RetenerFilas(Vyk6Lib::clVyk6& engine) { return EngineAccess::Of(engine).p.OptRetenerFilas; }

void RetenerFilas(Vyk6Lib::clVyk6& engine, bool retener) {
  EngineAccess::Of(engine).p.OptRetenerFilas = retener;
}

}  // namespace vyk6::cycle
