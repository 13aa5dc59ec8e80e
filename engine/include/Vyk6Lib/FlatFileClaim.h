// The flat file held for one writer. While a claim lives, no other pass or
// source-to-file run, in this process or another, writes the flat file: the
// claim holds the lock of a lock file beside it (the flat file's path with
// ".lock" added), which an importer taking the flat file away never moves,
// and it writes in the lock file what holds it ("pass 1234") and which file
// it writes. A claim repairs first what a writer killed before it left
// behind, in the file that writer wrote and no other. Only a regular file is
// claimed: a symbolic link, a FIFO, a device or a folder at the flat file's
// path is refused, naming the path, before anything is written.
#pragma once

#include <memory>

#include <QString>

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6 {

class Engine;
class FileLock;
class Status;
struct FileIdentity;

class VYK6_EXPORT FlatFileClaim {
 public:
  enum class Writer { Pass, Direct };

  // Clears the marker and lets the flat file go.
  ~FlatFileClaim();
  FlatFileClaim(const FlatFileClaim&) = delete;
  FlatFileClaim& operator=(const FlatFileClaim&) = delete;

  // Claims the flat file of `engine` (VkDirArchivo + VkFilename) for
  // `writer`. Null when it cannot: *refusal then says why ("another pass is
  // running on PATH (pass 1234)", or why the lock file cannot be made) and
  // *busy whether another writer holds it.
  static std::unique_ptr<FlatFileClaim> Take(Vyk6Lib::clVyk6& engine, Writer writer,
                                             QString* refusal, bool* busy = nullptr);

  // Why a claim was refused, for a caller that words the reason itself.
  struct Refusal {
    QString message;    // as Take's *refusal above
    bool busy = false;  // another writer holds the flat file
    QString holder;     // what holds it ("pass 1234"); empty when it wrote no marker
    // Otherwise the number of the error (err::kPathNotFound: the folder is
    // missing; err::kPermissionDenied: no permission; 0 when no system
    // error stopped the claim).
    qint32 number = 0;
  };
  // Take, with the reason of a refusal in *refusal.
  static std::unique_ptr<FlatFileClaim> Take(Vyk6Lib::clVyk6& engine, Writer writer,
                                             Refusal* refusal);

  // Leaves the marker in the lock file when the claim ends, as a killed
  // writer would: the next writer then checks the flat file's end first.
  void KeepMarker() { keepMarker_ = true; }

  // The writer has opened the flat file `file` (again, after a take): the
  // lock file says so, for the next writer should this one be killed.
  Status Opened(const FileIdentity& file);

  // The flat file's path.
  const QString& path() const { return path_; }
  // What a killed writer had left in the lock file ("pass 1234"), which
  // this claim found and repaired; empty when the last writer finished.
  const QString& repaired() const { return repaired_; }

 private:
  FlatFileClaim(std::unique_ptr<FileLock> lock, QString path, Engine& engine);

  std::unique_ptr<FileLock> lock_;
  Engine* engine_;
  QString path_;
  QString repaired_;
  bool keepMarker_ = false;
};

}  // namespace vyk6
