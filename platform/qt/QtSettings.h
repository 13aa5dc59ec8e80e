// Settings kept by QSettings under the organisation and application "Vyk6":
// ~/.config/Vyk6/Vyk6.conf, then /etc/xdg/Vyk6/Vyk6.conf, on Linux.
#pragma once

#include "Vyk6Lib/Export.h"
#include "platform/Settings.h"

namespace vyk6 {

class VYK6_EXPORT QtSettings : public Settings {
 public:
  QString Text(const QString& key, const QString& fallback) const override;
};

}  // namespace vyk6
