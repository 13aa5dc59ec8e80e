// Settings through QSettings.
#include "platform/qt/QtSettings.h"

#include <QSettings>

namespace vyk6 {

QString QtSettings::Text(const QString& key, const QString& fallback) const {
  const QSettings settings(QStringLiteral("Vyk6"), QStringLiteral("Vyk6"));
  // Only an absent key gives `fallback`; a key stored with empty text gives that empty text.
  return settings.value(key, fallback).toString();
}

}  // namespace vyk6
