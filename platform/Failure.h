// The failure a step throws inside the library (see the exception contract
// in Vyk6Lib/Status.h). Not part of the library's surface.
#pragma once

#include <exception>
#include <string>

#include <QString>

#include "Vyk6Lib/Status.h"

namespace vyk6 {

// Thrown inside the library by a step that fails deep in a call chain (a
// field read as text that holds Null, say); the error helpers of the engine
// catch it and treat it like a failed Status. It never leaves the library.
class Failure : public std::exception {
 public:
  explicit Failure(ErrorInfo info);
  Failure(qint32 number, const QString& description, const QString& source);
  const ErrorInfo& info() const { return info_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  ErrorInfo info_;
  std::string what_;
};

// LibraryError as a Failure to throw.
Failure LibraryFailure(qint32 number, const QString& detail = QString());

}  // namespace vyk6
