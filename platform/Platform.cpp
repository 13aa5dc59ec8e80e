// The process default platform bundle.
#include "Vyk6Lib/Platform.h"

#include "Vyk6Lib/ConsoleMsgBox.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/PosixFileSystem.h"
#include "platform/qt/QtDataAccess.h"
#include "platform/qt/QtSettings.h"

namespace vyk6 {

namespace {

// Holds the one process-wide bundle of services, built on first use from function statics.
// SetDefaultPlatform replaces members in it, while DefaultPlatform returns a copy, so a copy taken
// earlier keeps its old pointers.
Platform& Current() {
  static Platform current = [] {
    static ConsoleMsgBox box(BoxPolicy{});
    static QtEventPump pump;
    static QtDataAccess data;
    static PosixFileSystem files;
    static QtSettings settings;
    Platform p;
    p.box = &box;
    p.pump = &pump;
    p.data = &data;
    p.files = &files;
    p.settings = &settings;
    return p;
  }();
  return current;
}

}  // namespace

Platform DefaultPlatform() { return Current(); }

void SetDefaultPlatform(const Platform& platform) {
  Platform& p = Current();
  // A null member leaves the present one in place; only the pointer is stored, so the object must
  // outlive its use.
  if (platform.box) p.box = platform.box;
  if (platform.pump) p.pump = platform.pump;
  if (platform.data) p.data = platform.data;
  if (platform.files) p.files = platform.files;
  if (platform.settings) p.settings = platform.settings;
}

}  // namespace vyk6
