// An exclusive lock on a file, held by this process until the lock object
// goes away, so that two processes never work on the same file at once.
#pragma once

#include <memory>

#include <QString>

#include "platform/Export.h"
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

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

}  // namespace vyk6
