// The formatting functions the library's callers share with it: folder
// paths as the engine keeps them, and a field value as the engine reads it
// as text.
#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

// The folder path ending with a separator: the trimmed path plus the
// platform's separator ("/" here, "\" on Windows) unless its last character
// is already "/" or "\", in which case the path is returned untrimmed.
//   BarInvert(" /dir ") == «/dir/»;  BarInvert(" /dir/ ") == « /dir/ »;  BarInvert("") == «/»
VYK6_EXPORT QString BarInvert(const QString& agPath);

// The separator BarInvert appends.
VYK6_EXPORT QChar PathSeparator();

// A value's text form as the runs read it: texts as they are, whole numbers
// in decimal, reals with the decimal comma, dates as "dd/mm/yyyy[
// hh:mm:ss]", Booleans as "Verdadero"/"Falso"; Null gives "".
//   ValueText(QVariant(2.5)) == «2,5»
VYK6_EXPORT QString ValueText(const QVariant& value);

}  // namespace vyk6
