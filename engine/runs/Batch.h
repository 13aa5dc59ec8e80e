// One batch of a staging-to-file run inside a pass: the records of a few
// rows, built first; then, holding the staging database's write lock, the
// records written, the flat file flushed to the disk, the rows whose records
// are whole in the file marked, the journal moved on and the marks
// committed. A batch that cannot be committed is rolled back and its records
// are cut from the file again, so a row is marked exactly when its record is
// in the file. No box is shown while the lock is held: a failure comes back
// as a Status.
#pragma once

#include <functional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/TextFile.h"
#include "engine/runs/HeldRows.h"
#include "engine/runs/RunStats.h"

namespace vyk6 {

class Engine;

// The state of the pass that runs the File runs in batches.
struct PassState {
  QString flatFile;       // VkDirArchivo + VkFilename
  bool journal = false;   // the journal is kept (else: a row marked at a time)
  bool inDoubt = false;   // a batch's commit was lost with the connection, unresolved
  bool heldList = false;  // the list of held-back rows is kept in the staging database
  // Told after each batch that committed: the table and what its run did so
  // far (the history keeps it up to date, for a pass that is killed).
  std::function<void(const QString& table, const RunStats& stats)> committed;
};

class Batch {
 public:
  // The rows of `table` marked with `mark`, the run's UPDATE text ending in
  // its key column (the batch's keys follow it as a list: see
  // Connection::ExecuteForKeys), within `pass` (its journal, its list of
  // held rows and its commit in doubt), when given.
  Batch(Engine& e, PassState* pass, QString table, QString mark)
      : e_(e), pass_(pass), table_(std::move(table)), mark_(std::move(mark)) {}

  // Adds the record `line` (its bytes, without CR LF) of the row whose key
  // is `key`; `wasHeld`: the row is on the list of held rows, and leaves it
  // in the transaction that marks it.
  void Add(QByteArrayView line, qint64 key, bool wasHeld = false);
  // The batch's records, for the next one to be built at their end
  // (flatfile::AssembleOnto), then Added.
  QByteArray& Buffer() { return records_; }
  // The record just built at the end of Buffer(), of the row `key`, as Add.
  void Added(qint64 key, bool wasHeld = false);
  // Lists a row as held back, in the next commit's transaction (when the
  // pass keeps the list).
  void Hold(held::HeldRow row);
  qsizetype size() const { return keys_.size() - done_; }
  bool empty() const { return size() == 0 && holds_.isEmpty(); }

  // Writes the records, flushes them, marks their rows, moves the journal
  // on and commits; then the batch is empty. On failure the transaction is
  // rolled back, the records written are cut from the file, the batch keeps
  // the rows not committed, and the status says why.
  //
  // A take ends the batch there: when the path no longer names the file
  // written, the records already whole in the taken file (the importer's
  // now) are flushed and their rows committed, with the journal naming the
  // new file at the path, before anything goes into that file; the record
  // in flight is written again whole into the new file. So a kill at any
  // moment after that commit never leaves in the new file a record whose
  // row the next pass would write again.
  //
  // A commit whose outcome is not known is in doubt: the connection was
  // lost in the commit (the server may or may not have committed), or, on
  // SQLite, the commit failed otherwise than busy (a commit whose flush
  // failed may still be replayed). The connection is then closed, the
  // records stay in the file, and nothing more is written until the
  // journal, read once the connection opens again on the next call, tells
  // which: committed, the rows are done; not committed, the records are cut
  // and written again. Without the journal a batch in doubt is taken as
  // committed: its rows may then be sent again, but no record is lost.
  Status Commit();
  bool inDoubt() const { return inDoubt_; }
  PassState* pass() const { return pass_; }
  // The rows committed since the last call, and forgets them.
  qsizetype TakeCommitted() {
    const qsizetype n = committed_;
    committed_ = 0;
    return n;
  }

 private:
  QByteArrayView Record(qsizetype i) const;
  // Marks the rows [done_, upTo), writes the journal for the file open now
  // and commits, in the transaction begun by Commit. `segment`: the records
  // of [taken_, upTo) are in the file open now, from segStart_ (else they
  // went into a taken file, or there are none).
  Status CommitUpTo(qsizetype upTo);
  // Rolls back and cuts the records written into the open file since the
  // transaction began (those in a taken file are the importer's: their
  // rows stay to be marked); then returns `failure`.
  Status Undo(const Status& failure);
  // Settles a commit in doubt once the connection is open again.
  Status Resolve();
  void Clear();

  Engine& e_;
  PassState* pass_;
  QString table_;
  QString mark_;
  QList<bool> wasHeld_;         // for each row: it leaves the list of held rows
  QList<held::HeldRow> holds_;  // rows held back since the last commit
  QDateTime heldAt_;            // when they were held
  QByteArray records_;          // the records one after another, line ends included
  QList<qsizetype> ends_;       // where each record ends in records_
  QList<qint64> keys_;
  // The batch's rows in order: [0, done_) committed; [done_, taken_) in a
  // taken file, to be marked without being written again; [taken_,
  // written_) written into the open file from segStart_, not committed;
  // [written_, end) not written yet.
  qsizetype done_ = 0;
  qsizetype taken_ = 0;
  qsizetype written_ = 0;
  qint64 segStart_ = 0;
  qsizetype committed_ = 0;

  // The commit in doubt: the rows it would mark, the file its journal entry
  // named and the length it gave, and where its records began in that file
  // (-1: they were in a taken file).
  bool inDoubt_ = false;
  qsizetype doubtUpTo_ = 0;
  FileIdentity doubtFile_;
  qint64 doubtEnd_ = 0;
  qint64 doubtStart_ = -1;
};

}  // namespace vyk6
