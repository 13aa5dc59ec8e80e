// One batch of a staging-to-file run.
#include "engine/runs/Batch.h"

#include "Vyk6Lib/Database.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/object/Engine.h"
#include "engine/runs/Journal.h"

namespace vyk6 {

void Batch::Add(QByteArrayView line, qint64 key, bool wasHeld) {
  records_.append(line);
  records_.append("\r\n", 2);
  ends_.append(records_.size());
  keys_.append(key);
  wasHeld_.append(wasHeld);
}

void Batch::Added(qint64 key, bool wasHeld) {
  records_.append("\r\n", 2);
  ends_.append(records_.size());
  keys_.append(key);
  wasHeld_.append(wasHeld);
}

void Batch::Hold(held::HeldRow row) {
  if (!pass_ || !pass_->heldList) return;
  if (holds_.isEmpty()) heldAt_ = QDateTime::currentDateTime();
  holds_.append(std::move(row));
}

QByteArrayView Batch::Record(qsizetype i) const {
  const qsizetype from = i == 0 ? 0 : ends_[i - 1];
  return QByteArrayView(records_.constData() + from, ends_[i] - from);
}

Status Batch::Commit() {
  if (!e_.CnnDestino || !e_.ArchivoPlano || !e_.p.FileIsOpen)
    return LibraryError(err::kObjectNotSet, QStringLiteral("la conexión de destino o el archivo"));
  if (const Status s = connection::ReopenIfLost(e_, pass_ != nullptr); !s.ok()) return s;
  // Nothing is written while a commit is in doubt.
  if (inDoubt_) {
    if (const Status s = Resolve(); !s.ok()) return s;
  }
  if (empty()) {
    Clear();
    return Status::Ok();
  }
  Connection& staging = *e_.CnnDestino;
  TextFile& file = *e_.ArchivoPlano;

  // The lock first: nothing is written while the marks cannot be taken.
  if (const Status s = staging.BeginWriteTrans(); !s.ok()) return s;
  written_ = taken_;
  segStart_ = file.Identity().size;
  // A file taken since the last batch: the path is followed, and the journal
  // names the new file, before anything is written.
  bool takenNow = file.Taken();
  for (int takesInARow = 0;;) {
    if (takenNow) {
      // [taken_, written_) went whole into the taken file; the record in
      // flight, written_, may have reached it after the importer read it.
      taken_ = written_;
      const Status followed = file.FollowPath();
      if (followed.ok()) {
        if (const Status s = flatfile::NoteOpened(e_); !s.ok()) return Undo(s);
      }
      // The rows whose records the importer has are committed, with the
      // journal naming the file open now (the new one, or the taken one
      // when the path could not be followed).
      if (const Status s = CommitUpTo(taken_); !s.ok()) return s;
      if (!followed.ok()) return followed;
      if (++takesInARow > kMostTakesInARow) return file.TakenTooOften();
      if (const Status s = staging.BeginWriteTrans(); !s.ok()) return s;
      segStart_ = file.Identity().size;
      takenNow = false;
    }
    if (written_ == keys_.size()) break;
    if (const Status s = file.Write(Record(written_)); !s.ok()) return Undo(s);
    if (file.Taken()) {
      takenNow = true;
      continue;
    }
    ++written_;
    takesInARow = 0;
  }
  if (const Status s = file.Sync(); !s.ok()) return Undo(s);
  if (const Status s = CommitUpTo(written_); !s.ok()) return s;
  Clear();
  return Status::Ok();
}

Status Batch::CommitUpTo(qsizetype upTo) {
  Connection& staging = *e_.CnnDestino;
  TextFile& file = *e_.ArchivoPlano;
  if (upTo > done_) {
    if (const Status s = staging.ExecuteForKeys(mark_, keys_.mid(done_, upTo - done_)); !s.ok())
      return Undo(s);
    for (qsizetype i = done_; i < upTo; ++i) {
      if (!wasHeld_[i]) continue;
      if (const Status s = held::Release(staging, table_, QString::number(keys_[i])); !s.ok())
        return Undo(s);
    }
  }
  for (const held::HeldRow& row : holds_)
    if (const Status s = held::Hold(staging, row, heldAt_); !s.ok()) return Undo(s);
  journal::Entry entry;
  if (pass_ && pass_->journal) {
    Status s = journal::Describe(file, true, &entry);
    if (s.ok()) s = journal::Write(staging, pass_->flatFile, entry);
    if (!s.ok()) return Undo(s);
  } else {
    entry.file = file.Identity();
    entry.committed = entry.file.size;
  }
  if (const Status s = staging.CommitTrans(); !s.ok()) {
    if (!dialect::CommitInDoubt(staging, s.error())) return Undo(s);
    // Committed or not, the journal will say once the connection is back;
    // a connection still open is closed, so that it is opened afresh (and
    // SQLite replays or drops what its failed flush left).
    staging.Close();
    holds_.clear();  // listed or not: the rows stay unmarked either way
    inDoubt_ = true;
    if (pass_) pass_->inDoubt = true;
    doubtUpTo_ = upTo;
    doubtFile_ = entry.file;
    doubtEnd_ = entry.committed;
    doubtStart_ = written_ > taken_ ? segStart_ : -1;
    return s;
  }
  holds_.clear();
  committed_ += upTo - done_;
  done_ = upTo;
  if (taken_ < done_) taken_ = done_;
  written_ = taken_ > written_ ? taken_ : written_;
  return Status::Ok();
}

void Batch::Clear() {
  records_.resize(0);  // keeps its capacity for the next batch
  ends_.resize(0);
  keys_.resize(0);
  wasHeld_.resize(0);
  done_ = taken_ = written_ = 0;
}

Status Batch::Resolve() {
  TextFile& file = *e_.ArchivoPlano;
  bool committed = true;
  if (pass_ && pass_->journal) {
    journal::Entry entry;
    bool found = false;
    if (const Status s = journal::Read(*e_.CnnDestino, pass_->flatFile, &entry, &found); !s.ok())
      return s;
    FileIdentity then = doubtFile_;
    then.size = 0;
    entry.file.size = 0;
    committed = found && entry.committed == doubtEnd_ && entry.file.SameFileAs(then);
  }
  if (committed) {
    committed_ += doubtUpTo_ - done_;
    done_ = doubtUpTo_;
    taken_ = written_ = done_;
  } else if (doubtStart_ >= 0 && !file.Taken()) {
    // Rolled back with the connection, the records still in the file at the
    // path: they go, and are written again.
    if (const Status s = file.CutTo(doubtStart_); !s.ok()) return s;
    written_ = taken_;
  } else {
    // Rolled back, but the records are in a file the importer has taken:
    // their rows are marked without writing them again.
    taken_ = written_ = doubtUpTo_;
  }
  inDoubt_ = false;
  if (pass_) pass_->inDoubt = false;
  return Status::Ok();
}

Status Batch::Undo(const Status& failure) {
  e_.CnnDestino->RollbackTrans();  // a failed rollback leaves nothing committed either
  // The records written into the open file since the lock was taken are cut
  // again; those that went into a taken file are the importer's.
  if (written_ > taken_ && segStart_ >= 0) (void)e_.ArchivoPlano->CutTo(segStart_);
  written_ = taken_;
  return failure;
}

}  // namespace vyk6
