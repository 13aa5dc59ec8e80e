// One batch of a staging-to-file run.
#include "engine/runs/Batch.h"

#include "engine/connection/Connections.h"
#include "engine/object/Engine.h"
#include "engine/runs/Journal.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/TextFile.h"

namespace vyk6 {

void Batch::Add(QByteArrayView line, const QVariant& key) {
  records_.append(line);
  records_.append("\r\n", 2);
  ends_.append(records_.size());
  keys_.append(key);
}

Status Batch::Commit() {
  if (!e_.CnnDestino || !e_.ArchivoPlano || !e_.p.FileIsOpen)
    return LibraryError(err::kObjectNotSet, QStringLiteral("la conexión de destino o el archivo"));
  if (const Status s = connection::ReopenIfLost(e_); !s.ok()) return s;
  if (inDoubt_) {
    bool committed = false;
    if (const Status s = Resolve(&committed); !s.ok()) return s;
    if (committed) {
      Clear();
      return Status::Ok();
    }
  }
  Connection& staging = *e_.CnnDestino;
  TextFile& file = *e_.ArchivoPlano;
  const qint64 startSize = file.Identity().size;
  const qint64 startTakes = file.Takes();

  // The lock first: nothing is written while the marks cannot be taken.
  if (const Status s = staging.BeginWriteTrans(); !s.ok()) return s;
  if (const Status s = staging.ExecuteForEach(update_, keys_); !s.ok())
    return Undo(s, startSize, startTakes);
  qsizetype from = 0;
  for (const qsizetype end : ends_) {
    const QByteArrayView record(records_.constData() + from, end - from);
    if (const Status s = file.AppendRecord(record); !s.ok()) return Undo(s, startSize, startTakes);
    from = end;
  }
  if (const Status s = file.Sync(); !s.ok()) return Undo(s, startSize, startTakes);
  if (e_.pass && e_.pass->journal) {
    journal::Entry entry;
    Status s = journal::Describe(file, true, &entry);
    if (s.ok()) s = journal::Write(staging, e_.pass->flatFile, entry);
    if (!s.ok()) return Undo(s, startSize, startTakes);
  }
  if (const Status s = staging.CommitTrans(); !s.ok()) {
    if (staging.IsOpen()) return Undo(s, startSize, startTakes);
    // Lost with the connection: committed or not, the journal will say.
    inDoubt_ = true;
    if (e_.pass) e_.pass->inDoubt = true;
    doubtStart_ = startSize;
    doubtTakes_ = startTakes;
    doubtEnd_ = file.Identity().size;
    return s;
  }
  Clear();
  return Status::Ok();
}

void Batch::Clear() {
  records_.resize(0);  // keeps its capacity for the next batch
  ends_.resize(0);
  keys_.resize(0);
}

Status Batch::Resolve(bool* committed) {
  TextFile& file = *e_.ArchivoPlano;
  *committed = true;
  if (e_.pass && e_.pass->journal) {
    journal::Entry entry;
    bool found = false;
    if (const Status s = journal::Read(*e_.CnnDestino, e_.pass->flatFile, &entry, &found); !s.ok())
      return s;
    FileIdentity now = file.Identity();
    now.size = 0;
    FileIdentity then = entry.file;
    then.size = 0;
    *committed = found && entry.committed == doubtEnd_ && now.SameFileAs(then);
  }
  if (!*committed) {
    // Rolled back with the connection: the records go, and the batch is
    // committed again.
    if (doubtStart_ >= 0) file.CutTo(file.Takes() == doubtTakes_ ? doubtStart_ : 0);
  }
  inDoubt_ = false;
  if (e_.pass) e_.pass->inDoubt = false;
  return Status::Ok();
}

Status Batch::Undo(const Status& failure, qint64 startSize, qint64 startTakes) {
  e_.CnnDestino->RollbackTrans();  // a failed rollback leaves nothing committed either
  TextFile& file = *e_.ArchivoPlano;
  // The records written are cut again: from where the batch began, or, when
  // the file was taken away meanwhile, the new file's whole content, all of
  // it this batch's.
  if (startSize >= 0) file.CutTo(file.Takes() == startTakes ? startSize : 0);
  return failure;
}

}  // namespace vyk6
