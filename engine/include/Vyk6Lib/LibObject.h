// The creatable classes of the library and their creation by program
// identifier ("Vyk6Lib.clVyk6", "Vyk6Lib.clEncry"), for hosts that choose
// the class at run time; ordinary C++ construction works as well.
#pragma once

#include <memory>

#include <QString>

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {

class VYK6_EXPORT LibObject {
 public:
  virtual ~LibObject();
  // The program identifier of the object's class.
  virtual QString ProgId() const = 0;
};

// A new object of the class named by `progId` (letters in any case), with the
// process's default platform; null for an unknown identifier.
VYK6_EXPORT std::unique_ptr<LibObject> CreateObject(const QString& progId);

// The library's version, "major.minor.patch".
VYK6_EXPORT QString LibraryVersion();

}  // namespace Vyk6Lib
