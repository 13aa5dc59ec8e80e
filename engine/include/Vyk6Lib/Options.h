// The interface options of the configuration store: their numbers, the
// engine setting each one fills, the value a new store starts with, and
// which are secret.
#pragma once

#include <QList>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

struct OptionInfo {
  int number;
  QString field;    // the engine setting it fills
  QString initial;  // value in a new store ("" = empty)
  bool secret;      // shown masked
};

// Every option, in number order: 1-24, 30-33, 40-52, 99.
VYK6_EXPORT const QList<OptionInfo>& Options();
// The option with `number`, or null.
VYK6_EXPORT const OptionInfo* FindOption(int number);

// The number formed by the digits at the start of the text, after leading
// blanks; 0 when it starts with anything else (so «-1» and «abc» give 0).
//   NumericValue(" 12abc") == 12
VYK6_EXPORT qint64 NumericValue(const QString& text);

}  // namespace vyk6
