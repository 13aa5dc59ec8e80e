// The event pump over Qt's event loop.
#include <QCoreApplication>

#include "platform/EventPump.h"

namespace vyk6 {

bool QtEventPump::Pump(const RowProgress& progress) {
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
  return hook_ ? hook_(progress) : true;
}

}  // namespace vyk6
