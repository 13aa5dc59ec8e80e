// Settings kept by QSettings under the organisation and application "Vyk6":
// ~/.config/Vyk6/Vyk6.conf, then /etc/xdg/Vyk6/Vyk6.conf, on Linux.
#pragma once

#include "Vyk6Lib/Settings.h"

namespace vyk6 {

class QtSettings : public Settings {
 public:
  QString Text(const QString& key, const QString& fallback) const override;
};

}  // namespace vyk6
