// The flat file: an append-only text file in Windows-1252, one line per
// record, each line ended by CR LF.
//
// The terminal's importer takes the file away to read it (renames it, reads
// it, deletes it). After every record the writer asks whether the path still
// names the file it writes (Taken); when it does not, the record may have
// reached the taken file after the importer read it, so the writer opens
// the path anew (FollowPath) and writes that record again there. Every
// record thus reaches the importer, and a take costs at most one record
// written twice.
#pragma once

#include <QByteArray>
#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/Status.h"

namespace vyk6 {

// What tells one file from another at the same path: its device and inode
// numbers and, where the file system keeps it, its time of birth (an inode
// number is given again to a new file once the old one is deleted).
struct FileIdentity {
  quint64 device = 0;
  quint64 inode = 0;
  qint64 birth = 0;  // nanoseconds since the epoch; 0 when not kept
  qint64 size = -1;  // bytes; -1 when the file cannot be read
  // Whether the two may be one file. On the same device: the same inode and
  // birth. A file system mounted again may come back under another device
  // number (a loop device renumbered, a network share or a volume mounted
  // anew): then only the same inode with the same known birth may be the
  // same file, and a caller about to cut it also compares its content
  // (journal::CutBackUncommitted compares the digest of its last committed
  // bytes). Without a birth time another device is another file: in doubt,
  // nothing is cut.
  bool SameFileAs(const FileIdentity& other) const {
    if (size < 0 || other.size < 0 || inode != other.inode || birth != other.birth) return false;
    return device == other.device || birth != 0;
  }
};

// A record is followed into a new file at most this many times in a row:
// a path taken again at once, again and again, is no importer at work.
inline constexpr int kMostTakesInARow = 8;

class VYK6_EXPORT TextFile {
 public:
  virtual ~TextFile() = default;
  // Opens `path` for appending, creating it when missing; never truncates.
  // Only a regular file is opened: a symbolic link at `path` is not
  // followed, and a link, a FIFO, a device or a folder is refused
  // (err::kPathFileAccess, "... no es un archivo regular"); opening never
  // waits for a reader. On error the file stays closed and the status
  // names the path and cause.
  virtual Status OpenForAppend(const QString& path) = 0;
  // REQUIRES: open. Writes `line` in Windows-1252 followed by CR LF, a
  // character the code page lacks as '?', so the line keeps its length;
  // then as AppendRecord.
  virtual Status AppendLine(const QString& line) = 0;
  // REQUIRES: open. Writes `record`, already in Windows-1252 and ending with
  // its CR LF, whole in one write into the file open now, whatever the path
  // names meanwhile. The bytes have reached the operating system when this
  // returns ok (and the disk too, when durable writes are on). A record that
  // only partly reaches the file (a full disk) is cut away again.
  virtual Status Write(QByteArrayView record) = 0;
  // REQUIRES: open. Whether the path no longer names the file open now: the
  // importer took it away (renamed or deleted it).
  virtual bool Taken() const = 0;
  // REQUIRES: open. After a take: flushes the taken file to the disk (what
  // went into it is the importer's now), closes it and opens the path anew
  // (a new file, checked as OpenForAppend checks it); counts a take.
  virtual Status FollowPath() = 0;
  // REQUIRES: open. Write, then, while the path no longer names the file
  // written, FollowPath and Write again into the new file: the record may
  // have reached the taken file after the importer read it, so it is
  // written again whole. So every record reaches the importer, and a take
  // costs at most one record written twice. Fails (err::kPathFileAccess)
  // after kMostTakesInARow takes in a row.
  Status AppendRecord(QByteArrayView record);
  // The failure of a record followed kMostTakesInARow times in a row.
  Status TakenTooOften() const;
  // The path opened last; empty before the first open.
  virtual QString Path() const = 0;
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
