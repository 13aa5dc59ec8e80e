// Faults injected through the platform seam, for tests that walk a failure
// over every step of a pass: a flat file whose Nth write, flush or opening
// fails, whose file is taken away (renamed, as the importer takes it) right
// after its Nth write, or whose process ends at its Nth step as kill -9
// would end it; and a connection whose Nth commit fails, is lost with the
// connection (committed or not), or whose Nth opening fails.
//
//   FileFaults faults;
//   faults.Add(FileFaults::Op::Write, 3, FileFaults::Action::TakeAfter);
//   FaultyFileSystem files(faults);
//   Platform p = ...; p.files = &files;   // the engine's flat file is faulty
#pragma once

#include <cerrno>
#include <memory>

#include <QList>
#include <QString>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/PosixFileSystem.h"
#include "platform/posix/PosixTextFile.h"

namespace vyk6 {

// The process ends at once, without running anything more: what kill -9
// leaves (the kernel closes the files and releases the locks; nothing is
// flushed or rolled back by the process). Exit code 9.
[[noreturn]] void EndProcessNow();

class FileFaults {
 public:
  enum class Op { Open, Write, Sync, Follow, Cut };
  enum class Action {
    Fail,        // the step fails with `error`, doing nothing
    TakeAfter,   // the step is done, then the file is renamed away
    ExitBefore,  // the process ends before the step
    ExitAfter,   // the process ends right after the step
  };
  // The `nth` step of kind `op` (1 for the first; 0 for every one) does
  // `action`.
  void Add(Op op, int nth, Action action, int error = ENOSPC) {
    faults_.append({op, nth, action, error});
  }
  void Clear() { faults_.clear(); }
  // Steps of each kind seen so far.
  int Count(Op op) const { return counts_[static_cast<int>(op)]; }
  // Files taken away so far; the Nth is renamed to its path + ".takenN".
  int Takes() const { return takes_; }

  // Used by the faulty files: counts a step and says what it does.
  struct Fault {
    Op op;
    int nth;
    Action action;
    int error;
  };
  const Fault* Step(Op op);
  // Renames `path` away, as the importer takes a file.
  void Take(const QString& path);

 private:
  QList<Fault> faults_;
  int counts_[5] = {0, 0, 0, 0, 0};
  int takes_ = 0;
};

// The real file system, its flat files faulty as `faults` says.
class FaultyFileSystem : public PosixFileSystem {
 public:
  explicit FaultyFileSystem(FileFaults& faults) : faults_(faults) {}
  std::unique_ptr<TextFile> NewTextFile() override;

 private:
  FileFaults& faults_;
};

class ConnectionFaults {
 public:
  enum class Op { Open, Commit };
  enum class Action {
    Fail,        // the step fails with an error, the connection stays open
    LoseBefore,  // the connection is lost before the commit reaches the database
    LoseAfter,   // the commit is done, then the connection is lost before its answer
    ExitBefore,  // the process ends before the step
    ExitAfter,   // the process ends right after the step
  };
  void Add(Op op, int nth, Action action) { faults_.append({op, nth, action}); }
  void Clear() { faults_.clear(); }
  int Count(Op op) const { return counts_[static_cast<int>(op)]; }

  struct Fault {
    Op op;
    int nth;
    Action action;
  };
  const Fault* Step(Op op);

 private:
  QList<Fault> faults_;
  int counts_[2] = {0, 0};
};

// Connections of `real`, faulty as `faults` says.
class FaultyDataAccess : public DataAccess {
 public:
  FaultyDataAccess(DataAccess& real, ConnectionFaults& faults) : real_(real), faults_(faults) {}
  std::unique_ptr<Connection> NewConnection() override;
  Status CreateConfigStore(const QString& path, const QString& password) override {
    return real_.CreateConfigStore(path, password);
  }

 private:
  DataAccess& real_;
  ConnectionFaults& faults_;
};

}  // namespace vyk6
