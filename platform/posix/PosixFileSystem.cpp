// Whole-file operations over open()/read()/write()/unlink().
#include "Vyk6Lib/PosixFileSystem.h"

#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/posix/PosixTextFile.h"
#include "platform/posix/SystemErrors.h"

namespace vyk6 {

using posix::OpenErrorNumber;
using posix::SystemError;
using posix::WriteErrorNumber;

namespace {

// Writes all of `bytes` to `fd`, again after an interruption; a write that
// takes nothing is a full disk. The errno of the failure, or 0.
int WriteBytes(int fd, const QByteArray& bytes) {
  qsizetype done = 0;
  // A short write is normal: if 6 of 10 bytes are taken, the next call starts at byte 6 with the
  // remaining 4. Empty `bytes` makes no call and succeeds.
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += n;
  }
  return 0;
}

}  // namespace

std::unique_ptr<TextFile> PosixFileSystem::NewTextFile() {
  return std::make_unique<PosixTextFile>(durable_);
}

// stat follows links, so a link whose target is gone does not exist here, though IsLink still
// reports it. A path that cannot be examined also gives false.
bool PosixFileSystem::Exists(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

bool PosixFileSystem::IsFolder(const QString& path) {
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

Status PosixFileSystem::CheckWritable(const QString& path) {
  // Permission bits do not tell (root, access lists, read-only mounts): a
  // file is made and removed.
  static std::atomic<unsigned> serial{0};
  // The process id keeps processes apart and the atomic counter keeps threads apart, so checks of
  // one folder at the same time do not collide.
  const QString probe = path + (path.endsWith(u'/') ? QString() : QStringLiteral("/")) +
                        QStringLiteral(".vyk6-probe-%1-%2").arg(::getpid()).arg(serial++);
  const QByteArray name = QFile::encodeName(probe);
  // O_EXCL refuses a name already there, so the unlink below removes only the file made here.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), path, code);
  }
  ::close(fd);
  ::unlink(name.constData());
  return Status::Ok();
}

Status PosixFileSystem::MakeFolder(const QString& path, QString* absolute) {
  // Made absolute and freed of ".." first, so that the loop can build it from the root: "/a/b"
  // tries "/a", then "/a/b". Folders already made stay when a later one fails.
  const QString full = QDir(path).absolutePath();
  // Each folder from the root down, as mkdir -p does.
  QString sofar;
  for (const QString& part : full.split(u'/', Qt::SkipEmptyParts)) {
    sofar += u'/' + part;
    const QByteArray name = QFile::encodeName(sofar);
    if (::mkdir(name.constData(), 0777) == 0) continue;
    int code = errno;
    struct stat st {};
    if (code == EEXIST) {
      // stat follows links, so a link to a folder serves as a folder. Anything else in the way is
      // reported as ENOTDIR, which becomes err::kPathNotFound.
      if (::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      code = ENOTDIR;
    }
    return SystemError(OpenErrorNumber(code), sofar, code);
  }
  if (absolute) *absolute = full;
  return Status::Ok();
}

// When the open fails `*bytes` is untouched; when a later read fails it holds the part read so
// far.
Status PosixFileSystem::ReadAll(const QString& path, QByteArray* bytes) {
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), path, code);
  }
  bytes->clear();
  char buffer[65536];
  // Reads until read() returns 0 instead of trusting a size asked beforehand, so a file that grows
  // meanwhile or reports no size is read too.
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      ::close(fd);
      return SystemError(err::kPathFileAccess, path, code);
    }
    if (n == 0) break;
    bytes->append(buffer, n);
  }
  ::close(fd);
  return Status::Ok();
}

// Writes in place: an existing file is emptied at the open, and a failure after that leaves it
// partly written. WriteNew instead removes what it could not finish.
Status PosixFileSystem::WriteAll(const QString& path, const QByteArray& bytes, bool ownerOnly) {
  const mode_t mode = ownerOnly ? 0600 : 0666;
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
  if (fd < 0) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), path, code);
  }
  // A file that was there keeps no wider permissions than a new one.
  if (ownerOnly && ::fchmod(fd, 0600) != 0) {
    const int code = errno;
    ::close(fd);
    return SystemError(OpenErrorNumber(code), path, code);
  }
  if (const int code = WriteBytes(fd, bytes); code != 0) {
    ::close(fd);
    return SystemError(WriteErrorNumber(code), path, code);
  }
  // Some file systems report a failed write only at close, so its result counts. After EINTR the
  // close is not repeated, since the descriptor may already be gone.
  if (::close(fd) != 0 && errno != EINTR) {
    const int code = errno;
    return SystemError(WriteErrorNumber(code), path, code);
  }
  return Status::Ok();
}

bool PosixFileSystem::IsLink(const QString& path) {
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

Status PosixFileSystem::CheckRegularFile(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
    const int code = errno;
    // A missing file passes, so that a path about to be created can be checked as well. lstat
    // makes a link count as a link, whatever it points to.
    if (code == ENOENT) return Status::Ok();
    return SystemError(OpenErrorNumber(code), path, code);
  }
  return S_ISREG(st.st_mode) ? Status::Ok() : posix::NotRegularFile(path, st.st_mode);
}

Status PosixFileSystem::WriteNew(const QString& path, const QByteArray& bytes, bool ownerOnly) {
  const QByteArray name = QFile::encodeName(path);
  // O_EXCL fails if anything stands at the name, even a dangling link, so existing content is not
  // overwritten.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        ownerOnly ? 0600 : 0666);
  if (fd < 0) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), path, code);
  }
  // Takes the errno by value before close and unlink can change it. The unlink is right only
  // because the open above created the file.
  auto fail = [&](int code) {
    ::close(fd);
    ::unlink(name.constData());
    return SystemError(WriteErrorNumber(code), path, code);
  };
  if (const int code = WriteBytes(fd, bytes); code != 0) return fail(code);
  // The bytes are flushed before success is reported, so a Rename afterwards cannot give a lasting
  // name to content that is not yet on disk.
  if (::fsync(fd) != 0) return fail(errno);
  // Does not go through `fail`, which would close the descriptor again, perhaps after another
  // thread was given the same number.
  if (::close(fd) != 0 && errno != EINTR) {
    const int code = errno;
    ::unlink(name.constData());
    return SystemError(WriteErrorNumber(code), path, code);
  }
  return Status::Ok();
}

// An existing `to` is replaced in one step, so readers see the old file or the new one. Errors
// from the folder flush come after the rename has taken place: the new name is then already in
// use.
Status PosixFileSystem::Rename(const QString& from, const QString& to) {
  if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), to, code);
  }
  // The new name reaches the disk with its folder.
  const QString folder = QFileInfo(to).absolutePath();
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), folder, code);
  }
  const int synced = ::fsync(fd);
  // Kept before close can change errno; it is used only when the flush failed.
  const int code = errno;
  ::close(fd);
  if (synced != 0) return SystemError(WriteErrorNumber(code), folder, code);
  return Status::Ok();
}

// A file already gone counts as removed. For a link, unlink takes the link and leaves its target.
Status PosixFileSystem::Remove(const QString& path) {
  if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
    const int code = errno;
    return SystemError(OpenErrorNumber(code), path, code);
  }
  return Status::Ok();
}

}  // namespace vyk6
