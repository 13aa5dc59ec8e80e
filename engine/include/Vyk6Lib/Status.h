// Failures as values. A failure carries what the error boxes show: a number,
// a description and a source (the component that raised it; for a database
// error the driver's native code, its message and the driver's name).
//
// The exception contract, one for the whole library:
// - No exported function or member throws. Each returns its outcome (a
//   Status, a bool, a value) or, for the engine's runs and configuration
//   and connection members, reports it through the library error box.
// - Inside the library a step deep in a call chain may throw Failure (a
//   column that holds Null, a number that overflows), and any call may
//   throw std::bad_alloc. Both are caught in the member that started the
//   step, by the engine's error helpers (RunStep, ErrorBox::Retry and
//   ErrorBox::Report in engine/error/ErrorBox.h), and become that member's
//   error box and outcome. Failure (platform/Failure.h) is therefore not
//   part of the library's surface.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

struct ErrorInfo {
  qint32 number = 0;
  QString description;
  QString source;
};

class VYK6_EXPORT Status {
 public:
  // An ok status.
  Status() = default;

  static Status Ok() { return Status(); }
  static Status Error(qint32 number, const QString& description, const QString& source);
  static Status Error(const ErrorInfo& info);

  bool ok() const { return !failed_; }
  // REQUIRES: !ok().
  const ErrorInfo& error() const { return info_; }
  // "[number] description (source)", for logs and the command line.
  QString ToString() const;

 private:
  bool failed_ = false;
  ErrorInfo info_;
};

// Source name of the errors the library raises itself.
inline const QString kLibrarySource = QStringLiteral("Vyk6Lib");

// Error numbers of the library's own failures, with the classic runtime
// meanings, so an operator who knows them recognises them.
namespace err {
constexpr qint32 kInvalidCall = 5;  // invalid procedure call or argument
constexpr qint32 kOverflow = 6;     // a number too large for its type
constexpr qint32 kOutOfMemory = 7;
constexpr qint32 kTypeMismatch = 13;  // a value of the wrong type
constexpr qint32 kFileNotFound = 53;
constexpr qint32 kDiskFull = 61;
constexpr qint32 kPermissionDenied = 70;
constexpr qint32 kPathFileAccess = 75;  // the file could not be opened or written
constexpr qint32 kPathNotFound = 76;
constexpr qint32 kObjectNotSet = 91;      // an object that does not exist yet
constexpr qint32 kInvalidUseOfNull = 94;  // a Null where a value is needed
constexpr qint32 kInternal = 51;          // an unexpected internal error
// The data access's own numbers for a connection or record set in the wrong
// state.
constexpr qint32 kObjectClosed = 3704;  // not allowed while the object is closed
constexpr qint32 kObjectOpen = 3705;    // not allowed while the object is open
}  // namespace err

// The standard Spanish description of one of the numbers above.
VYK6_EXPORT QString StandardDescription(qint32 number);

// Builds a Status of the library itself: standard description plus `detail`
// after a colon, when given.
VYK6_EXPORT Status LibraryError(qint32 number, const QString& detail = QString());

}  // namespace vyk6
