// The library's error numbers for the system's errno codes.
#include "platform/posix/SystemErrors.h"

#include <cerrno>

namespace vyk6::posix {

qint32 OpenErrorNumber(int code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT: return err::kDiskFull;
    default: return err::kPathFileAccess;
  }
}

qint32 WriteErrorNumber(int code) {
  return (code == ENOSPC || code == EDQUOT || code == EFBIG) ? err::kDiskFull
                                                             : err::kPathFileAccess;
}

Status SystemError(qint32 number, const QString& path, int code) {
  return LibraryError(number, QStringLiteral("%1 (%2)").arg(path, qt_error_string(code)));
}

}  // namespace vyk6::posix
