// The library's error numbers for the system's errno codes.
#pragma once

#include <QString>

#include "Vyk6Lib/Status.h"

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
// The refusal of what stands at `path` where only a regular file may:
// err::kPathFileAccess, "PATH no es un archivo regular (es una carpeta)",
// from the file's st_mode as lstat or fstat gave it.
Status NotRegularFile(const QString& path, unsigned mode);
// Opens `name` (the encoded `path`) with `flags` without following a
// symbolic link and without waiting for a reader, and checks that it is a
// regular file. The descriptor, or -1 with *status saying why (a link, a
// FIFO, a device or a folder as NotRegularFile; other failures as
// SystemError with OpenErrorNumber). O_CREAT in `flags` makes a missing
// file (never through a link), and then sets *created.
int OpenRegular(const QByteArray& name, const QString& path, int flags, int mode, Status* status,
                bool* created = nullptr);

}  // namespace vyk6::posix
