// File locks with flock(2): released by the system when the process ends,
// however it ends.
#include "platform/FileLock.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    *status = LibraryError(e == ENOENT                 ? err::kPathNotFound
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
      *status = LibraryError(err::kPathFileAccess, path + QStringLiteral(": ") +
                                                       QString::fromLocal8Bit(std::strerror(e)));
    }
    return nullptr;
  }
  return std::unique_ptr<FileLock>(new FileLock(fd));
}

qint64 FileLock::CutIncompleteLastLine() {
  struct stat st {};
  if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return 0;
  char tail[2] = {0, 0};
  const off_t size = st.st_size;
  if (size >= 2 && pread(fd_, tail, 2, size - 2) == 2 && tail[0] == '\r' && tail[1] == '\n')
    return 0;
  // Back to just after the last line feed (or to the start of the file).
  off_t keep = 0;
  char block[4096];
  for (off_t end = size; end > 0 && keep == 0;) {
    const off_t begin =
        end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
    const ssize_t n = pread(fd_, block, static_cast<size_t>(end - begin), begin);
    if (n <= 0) return 0;
    for (ssize_t i = n - 1; i >= 0; --i)
      if (block[i] == '\n') {
        keep = begin + i + 1;
        break;
      }
    end = begin;
  }
  if (ftruncate(fd_, keep) != 0) return 0;
  return size - keep;
}

}  // namespace vyk6
