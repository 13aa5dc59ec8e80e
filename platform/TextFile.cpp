// Appending a record and following the path when the file is taken away.
#include "Vyk6Lib/TextFile.h"

namespace vyk6 {

Status TextFile::AppendRecord(QByteArrayView record) {
  for (int takes = 0;; ++takes) {
    if (const Status s = Write(record); !s.ok()) return s;
    if (!Taken()) return Status::Ok();
    if (takes == kMostTakesInARow) return TakenTooOften();
    if (const Status s = FollowPath(); !s.ok()) return s;
  }
}

Status TextFile::TakenTooOften() const {
  return LibraryError(err::kPathFileAccess,
                      QStringLiteral("%1: el archivo se retira mientras se escribe").arg(Path()));
}

}  // namespace vyk6
