// The flat file: an append-only text file in Windows-1252, one line per
// record, each line ended by CR LF.
//
// The terminal's importer takes the file away to read it (renames it, reads
// it, deletes it). After every record the file checks that its path still
// names the file it writes; when it does not, the record may have reached
// the taken file after the importer read it, so the file opens its path
// anew (a new file) and writes that record again there. Every record thus
// reaches the importer, and a take costs at most one record written twice.
#pragma once

#include <QByteArray>
#include <QString>

#include "Vyk6Lib/Export.h"
#include "platform/Status.h"

namespace vyk6 {

// What tells one file from another at the same path: its device and inode
// numbers and, where the file system keeps it, its time of birth (an inode
// number is given again to a new file once the old one is deleted).
struct FileIdentity {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 birth = 0;  // nanoseconds since the epoch; 0 when not kept
  qint64 size = -1;  // bytes; -1 when the file cannot be read
  bool SameFileAs(const FileIdentity& other) const {
    return size >= 0 && other.size >= 0 && device == other.device && inode == other.inode &&
           birth == other.birth;
  }
};

class VYK6_EXPORT TextFile {
 public:
  virtual ~TextFile() = default;
  // Opens `path` for appending, creating it when missing; never truncates.
  // On error the file stays closed and the status names the path and cause.
  virtual Status OpenForAppend(const QString& path) = 0;
  // REQUIRES: open. Writes `line` in Windows-1252 followed by CR LF, a
  // character the code page lacks as '?', so the line keeps its length. The
  // bytes have reached the operating system when this returns ok (and the
  // disk too, when durable writes are on), in the file the path names.
  virtual Status AppendLine(const QString& line) = 0;
  // REQUIRES: open. Writes `record`, already in Windows-1252 and ending with
  // its CR LF, whole in one write; otherwise as AppendLine.
  virtual Status AppendRecord(QByteArrayView record) = 0;
  // How many times the file was found taken away and opened anew.
  virtual qint64 Takes() const = 0;
  // REQUIRES: open. The identity and size of the file written now.
  virtual FileIdentity Identity() const = 0;
  // REQUIRES: open. Flushes what was written to the disk, so that a crash
  // of the machine keeps it.
  virtual Status Sync() = 0;
  // REQUIRES: open. Reads up to `count` bytes at `offset`.
  virtual Status ReadAt(qint64 offset, qint64 count, QByteArray* bytes) const = 0;
  // REQUIRES: open. Cuts the file back to its first `size` bytes.
  virtual Status CutTo(qint64 size) = 0;
  // Closes when open; does nothing otherwise.
  virtual Status Close() = 0;
  virtual bool IsOpen() const = 0;
};

}  // namespace vyk6
