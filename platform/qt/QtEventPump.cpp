// The event pump over Qt's event loop.
#include <QCoreApplication>

#include "Vyk6Lib/EventPump.h"

namespace vyk6 {

bool QtEventPump::Pump(const RowProgress& progress) {
  // The host's events at the first row and then every few milliseconds: a
  // window stays live and a click is seen at once, and a run of many quick
  // rows does not spend its time asking.
  if (QCoreApplication::instance() != nullptr) {
    const auto now = std::chrono::steady_clock::now();
    if (progress.row <= 1 || now - lastEvents_ >= std::chrono::milliseconds(5)) {
      QCoreApplication::processEvents();
      lastEvents_ = now;
    }
  }
  return hook_ ? hook_(progress) : true;
}

}  // namespace vyk6
