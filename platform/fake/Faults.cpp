// Faulty flat files and connections.
#include "platform/fake/Faults.h"

#include <unistd.h>

#include <QFile>

namespace vyk6 {

// _exit runs no destructors or atexit handlers and flushes no stdio buffers, so the process stops
// as in a crash, with exit code 9.
void EndProcessNow() { ::_exit(9); }

// Counts the call, then picks its fault. Calls count from 1 for each operation, whether or not a
// fault matches; nth 0 matches every call. The first match in the list wins, so an nth 0 entry
// hides later ones for the same operation.
const FileFaults::Fault* FileFaults::Step(Op op) {
  const int n = ++counts_[static_cast<int>(op)];
  for (const Fault& f : faults_)
    if (f.op == op && (f.nth == 0 || f.nth == n)) return &f;
  return nullptr;
}

void FileFaults::Take(const QString& path) {
  ++takes_;
  // The running number gives each take its own name, ".taken1" then ".taken2", because
  // QFile::rename does not overwrite an existing file.
  QFile::rename(path, path + QStringLiteral(".taken%1").arg(takes_));
}

namespace {

// Puts a fault check in front of single steps of the real file. TextFile::AppendRecord calls Write
// and FollowPath, both overridden here, so a fault can strike in the middle of its retry loop.
class FaultyTextFile : public PosixTextFile {
 public:
  explicit FaultyTextFile(FileFaults& faults) : faults_(faults) {}

  Status OpenForAppend(const QString& path) override {
    return Faulty(FileFaults::Op::Open, [&] { return PosixTextFile::OpenForAppend(path); });
  }
  Status Write(QByteArrayView record) override {
    // The qualified name calls the base step directly; a plain Write would come back to this
    // override without end.
    return Faulty(FileFaults::Op::Write, [&] { return PosixTextFile::Write(record); });
  }
  Status Sync() override {
    return Faulty(FileFaults::Op::Sync, [&] { return PosixTextFile::Sync(); });
  }
  Status FollowPath() override {
    return Faulty(FileFaults::Op::Follow, [&] { return PosixTextFile::FollowPath(); });
  }
  Status CutTo(qint64 size) override {
    return Faulty(FileFaults::Op::Cut, [&] { return PosixTextFile::CutTo(size); });
  }

 private:
  template <typename Step>
  Status Faulty(FileFaults::Op op, Step&& step) {
    // Asked exactly once per step, since asking advances the count.
    const FileFaults::Fault* f = faults_.Step(op);
    if (!f) return step();
    switch (f->action) {
      case FileFaults::Action::Fail:
        // A full disk has its own library error; other errno values become a path access error.
        // The real step is not run.
        return LibraryError(f->error == ENOSPC ? err::kDiskFull : err::kPathFileAccess,
                            QStringLiteral("%1 (%2)").arg(Path(), qt_error_string(f->error)));
      // EndProcessNow does not return, so control never falls into the next case.
      case FileFaults::Action::ExitBefore: EndProcessNow();
      case FileFaults::Action::ExitAfter: (void)step(); EndProcessNow();
      case FileFaults::Action::TakeAfter: {
        // The file is renamed after the step whatever its result, and the step's own status is
        // returned. On a Write this sets up the situation that AppendRecord's Taken() check looks
        // for.
        const Status s = step();
        faults_.Take(Path());
        return s;
      }
    }
    return step();
  }

  // Held by reference, so the faults must outlive the file.
  FileFaults& faults_;
};

// Forwards to the real connection it owns; only Open and CommitTrans consult the faults, so other
// calls do not advance a count.
class FaultyConnection : public Connection {
 public:
  FaultyConnection(std::unique_ptr<Connection> real, ConnectionFaults& faults)
      : real_(std::move(real)), faults_(faults) {}

  Status Open() override {
    const ConnectionFaults::Fault* f = faults_.Step(ConnectionFaults::Op::Open);
    if (f && f->action == ConnectionFaults::Action::ExitBefore) EndProcessNow();
    // Every action left except ExitAfter means a refused connection here, and the real one is not
    // touched.
    if (f && f->action != ConnectionFaults::Action::ExitAfter)
      return Status::Error(-2147467259,
                           QStringLiteral("could not connect to the server (injected)"),
                           QStringLiteral("Faulty"));
    // Callers set these on the wrapper, so they must be handed on before the real connection
    // opens.
    real_->SetConnectionString(ConnectionString());
    real_->SetReadOnly(ReadOnly());
    const Status s = real_->Open();
    // Only ExitAfter gets this far with a fault; the process ends whether or not the open
    // succeeded.
    if (f) EndProcessNow();
    return s;
  }
  void Close() override { real_->Close(); }
  ObjectState State() const override { return real_->State(); }
  Status Execute(const QString& sql, const QVariantList& bound, qint64* rowsAffected) override {
    return real_->Execute(sql, bound, rowsAffected);
  }
  Status ExecuteForEach(const QString& sql, const QVariantList& values) override {
    return real_->ExecuteForEach(sql, values);
  }
  Status OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) override {
    return real_->OpenRecordSet(sql, rs, bound);
  }
  Status OpenStream(const QString& sql, RecordSet& rs, qsizetype window) override {
    return real_->OpenStream(sql, rs, window);
  }
  Status ExecutePrepared(const QString& sql, const QVariantList& bound,
                         qint64* rowsAffected) override {
    return real_->ExecutePrepared(sql, bound, rowsAffected);
  }
  Status OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) override {
    return real_->OpenPrepared(sql, rs, bound);
  }
  Status ReadRows(const QString& sql, const QVariantList& bound, RowReader& reader) override {
    return real_->ReadRows(sql, bound, reader);
  }
  bool ReadHeld(const QString& sql, const QVariantList& bound, std::unique_ptr<HeldRows>* rows,
                Status* status) override {
    return real_->ReadHeld(sql, bound, rows, status);
  }
  Status ExecuteRow(const QString& sql, const QVariantList& bound, const RowShape& shape,
                    qint64* rowsAffected) override {
    return real_->ExecuteRow(sql, bound, shape, rowsAffected);
  }
  Status ExecuteBound(const QString& sql, const BoundValues& row, const RowShape& shape,
                      qint64* rowsAffected) override {
    return real_->ExecuteBound(sql, row, shape, rowsAffected);
  }
  Status ExecuteForKeys(const QString& head, const QList<qint64>& keys) override {
    return real_->ExecuteForKeys(head, keys);
  }
  Status BeginTrans() override { return real_->BeginTrans(); }
  Status BeginWriteTrans() override { return real_->BeginWriteTrans(); }
  Status RollbackTrans() override { return real_->RollbackTrans(); }
  Status CommitTrans() override {
    const ConnectionFaults::Fault* f = faults_.Step(ConnectionFaults::Op::Commit);
    if (!f) return real_->CommitTrans();
    const Status lost = Status::Error(
        -2147467259, QStringLiteral("server closed the connection unexpectedly (injected)"),
        QStringLiteral("Faulty"));
    switch (f->action) {
      case ConnectionFaults::Action::Fail:
        // The real commit is not called and the connection stays open, so the transaction is still
        // there to roll back.
        return Status::Error(-2147467259, QStringLiteral("commit refused (injected)"),
                             QStringLiteral("Faulty"));
      case ConnectionFaults::Action::LoseBefore:
        real_->Close();  // the transaction goes with the connection
        return lost;
      case ConnectionFaults::Action::LoseAfter:
        (void)real_->CommitTrans();
        // The commit has been tried before the connection goes, yet the caller gets the same error
        // as for LoseBefore and cannot tell from it whether the data was kept.
        real_->Close();
        return lost;
      case ConnectionFaults::Action::ExitBefore: EndProcessNow();
      case ConnectionFaults::Action::ExitAfter: (void)real_->CommitTrans(); EndProcessNow();
    }
    return real_->CommitTrans();
  }

 private:
  std::unique_ptr<Connection> real_;
  ConnectionFaults& faults_;
};

}  // namespace

std::unique_ptr<TextFile> FaultyFileSystem::NewTextFile() {
  // Files made here share one set of counts: after two writes to one file, the first write to the
  // next is number 3.
  return std::make_unique<FaultyTextFile>(faults_);
}

// Same counting as FileFaults::Step: from 1 per operation, nth 0 for every call, first match
// first.
const ConnectionFaults::Fault* ConnectionFaults::Step(Op op) {
  const int n = ++counts_[static_cast<int>(op)];
  for (const Fault& f : faults_)
    if (f.op == op && (f.nth == 0 || f.nth == n)) return &f;
  return nullptr;
}

std::unique_ptr<Connection> FaultyDataAccess::NewConnection() {
  // The counts belong to the shared faults, so a reconnect through a new connection continues
  // them: a fault with nth 2 on Open can hit the second connection's first Open.
  return std::make_unique<FaultyConnection>(real_.NewConnection(), faults_);
}

}  // namespace vyk6
