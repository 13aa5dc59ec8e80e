// The flat file over open(O_APPEND)/write()/fsync()/close().
#include "platform/posix/PosixTextFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "Vyk6Lib/Cp1252.h"
#include "platform/posix/SystemErrors.h"

namespace vyk6 {

using posix::OpenErrorNumber;
using posix::SystemError;
using posix::WriteErrorNumber;

namespace {

// Flushes the folder that holds `path`, so that a file just created there
// outlasts a crash of the machine too. 0, or the errno of a failed flush.
int SyncFolderOf(const QString& path) {
  const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;  // nothing to flush through (the folder is not readable)
  const int code = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return code == EINVAL ? 0 : code;  // a file system that cannot flush folders
}

}  // namespace

PosixTextFile::PosixTextFile(bool durable) : durable_(durable) {}

PosixTextFile::~PosixTextFile() { Close(); }

Status PosixTextFile::OpenForAppend(const QString& path) {
  Close();
  const QByteArray name = QFile::encodeName(path);
  Status s;
  const int fd = Open(name, path, &s);
  if (fd < 0) return s;
  Adopt(fd, path, name);
  return Status::Ok();
}

int PosixTextFile::Open(const QByteArray& name, const QString& path, Status* status) const {
  // A file this call creates is known, so that its folder is flushed: a
  // crash of the machine could otherwise lose the file with every record
  // flushed into it.
  bool created = false;
  const int fd =
      posix::OpenRegular(name, path, O_RDWR | O_APPEND | O_CREAT, 0666, status, &created);
  if (fd < 0) return -1;
  if (durable_ || created) {
    if (const int code = SyncFolderOf(path); code != 0) {
      ::close(fd);
      *status = SystemError(err::kPathFileAccess, path, code);
      return -1;
    }
  }
  return fd;
}

void PosixTextFile::Adopt(int fd, const QString& path, const QByteArray& name) {
  struct stat opened {};
  (void)::fstat(fd, &opened);  // OpenRegular has just done it
  fd_ = fd;
  path_ = path;
  encodedPath_ = name;
  device_ = opened.st_dev;
  inode_ = opened.st_ino;
}

Status PosixTextFile::AppendLine(const QString& line) {
  QByteArray bytes;
  bytes.reserve(line.size() + 2);
  cp1252::AppendEncoded(line, bytes);
  bytes.append("\r\n", 2);
  return AppendRecord(bytes);
}

Status PosixTextFile::Write(QByteArrayView record) {
  if (fd_ < 0)
    return LibraryError(err::kPathFileAccess, QStringLiteral("el archivo no está abierto"));
  return WriteAll(record);
}

bool PosixTextFile::Taken() const {
  if (fd_ < 0) return false;
  // The open file's device and inode never change; only the path's may.
  struct stat named {};
  if (::lstat(encodedPath_.constData(), &named) != 0) return errno == ENOENT || errno == ENOTDIR;
  return device_ != named.st_dev || inode_ != named.st_ino;
}

Status PosixTextFile::FollowPath() {
  if (fd_ < 0)
    return LibraryError(err::kPathFileAccess, QStringLiteral("el archivo no está abierto"));
  // What went into the taken file is the importer's now: flush it before
  // letting go, so that a crash of the machine cannot take it back.
  if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    const int code = errno;
    return SystemError(WriteErrorNumber(code), path_, code);
  }
  // The new file first: when it cannot be opened, the taken one stays open
  // and its identity can still be told.
  Status s;
  const int fd = Open(encodedPath_, path_, &s);
  if (fd < 0) return s;
  const QString path = path_;
  const QByteArray name = encodedPath_;
  (void)Close();  // flushed above; a failing close loses nothing written
  Adopt(fd, path, name);
  ++takes_;
  return Status::Ok();
}

Status PosixTextFile::WriteAll(QByteArrayView bytes) {
  // Cuts away the last `count` bytes, the part of this record that reached
  // the file (O_APPEND put them at its end; the engine is its only writer).
  const auto undo = [this](qsizetype count) {
    struct stat now {};
    if (count > 0 && ::fstat(fd_, &now) == 0 && S_ISREG(now.st_mode) && now.st_size >= count)
      (void)::ftruncate(fd_, now.st_size - count);
  };

  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::write(fd_, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int code = n < 0 ? errno : ENOSPC;
      undo(done);
      return SystemError(WriteErrorNumber(code), path_, code);
    }
    done += n;
  }
  if (durable_ && ::fsync(fd_) != 0) {
    const int code = errno;
    if (code != EINVAL && code != EROFS) {  // a device without flushing (a pipe) cannot fail it
      undo(done);
      return SystemError(WriteErrorNumber(code), path_, code);
    }
  }
  return Status::Ok();
}

FileIdentity PosixTextFile::Identity() const { return fd_ < 0 ? FileIdentity() : IdentityOf(fd_); }

FileIdentity PosixTextFile::IdentityOf(int fd) {
  FileIdentity id;
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE | STATX_BTIME, &sx) != 0) return id;
  id.device = (static_cast<quint64>(sx.stx_dev_major) << 32) | sx.stx_dev_minor;
  id.inode = sx.stx_ino;
  id.size = static_cast<qint64>(sx.stx_size);
  if (sx.stx_mask & STATX_BTIME)
    id.birth = sx.stx_btime.tv_sec * 1000000000LL + sx.stx_btime.tv_nsec;
  return id;
}

Status PosixTextFile::Sync() {
  if (fd_ < 0)
    return LibraryError(err::kPathFileAccess, QStringLiteral("el archivo no está abierto"));
  if (::fdatasync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
    const int code = errno;
    return SystemError(WriteErrorNumber(code), path_, code);
  }
  return Status::Ok();
}

Status PosixTextFile::ReadAt(qint64 offset, qint64 count, QByteArray* bytes) const {
  bytes->resize(count > 0 ? count : 0);
  qint64 done = 0;
  while (done < count) {
    const ssize_t n = ::pread(fd_, bytes->data() + done, static_cast<size_t>(count - done),
                              static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      return SystemError(err::kPathFileAccess, path_, code);
    }
    if (n == 0) break;
    done += n;
  }
  bytes->resize(done);
  return Status::Ok();
}

Status PosixTextFile::CutTo(qint64 size) {
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    const int code = errno;
    return SystemError(WriteErrorNumber(code), path_, code);
  }
  return Status::Ok();
}

Status PosixTextFile::Close() {
  if (fd_ < 0) return Status::Ok();
  const int fd = fd_;
  fd_ = -1;
  // After close() fails the descriptor is gone all the same (Linux, POSIX
  // 2024), so it is never retried.
  if (::close(fd) != 0 && errno != EINTR) {
    const int code = errno;
    return SystemError(WriteErrorNumber(code), path_, code);
  }
  return Status::Ok();
}

}  // namespace vyk6
