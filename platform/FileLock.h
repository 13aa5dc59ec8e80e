// An exclusive lock on a file, held by this process until the lock object
// goes away, so that two processes never work on the same file at once.
#pragma once

#include <memory>

#include <QString>

#include "Vyk6Lib/Export.h"
#include "platform/Status.h"

namespace vyk6 {

class VYK6_EXPORT FileLock {
 public:
  ~FileLock();
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Locks `path` (created when missing, never truncated). Null when another
  // process holds the lock (*busy set) or the file cannot be opened
  // (*status says why).
  static std::unique_ptr<FileLock> TryLock(const QString& path, bool* busy, Status* status);

  // For a file of lines ended by CR LF: cuts away an incomplete last line, the
  // part of a record that a writer killed in the middle of its write left
  // behind (its row was never marked, so the next pass writes it whole).
  // Safe while the lock is held, as no other writer is at work. Returns the
  // number of bytes cut (0 when the file ends with a line end or is empty).
  qint64 CutIncompleteLastLine();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace vyk6
