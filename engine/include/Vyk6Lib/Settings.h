// The settings of this installation that live outside the application
// folder (the user's or the machine's configuration), read by name.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

class VYK6_EXPORT Settings {
 public:
  virtual ~Settings() = default;
  // The text of the setting `key` ("Group/Name"), or `fallback` when it is
  // not set.
  virtual QString Text(const QString& key, const QString& fallback) const = 0;
};

}  // namespace vyk6
