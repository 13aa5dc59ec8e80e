// File locks with flock(2): released by the system when the process ends,
// however it ends.
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vyk6 {

FileLock::~FileLock() {
  flock(fd_, LOCK_UN);
  close(fd_);
}

std::unique_ptr<FileLock> FileLock::TryLock(const QString& path, bool* busy, Status* status) {
  *busy = false;
  const QByteArray native = path.toLocal8Bit();
  const int fd = open(native.constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    *status = LibraryError(e == ENOENT ? err::kPathNotFound
                           : e == EACCES || e == EROFS ? err::kPermissionDenied
                                                       : err::kPathFileAccess,
                           path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(e)));
    return nullptr;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    close(fd);
    if (e == EWOULDBLOCK) {
      *busy = true;
    } else {
      *status = LibraryError(err::kPathFileAccess,
                             path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(e)));
    }
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

}  // namespace vyk6
