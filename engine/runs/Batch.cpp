// One batch of a staging-to-file run.
#include "engine/runs/Batch.h"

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
  if (const Status s = staging.CommitTrans(); !s.ok()) return Undo(s, startSize, startTakes);
  records_.resize(0);  // keeps its capacity for the next batch
  ends_.resize(0);
  keys_.resize(0);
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
