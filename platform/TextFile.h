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

#include <QString>

#include "Vyk6Lib/Export.h"
#include "platform/Status.h"

namespace vyk6 {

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
  // How many times the file was found taken away and opened anew.
  virtual qint64 Takes() const = 0;
  // Closes when open; does nothing otherwise.
  virtual Status Close() = 0;
  virtual bool IsOpen() const = 0;
};

}  // namespace vyk6
