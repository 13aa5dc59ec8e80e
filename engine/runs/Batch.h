// One batch of a staging-to-file run inside a pass: the records of a few
// rows, built first; then, holding the staging database's write lock, the
// rows marked, the records written, the flat file flushed to the disk, the
// journal moved on and the marks committed. A batch that cannot be
// committed is rolled back and its records are cut from the file again, so
// a row is marked exactly when its record is in the file. No box is shown
// while the lock is held: a failure comes back as a Status.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include "platform/Status.h"

namespace vyk6 {

class Engine;

// The state of the pass that runs the File runs in batches.
struct PassState {
  QString flatFile;      // VkDirArchivo + VkFilename
  bool journal = false;  // the journal is kept (else: a row marked at a time)
  bool inDoubt = false;  // a batch's commit was lost with the connection, unresolved
};

class Batch {
 public:
  // The rows marked with `update`, the run's UPDATE text ending in "=?".
  Batch(Engine& e, QString update) : e_(e), update_(std::move(update)) {}

  // Adds the record `line` (its bytes, without CR LF) of the row whose key
  // is `key`.
  void Add(QByteArrayView line, const QVariant& key);
  qsizetype size() const { return keys_.size(); }
  bool empty() const { return keys_.isEmpty(); }

  // Marks the rows, writes and flushes their records, moves the journal on
  // and commits; then the batch is empty. On failure the transaction is
  // rolled back, the records written are cut from the file (those that went
  // into a file taken away in between are the importer's now), the batch
  // keeps its rows, and the status says why.
  //
  // A server connection that was lost is opened again first. When the
  // connection is lost in the commit itself, the server may have committed
  // or not: the records stay in the file and the batch is in doubt until
  // the journal, read on the next call, tells which. Committed, the batch is
  // done; not committed, its records are cut and it is committed again.
  // Without the journal a batch in doubt is taken as committed: its rows
  // may then be sent again, but no record is lost.
  Status Commit();
  bool inDoubt() const { return inDoubt_; }

 private:
  Status Undo(const Status& failure, qint64 startSize, qint64 startTakes);
  // Settles a batch in doubt; *committed says how it went.
  Status Resolve(bool* committed);
  void Clear();

  Engine& e_;
  QString update_;
  QByteArray records_;     // the records one after another, line ends included
  QList<qsizetype> ends_;  // where each record ends in records_
  QVariantList keys_;
  bool inDoubt_ = false;
  qint64 doubtStart_ = 0;  // the file's size and takes before the batch in doubt
  qint64 doubtTakes_ = 0;
  qint64 doubtEnd_ = 0;  // ... and its size after it
};

}  // namespace vyk6
