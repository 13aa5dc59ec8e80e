// The library's error numbers for the system's errno codes.
#include "platform/posix/SystemErrors.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

Status NotRegularFile(const QString& path, unsigned mode) {
  QString what;
  switch (mode & S_IFMT) {
    case S_IFLNK: what = QStringLiteral("es un enlace simbólico"); break;
    case S_IFDIR: what = QStringLiteral("es una carpeta"); break;
    case S_IFIFO: what = QStringLiteral("es una tubería con nombre (FIFO)"); break;
    case S_IFCHR:
    case S_IFBLK: what = QStringLiteral("es un dispositivo"); break;
    case S_IFSOCK: what = QStringLiteral("es un socket"); break;
    default: what = QStringLiteral("no es un archivo"); break;
  }
  return LibraryError(err::kPathFileAccess,
                      QStringLiteral("%1 no es un archivo regular (%2)").arg(path, what));
}

int OpenRegular(const QByteArray& name, const QString& path, int flags, int mode, Status* status,
                bool* created) {
  const int base = flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd;
  bool made = false;
  do {
    fd = ::open(name.constData(), base & ~O_CREAT);
    if (fd < 0 && errno == ENOENT && (flags & O_CREAT)) {
      fd = ::open(name.constData(), base | O_EXCL, mode);
      made = fd >= 0;
      if (fd < 0 && errno == EEXIST) errno = EINTR;  // made meanwhile: open it as it is
    }
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int code = errno;
    // What stands there tells a refusal of the kind of file from any other
    // failure (O_NOFOLLOW fails a link with ELOOP, a socket opens as ENXIO).
    struct stat there {};
    if ((code == ELOOP || code == EISDIR || code == ENXIO || code == EWOULDBLOCK) &&
        ::lstat(name.constData(), &there) == 0 && !S_ISREG(there.st_mode)) {
      *status = NotRegularFile(path, there.st_mode);
    } else {
      *status = SystemError(OpenErrorNumber(code), path, code);
    }
    return -1;
  }
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    const int code = errno;
    *status = opened.st_mode != 0 ? NotRegularFile(path, opened.st_mode)
                                  : SystemError(OpenErrorNumber(code), path, code);
    ::close(fd);
    return -1;
  }
  // A regular file never waits; the flag only kept a FIFO from holding the open.
  (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (created) *created = made;
  return fd;
}

}  // namespace vyk6::posix
