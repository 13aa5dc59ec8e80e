// The journal of the passes.
#include "engine/runs/Journal.h"

#include <QCryptographicHash>
#include <QDateTime>

#include "Vyk6Lib/Database.h"
#include "engine/connection/Dialect.h"
#include "platform/Process.h"

namespace vyk6::journal {

namespace {

// Keeps one database row per flat file that ties the file's identity, its committed length and a
// digest of the bytes before that length to whether a pass is writing. Describe fills an Entry
// from the open file, Write stores it and Read brings it back. CutBackUncommitted joins them: it
// compares the stored entry with the file, removes the uncommitted end, and then stores a fresh
// entry with no pass active. The table has to exist before Read or Write, which is what Ensure is
// for.
constexpr qint64 kTailBytes = 4096;

QString Now() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HH:mm:ss")); }

// The digest of the `tailBytes` bytes that end at `length`.
Status TailDigest(const TextFile& file, qint64 length, QString* digest) {
  // A length of 10000 reads 4096 bytes from 5904; a length of 100 reads all 100 bytes from 0.
  const qint64 from = length > kTailBytes ? length - kTailBytes : 0;
  QByteArray bytes;
  if (const Status s = file.ReadAt(from, length - from, &bytes); !s.ok()) return s;
  if (bytes.size() != length - from) {
    // An empty digest differs from every 64-digit hash, so a comparison with a stored hash fails
    // and nothing is cut.
    digest->clear();  // shorter than the committed length: not the same content
    return Status::Ok();
  }
  *digest =
      QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  return Status::Ok();
}

}  // namespace

Status Ensure(Connection& staging) {
  return dialect::EnsureTable(
      staging, QStringLiteral("SELECT FlatFile FROM VykPassJournal WHERE FlatFile=?"),
      dialect::JournalSchema(staging.provider()));
}

Status Read(Connection& staging, const QString& flatFile, Entry* entry, bool* found) {
  RecordSet rs;
  const Status s = staging.OpenRecordSet(
      QStringLiteral("SELECT FileDevice, FileInode, FileBirth, CommittedLength, TailDigest, "
                     "PassActive, PassPid FROM VykPassJournal WHERE FlatFile=?"),
      rs, {flatFile});
  if (!s.ok()) return s;
  *found = rs.RecordCount() > 0;
  // Without a row, *entry keeps whatever the caller had in it, so *found has to be checked first.
  if (!*found) return Status::Ok();
  rs.MoveFirst();
  // Write stores these unsigned numbers as signed 64-bit ones; casting back restores the same
  // bits, so an inode above the signed range survives the trip as a negative column value.
  entry->file.device = static_cast<quint64>(rs.Value(0).toLongLong());
  entry->file.inode = static_cast<quint64>(rs.Value(1).toLongLong());
  entry->file.birth = rs.Value(2).toLongLong();
  entry->file.size = 0;
  entry->committed = rs.Value(3).toLongLong();
  entry->tailDigest = rs.Value(4).toString();
  entry->passActive = rs.Value(5).toInt() != 0;
  entry->pid = rs.Value(6).toLongLong();
  return Status::Ok();
}

Status Write(Connection& staging, const QString& flatFile, const Entry& entry) {
  // Both statements below bind this one list, which works because FlatFile comes last in the
  // UPDATE's WHERE and last in the INSERT's columns. A new column must take the same place in all
  // three.
  const QVariantList values{static_cast<qint64>(entry.file.device),
                            static_cast<qint64>(entry.file.inode),
                            entry.file.birth,
                            entry.committed,
                            entry.tailDigest,
                            entry.passActive ? 1 : 0,
                            entry.pid,
                            Now(),
                            flatFile};
  // Prepared once per connection: a pass moves its row on at every commit.
  qint64 changed = 0;
  Status s = staging.ExecutePrepared(
      QStringLiteral("UPDATE VykPassJournal SET FileDevice=?, FileInode=?, FileBirth=?, "
                     "CommittedLength=?, TailDigest=?, PassActive=?, PassPid=?, UpdateDate=? "
                     "WHERE FlatFile=?"),
      values, &changed);
  // Success with no row changed means that the file has no entry yet, and only then is one
  // inserted.
  if (!s.ok() || changed > 0) return s;
  return staging.Execute(
      QStringLiteral("INSERT INTO VykPassJournal (FileDevice, FileInode, FileBirth, "
                     "CommittedLength, TailDigest, PassActive, PassPid, UpdateDate, FlatFile) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      values);
}

Status Describe(const TextFile& file, bool passActive, Entry* entry) {
  entry->file = file.Identity();
  if (entry->file.size < 0)
    return LibraryError(err::kPathFileAccess, QStringLiteral("el archivo plano no se puede leer"));
  entry->committed = entry->file.size;
  entry->passActive = passActive;
  entry->pid = process::CurrentId();
  return TailDigest(file, entry->committed, &entry->tailDigest);
}

Status CutBackUncommitted(Connection& staging, const QString& flatFile, TextFile& file,
                          qint64* cut) {
  *cut = 0;
  Entry entry;
  bool found = false;
  if (const Status s = Read(staging, flatFile, &entry, &found); !s.ok()) return s;
  // With no entry, or one that says no pass is writing, both the file and the journal stay
  // untouched.
  if (!found || !entry.passActive) return Status::Ok();
  const FileIdentity now = file.Identity();
  FileIdentity then = entry.file;
  // The stored entry has no size, so the current one is copied in to keep it out of the identity
  // comparison; length is judged separately.
  then.size = now.size;
  if (now.SameFileAs(then) && now.size > entry.committed) {
    QString digest;
    // The digest ends at the committed length, not at the file's end. With 10000 committed and
    // 10300 in the file, bytes 5904 to 9999 are hashed, and a match cuts 300.
    if (const Status s = TailDigest(file, entry.committed, &digest); !s.ok()) return s;
    if (digest == entry.tailDigest) {
      if (const Status s = file.CutTo(entry.committed); !s.ok()) return s;
      // The shortened file is synced before the journal stops saying that a pass is active, so the
      // entry does not get ahead of the file.
      if (const Status s = file.Sync(); !s.ok()) return s;
      *cut = now.size - entry.committed;
    }
  }
  // From now on the file is whole as it stands.
  Entry whole;
  // Describing comes after the cut, so the new entry holds the shortened length. A file that did
  // not match is recorded at its full present length.
  if (const Status s = Describe(file, false, &whole); !s.ok()) return s;
  if (const Status s = staging.BeginWriteTrans(); !s.ok()) return s;
  Status s = Write(staging, flatFile, whole);
  if (s.ok()) s = staging.CommitTrans();
  // After a rollback the old entry still says that a pass is active, so the next call checks
  // again; a file already cut then equals its committed length and is not cut twice.
  if (!s.ok()) staging.RollbackTrans();
  return s;
}

}  // namespace vyk6::journal
