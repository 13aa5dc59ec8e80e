// The lock of a flat file: an exclusive lock on a lock file beside it (the
// flat file's path with ".lock" added), held by one process at a time until
// the lock object goes away or the process ends, however it ends. The lock
// file is never moved, so the lock holds whatever happens to the flat file
// itself (an importer renaming it away to read it). The lock file also says
// what holds it: a marker line ("pass 1234") while a pass or a run writes,
// which a writer that was killed leaves behind, followed once the writer has
// opened the flat file by the identity of the file it writes
// ("file DEVICE INODE BIRTH"), so that what a killed writer left is looked
// for in that file only.
#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/TextFile.h"

namespace vyk6 {

class FileLock {
 public:
  // Unlocks; the marker stays as it is.
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // The lock file of `flatFile`: its path with ".lock" added.
  static QString LockFileOf(const QString& flatFile);

  // Takes the lock of `flatFile` without waiting, making the lock file when
  // missing. Null when another process holds it (*busy set, *holder given
  // its marker, "pass 1234", or "" when it wrote none) or when the lock file
  // cannot be opened (*status says why, naming the path; a lock file that is
  // a symbolic link, a FIFO, a device or a folder is refused, never
  // followed or waited on).
  static std::unique_ptr<FileLock> TryLock(const QString& flatFile, bool* busy, Status* status,
                                           QString* holder = nullptr);

  // Whether a writer holds the lock of `flatFile` now, and its marker,
  // without making the lock file. The look holds a shared lock for a
  // moment, which TryLock waits out.
  struct Holder {
    bool held = false;
    QString marker;  // "pass 1234"; empty when the holder wrote none
  };
  static Holder Probe(const QString& flatFile);

  // The marker found in the lock file when the lock was taken: what a
  // writer killed before it could clear its marker left behind; empty when
  // the last writer finished.
  const QString& LeftBehind() const { return leftBehind_; }
  // The flat file that killed writer was writing, when its marker says.
  const std::optional<FileIdentity>& LeftBehindFile() const { return leftBehindFile_; }

  // Writes the marker `what` + " " + this process's id and flushes it to
  // the disk, so that a crash of the machine leaves it too.
  Status Mark(const QString& what);
  // Adds to the marker the identity of the flat file written from now on
  // (after Mark; again whenever the writer opens another file at the path).
  Status MarkFile(const FileIdentity& file);
  // Empties the marker: the writer finished.
  Status Unmark();

  // For a file of lines ended by CR LF: cuts away an incomplete last line,
  // the part of a record that a writer killed in the middle of its write
  // left behind (its row was never marked, so the next pass writes it
  // whole), when `flatFile` is the regular file `written` describes (see
  // FileIdentity::SameFileAs; a link is never followed). Call it while
  // holding the file's lock. Returns the number of bytes cut (0 when the
  // file ends with a line end, is empty, missing or another file).
  static qint64 CutIncompleteLastLine(const QString& flatFile, const FileIdentity& written);

 private:
  FileLock(int fd, QString path) : fd_(fd), path_(std::move(path)) {}
  Status WriteMarker();
  int fd_;
  QString path_;
  QString leftBehind_;
  std::optional<FileIdentity> leftBehindFile_;
  QString marker_;  // the first line written by Mark
  std::optional<FileIdentity> file_;
};

}  // namespace vyk6
