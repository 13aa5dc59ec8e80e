// The journal of the passes in the staging database (sql/journal_*.sql):
// for each flat file, up to which length its records are committed, and
// whether a pass is writing it. A pass writes it in the same transaction as
// the marks of each batch; the next writer reads it to cut away what a
// killed pass wrote but never committed.
#pragma once

#include <QString>

#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/TextFile.h"

namespace vyk6 {
class Connection;
}

namespace vyk6::journal {

struct Entry {
  FileIdentity file;     // the file written (its size is not kept)
  qint64 committed = 0;  // bytes whose records' rows are marked
  QString tailDigest;    // SHA-256 (hex) of the last 4 KB before `committed`
  bool passActive = false;
  qint64 pid = 0;
};

// Makes the journal table where it is missing (SQLite and SQL Server; any
// other database must have it made beforehand).
Status Ensure(Connection& staging);

// The entry of `flatFile`; *found is false when there is none.
Status Read(Connection& staging, const QString& flatFile, Entry* entry, bool* found);

// Writes the entry of `flatFile`, inside the caller's transaction when there
// is one.
Status Write(Connection& staging, const QString& flatFile, const Entry& entry);

// The entry of the open `file` as it stands: committed up to its end.
Status Describe(const TextFile& file, bool passActive, Entry* entry);

// What a killed pass left: when the journal says a pass was writing
// `flatFile`, and the open `file` is that same file and longer than its
// committed length, cuts it back to that length (*cut gets the bytes cut).
// A file that was taken or replaced is never cut. Either way the entry then
// says that no pass is writing, so that nothing written later is cut.
Status CutBackUncommitted(Connection& staging, const QString& flatFile, TextFile& file,
                          qint64* cut);

}  // namespace vyk6::journal
