// File locks with flock(2) on a lock file beside the flat file: released by
// the system when the process ends, however it ends.
#include "platform/FileLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringList>

#include "platform/posix/PosixTextFile.h"
#include "platform/posix/SystemErrors.h"

namespace vyk6 {

namespace {

// The marker of an open lock file: its first line, and the identity of the
// flat file from its "file" line, when it has one.
QString ReadMarker(int fd, std::optional<FileIdentity>* file = nullptr) {
  char buffer[512];
  // pread leaves the descriptor's position alone and needs no lock, so the marker of a file
  // another process holds can be read too. Only the first 512 bytes count.
  const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
  if (n <= 0) return QString();
  const QStringList lines = QString::fromUtf8(buffer, n).split(u'\n');
  if (file) {
    file->reset();
    for (const QString& line : lines) {
      // A line such as "file 5 1234 99" splits into four parts and gives device 5, inode 1234,
      // birth 99. A line of another shape, or with a number that does not parse, is skipped; of
      // several good lines the last one counts.
      const QStringList parts = line.trimmed().split(u' ');
      if (parts.size() != 4 || parts[0] != u"file") continue;
      bool ok[3] = {false, false, false};
      FileIdentity id;
      id.device = parts[1].toULongLong(&ok[0]);
      id.inode = parts[2].toULongLong(&ok[1]);
      id.birth = parts[3].toLongLong(&ok[2]);
      // The marker carries no size, so whoever compares this identity has to level the sizes
      // first, as CutIncompleteLastLine does.
      id.size = 0;
      if (ok[0] && ok[1] && ok[2]) *file = id;
    }
  }
  return lines.first().trimmed();
}

constexpr int kProbeWaits = 20;  // 10 ms each

}  // namespace

// The explicit unlock frees the lock even if a forked child still shares the descriptor. The lock
// file stays on disk: with it removed, two processes could hold locks on different files of the
// same name.
FileLock::~FileLock() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

QString FileLock::LockFileOf(const QString& flatFile) { return flatFile + QStringLiteral(".lock"); }

std::unique_ptr<FileLock> FileLock::TryLock(const QString& flatFile, bool* busy, Status* status,
                                            QString* holder) {
  *busy = false;
  const QString path = LockFileOf(flatFile);
  const QByteArray native = QFile::encodeName(path);
  const int fd = posix::OpenRegular(native, path, O_RDWR | O_CREAT, 0644, status);
  if (fd < 0) return nullptr;
  // A look by Probe holds the lock for a moment only: a lock held for
  // longer than kProbeWaits tries belongs to a writer.
  int rc = 0;
  // At most 20 tries with 19 waits between them, so a busy lock is given up after about 190 ms.
  for (int tries = 1;; ++tries) {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
    if (rc == 0 || errno != EWOULDBLOCK || tries >= kProbeWaits) break;
    ::usleep(10000);
  }
  if (rc != 0) {
    const int code = errno;
    if (code == EWOULDBLOCK) {
      *busy = true;
      // Read without the lock, so the text is empty when the holder has written no marker yet or
      // is just rewriting it.
      if (holder) *holder = ReadMarker(fd);
    } else {
      *status = posix::SystemError(err::kPathFileAccess, path, code);
    }
    ::close(fd);
    return nullptr;
  }
  std::unique_ptr<FileLock> lock(new FileLock(fd, path));
  // Text found once the lock is ours comes from a holder that ended without Unmark; it is kept for
  // the caller to see what was interrupted.
  lock->leftBehind_ = ReadMarker(fd, &lock->leftBehindFile_);
  if (lock->leftBehind_.isEmpty()) lock->leftBehindFile_.reset();
  return lock;
}

// Opens without O_CREAT, so looking makes no lock file. The lock tried is shared: two probes do
// not hinder each other, while a writer's exclusive lock still refuses it.
FileLock::Holder FileLock::Probe(const QString& flatFile) {
  Holder h;
  const int fd = ::open(QFile::encodeName(LockFileOf(flatFile)).constData(),
                        O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return h;  // never locked: no writer
  if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
    ::flock(fd, LOCK_UN);
  } else if (errno == EWOULDBLOCK) {
    h.held = true;
    h.marker = ReadMarker(fd);
  }
  ::close(fd);
  return h;
}

Status FileLock::Mark(const QString& what) {
  // With `what` as "import" in process 4711 the first line is "import 4711". The file identity is
  // dropped here, so MarkFile has to come after Mark; without a Mark the first line would be
  // empty, which TryLock takes for no marker.
  marker_ = what + u' ' + QString::number(::getpid());
  file_.reset();
  return WriteMarker();
}

Status FileLock::MarkFile(const FileIdentity& file) {
  file_ = file;
  return WriteMarker();
}

Status FileLock::WriteMarker() {
  QString text = marker_ + u'\n';
  if (file_)
    text +=
        QStringLiteral("file %1 %2 %3\n").arg(file_->device).arg(file_->inode).arg(file_->birth);
  const QByteArray line = text.toUtf8();
  // Emptied first, so that a shorter marker keeps no tail of a longer one, and flushed so that it
  // can still be read after a crash of the machine.
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, line.constData(), line.size(), 0) != line.size() ||
      ::fdatasync(fd_) != 0) {
    const int code = errno;
    return posix::SystemError(posix::WriteErrorNumber(code), path_, code);
  }
  return Status::Ok();
}

Status FileLock::Unmark() {
  if (::ftruncate(fd_, 0) != 0 || ::fdatasync(fd_) != 0) {
    const int code = errno;
    return posix::SystemError(posix::WriteErrorNumber(code), path_, code);
  }
  // Cleared only once the empty file is flushed: after a failure the object still tells what was
  // left behind. The lock itself stays held.
  leftBehind_.clear();
  leftBehindFile_.reset();
  marker_.clear();
  file_.reset();
  return Status::Ok();
}

// Returns the bytes cut off, or 0 when nothing was cut, which includes a file that cannot be
// opened or is not the one in `written`.
qint64 FileLock::CutIncompleteLastLine(const QString& flatFile, const FileIdentity& written) {
  Status refused;
  const int fd = posix::OpenRegular(QFile::encodeName(flatFile), flatFile, O_RDWR, 0, &refused);
  if (fd < 0) return 0;
  FileIdentity now = PosixTextFile::IdentityOf(fd);
  FileIdentity then = written;
  then.size = now.size;
  struct stat st {};
  qint64 cut = 0;
  if (now.SameFileAs(then) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    char tail[2] = {0, 0};
    const off_t size = st.st_size;
    // A finished record ends in CR LF. For "A\r\nBC" the last two bytes are "BC", so the file is
    // cut to 3 bytes and 2 is returned.
    const bool whole =
        size >= 2 && ::pread(fd, tail, 2, size - 2) == 2 && tail[0] == '\r' && tail[1] == '\n';
    if (!whole) {
      // Back to just after the last line feed (or to the start of the file).
      off_t keep = 0;
      bool readAll = true;
      char block[4096];
      // Goes backwards in blocks of 4096: a file of 5000 bytes is read from 904, then from 0. A
      // line feed found makes `keep` at least 1, so 0 means none so far.
      for (off_t end = size; end > 0 && keep == 0;) {
        const off_t begin =
            end > static_cast<off_t>(sizeof block) ? end - static_cast<off_t>(sizeof block) : 0;
        const ssize_t n = ::pread(fd, block, static_cast<size_t>(end - begin), begin);
        if (n <= 0) {
          readAll = false;
          break;
        }
        for (ssize_t i = n - 1; i >= 0; --i)
          if (block[i] == '\n') {
            keep = begin + i + 1;
            break;
          }
        end = begin;
      }
      // After a failed read `keep` proves nothing, and cutting to it could empty the file; the
      // file is then left as it is.
      if (readAll && ::ftruncate(fd, keep) == 0) cut = size - keep;
    }
  }
  ::close(fd);
  return cut;
}

}  // namespace vyk6
