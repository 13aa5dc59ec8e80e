// The file system on POSIX systems: PosixTextFile for the flat file, and
// the whole-file operations on the application folder.
#pragma once

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/FileSystem.h"

namespace vyk6 {

class VYK6_EXPORT PosixFileSystem : public FileSystem {
 public:
  // `durable` is handed to each text file made (off by default).
  explicit PosixFileSystem(bool durable = false) : durable_(durable) {}

  std::unique_ptr<TextFile> NewTextFile() override;
  bool Exists(const QString& path) override;
  bool IsFolder(const QString& path) override;
  Status CheckWritable(const QString& path) override;
  Status MakeFolder(const QString& path, QString* absolute = nullptr) override;
  Status ReadAll(const QString& path, QByteArray* bytes) override;
  Status WriteAll(const QString& path, const QByteArray& bytes, bool ownerOnly) override;
  Status Remove(const QString& path) override;
  bool IsLink(const QString& path) override;
  Status CheckRegularFile(const QString& path) override;
  Status WriteNew(const QString& path, const QByteArray& bytes, bool ownerOnly) override;
  Status Rename(const QString& from, const QString& to) override;

  // Applies to the text files made afterwards.
  void SetDurable(bool durable) { durable_ = durable; }
  bool durable() const { return durable_; }

 private:
  bool durable_;
};

}  // namespace vyk6
