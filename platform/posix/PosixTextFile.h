// The flat file on POSIX systems: a TextFile over a file descriptor opened
// with O_APPEND (PosixFileSystem makes them).
#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>

#include "Vyk6Lib/TextFile.h"

namespace vyk6 {

// Each record (Write, AppendRecord, AppendLine) is handed whole to the
// kernel with write() before the call returns: there is no buffering across
// records, so a record reported written survives a crash of the process.
// With `durable` on, each write is also followed by fsync(), so the record
// survives a crash of the machine too (at the price of one disk flush per
// record). Only a regular file is ever opened, without following a
// symbolic link and without waiting on a FIFO. Opening a file that does not exist yet creates it
// and flushes its folder, so that a crash of the machine cannot lose the new file with the records
// flushed into it. If a write stores only part of a record (a full disk), the file is cut back to
// its size before the write, so no partial line is left for the next record to run into.
class PosixTextFile : public TextFile {
 public:
  explicit PosixTextFile(bool durable = false);
  // Closes the file when open.
  ~PosixTextFile() override;
  PosixTextFile(const PosixTextFile&) = delete;
  PosixTextFile& operator=(const PosixTextFile&) = delete;

  // Errors: a missing folder gives err::kPathNotFound, a read-only file or
  // medium err::kPermissionDenied, anything else err::kPathFileAccess; the
  // description names the path and the system's reason.
  Status OpenForAppend(const QString& path) override;
  // Errors: a full disk gives err::kDiskFull, anything else
  // err::kPathFileAccess; not open gives err::kPathFileAccess.
  Status AppendLine(const QString& line) override;
  Status Write(QByteArrayView record) override;
  bool Taken() const override;
  Status FollowPath() override;
  qint64 Takes() const override { return takes_; }
  QString Path() const override { return path_; }
  FileIdentity Identity() const override;
  // Errors: err::kPathFileAccess (a full disk err::kDiskFull), naming the path.
  Status Sync() override;
  Status ReadAt(qint64 offset, qint64 count, QByteArray* bytes) const override;
  Status CutTo(qint64 size) override;
  Status Close() override;
  bool IsOpen() const override { return fd_ >= 0; }

  bool durable() const { return durable_; }

  // The identity and size of the open file `fd`; size -1 when it cannot be
  // read.
  static FileIdentity IdentityOf(int fd);

 private:
  Status WriteAll(QByteArrayView bytes);
  // Opens the regular file `path` (`name` encoded) for appending, creating
  // it when missing; -1 with *status saying why.
  int Open(const QByteArray& name, const QString& path, Status* status) const;
  // Makes `fd`, just opened at `path`, the file written.
  void Adopt(int fd, const QString& path, const QByteArray& name);

  int fd_ = -1;
  dev_t device_ = 0;  // the open file's, for telling whether the path still names it
  ino_t inode_ = 0;
  QByteArray encodedPath_;
  qint64 takes_ = 0;
  bool durable_;
  QString path_;
};

}  // namespace vyk6
