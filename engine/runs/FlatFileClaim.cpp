// Claiming the flat file for one writer.
#include "Vyk6Lib/FlatFileClaim.h"

#include "Vyk6Lib/clVyk6.h"
#include "engine/object/EngineAccess.h"
#include "platform/FileLock.h"

namespace vyk6 {

FlatFileClaim::FlatFileClaim(std::unique_ptr<FileLock> lock, QString path)
    : lock_(std::move(lock)), path_(std::move(path)) {}

FlatFileClaim::~FlatFileClaim() {
  // A marker that cannot be cleared only makes the next writer check the
  // file's end, which is whole.
  (void)lock_->Unmark();
}

std::unique_ptr<FlatFileClaim> FlatFileClaim::Take(Vyk6Lib::clVyk6& engine, Writer writer,
                                                   QString* refusal, bool* busy) {
  const Engine& e = EngineAccess::Of(engine);
  const QString path = e.p.VkDirArchivo + e.p.VkFilename;
  bool held = false;
  Status status;
  QString holder;
  std::unique_ptr<FileLock> lock = FileLock::TryLock(path, &held, &status, &holder);
  if (busy) *busy = held;
  if (!lock) {
    if (held)
      *refusal = QStringLiteral("another pass is running on %1").arg(path) +
                 (holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
    else
      *refusal = status.error().description;
    return nullptr;
  }
  std::unique_ptr<FlatFileClaim> claim(new FlatFileClaim(std::move(lock), path));
  // A writer killed in the middle of a record may have left part of it: its
  // row was never marked, so the next pass writes it whole.
  claim->repaired_ = claim->lock_->LeftBehind();
  FileLock::CutIncompleteLastLine(path);
  const Status marked = claim->lock_->Mark(writer == Writer::Pass ? QStringLiteral("pass")
                                                                  : QStringLiteral("direct"));
  if (!marked.ok()) {
    *refusal = marked.error().description;
    return nullptr;
  }
  return claim;
}

}  // namespace vyk6
