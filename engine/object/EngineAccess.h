// Reaches the state behind a clVyk6 object, for the engine's own tests and
// tools that check what a run left in the working fields.
#pragma once

#include "Vyk6Lib/clVyk6.h"
#include "engine/object/Engine.h"

namespace vyk6 {

struct EngineAccess {
  static Engine& Of(Vyk6Lib::clVyk6& object) { return *object.e_; }
};

}  // namespace vyk6
