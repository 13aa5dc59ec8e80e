// The process default platform bundle.
#include "platform/Platform.h"

#include "platform/EventPump.h"
#include "platform/console/ConsoleMsgBox.h"
#include "platform/posix/PosixTextFile.h"
#include "platform/qt/QtDataAccess.h"

namespace vyk6 {

namespace {

Platform& Current() {
  static Platform current = [] {
    static ConsoleMsgBox box(BoxPolicy{});
    static QtEventPump pump;
    static QtDataAccess data;
    static PosixFileSystem files;
    Platform p;
    p.box = &box;
    p.pump = &pump;
    p.data = &data;
    p.files = &files;
    return p;
  }();
  return current;
}

}  // namespace

Platform DefaultPlatform() { return Current(); }

void SetDefaultPlatform(const Platform& platform) {
  Platform& p = Current();
  if (platform.box) p.box = platform.box;
  if (platform.pump) p.pump = platform.pump;
  if (platform.data) p.data = platform.data;
  if (platform.files) p.files = platform.files;
}

}  // namespace vyk6
