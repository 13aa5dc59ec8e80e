// The library's error numbers for the system's errno codes.
#pragma once

#include <QString>

#include "platform/Status.h"

namespace vyk6::posix {

// The number of a failure to open or create: a missing folder
// err::kPathNotFound, no permission err::kPermissionDenied, a full disk
// err::kDiskFull, anything else err::kPathFileAccess.
qint32 OpenErrorNumber(int code);
// The number of a failure to write: a full disk err::kDiskFull, anything
// else err::kPathFileAccess.
qint32 WriteErrorNumber(int code);
// A library error with `number` naming the path and the system's reason.
Status SystemError(qint32 number, const QString& path, int code);

}  // namespace vyk6::posix
