// The file system as the library uses it: the flat file's text files, and
// the few whole-file operations on the application folder (the settings
// file APPINI.ini, the configuration store and the staging database when a
// folder is made). The engine reaches files only through here.
#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/TextFile.h"

namespace vyk6 {

// Errors name the path and the system's reason: a missing folder gives
// err::kPathNotFound, no permission err::kPermissionDenied, a full disk
// err::kDiskFull, anything else err::kPathFileAccess.
class VYK6_EXPORT FileSystem {
 public:
  virtual ~FileSystem() = default;
  // A new text file, closed.
  virtual std::unique_ptr<TextFile> NewTextFile() = 0;
  // Whether a file or a folder exists at `path`.
  virtual bool Exists(const QString& path) = 0;
  // Whether `path` names an existing folder.
  virtual bool IsFolder(const QString& path) = 0;
  // Ok when this process can create a file in the folder `path`: tried by
  // creating a file of its own there and removing it again.
  virtual Status CheckWritable(const QString& path) = 0;
  // Creates the folder `path` with the parents it lacks (ok when it exists)
  // and gives its absolute path in *absolute when asked.
  virtual Status MakeFolder(const QString& path, QString* absolute = nullptr) = 0;
  // The whole content of the file at `path`.
  virtual Status ReadAll(const QString& path, QByteArray* bytes) = 0;
  // Creates the file at `path`, or empties the one there, and writes
  // `bytes` into it; with `ownerOnly` a new file is readable and writable by
  // its owner only from the start. The bytes have reached the operating
  // system when this returns ok.
  virtual Status WriteAll(const QString& path, const QByteArray& bytes, bool ownerOnly) = 0;
  // Removes the file at `path` (a symbolic link itself, not its target); ok
  // when there is none.
  virtual Status Remove(const QString& path) = 0;
  // Whether `path` is a symbolic link, dangling or not.
  virtual bool IsLink(const QString& path) = 0;
  // Ok when `path` names a regular file or nothing; otherwise
  // err::kPathFileAccess naming the path and what stands there (a symbolic
  // link, even to a regular file, a FIFO, a device, a folder, a socket).
  virtual Status CheckRegularFile(const QString& path) = 0;
  // Creates a new file at `path`, writes `bytes` into it and flushes it to
  // the disk; with `ownerOnly` it is readable and writable by its owner only.
  // Fails when anything is at `path`: a symbolic link there is never
  // followed. A file whose writing fails is removed.
  virtual Status WriteNew(const QString& path, const QByteArray& bytes, bool ownerOnly) = 0;
  // Renames the file `from` to `to` in one step, replacing what is at `to`
  // (a symbolic link there is replaced, not followed), and flushes the
  // folder of `to` to the disk.
  virtual Status Rename(const QString& from, const QString& to) = 0;
};

}  // namespace vyk6
