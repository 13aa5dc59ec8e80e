// Claiming the flat file for one writer.
#include "Vyk6Lib/FlatFileClaim.h"

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/OptionCheck.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/connection/Connections.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/Journal.h"
#include "platform/FileLock.h"

namespace vyk6 {

namespace {

// `text` with its control characters shown escaped, for a message on one line.
QString Escaped(const QString& text) {
  QString shown;
  for (const QChar c : text) {
    if (c == u'\n')
      shown += QStringLiteral("\\n");
    else if (c == u'\r')
      shown += QStringLiteral("\\r");
    else if (c == u'\t')
      shown += QStringLiteral("\\t");
    else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      shown += c;
  }
  return shown;
}

// What a killed pass wrote but never committed, cut away with the journal
// of the staging database. False when that cannot be done (*why says why).
bool CutBackKilledPass(Engine& e, const QString& path, QString* why) {
  if (!connection::CnnDestIsOpen(e)) connection::ConectDestino(e, QStringLiteral("??"));
  if (!connection::CnnDestIsOpen(e)) {
    *why = QStringLiteral("the staging database cannot be reached");
    return false;
  }
  Connection& staging = *e.CnnDestino;
  std::unique_ptr<TextFile> file = e.platform.files->NewTextFile();
  qint64 cut = 0;
  Status s = journal::Ensure(staging);
  if (s.ok()) s = file->OpenForAppend(path);
  if (s.ok()) s = journal::CutBackUncommitted(staging, path, *file, &cut);
  file->Close();
  if (!s.ok()) *why = s.error().description;
  return s.ok();
}

}  // namespace

FlatFileClaim::FlatFileClaim(std::unique_ptr<FileLock> lock, QString path, Engine& engine)
    : lock_(std::move(lock)), engine_(&engine), path_(std::move(path)) {}

FlatFileClaim::~FlatFileClaim() {
  if (engine_->claim == this) engine_->claim = nullptr;
  // A marker that cannot be cleared only makes the next writer check the
  // file's end, which is whole.
  if (!keepMarker_) (void)lock_->Unmark();
}

Status FlatFileClaim::Opened(const FileIdentity& file) { return lock_->MarkFile(file); }

std::unique_ptr<FlatFileClaim> FlatFileClaim::Take(Vyk6Lib::clVyk6& engine, Writer writer,
                                                   QString* refusal, bool* busy) {
  Refusal why;
  std::unique_ptr<FlatFileClaim> claim = Take(engine, writer, &why);
  if (busy) *busy = why.busy;
  if (!claim) *refusal = why.message;
  return claim;
}

std::unique_ptr<FlatFileClaim> FlatFileClaim::Take(Vyk6Lib::clVyk6& engine, Writer writer,
                                                   Refusal* why) {
  *why = Refusal();
  QString* refusal = &why->message;
  Engine& e = EngineAccess::Of(engine);
  const QString path = e.p.VkDirArchivo + e.p.VkFilename;
  // A name stored before names were checked (a folder in it, a line end)
  // would put the flat file outside its folder.
  if (const QString problem = FlatFileNameProblem(e.p.VkFilename); !problem.isEmpty()) {
    *refusal = QStringLiteral("%1 (option 2 is \"%2\"; set it with vyk6 config set 2 NAME)")
                   .arg(problem, Escaped(e.p.VkFilename));
    why->number = err::kPathFileAccess;
    return nullptr;
  }
  // Only a regular file in the folder is ever written or cut.
  if (e.platform.files) {
    if (const Status there = e.platform.files->CheckRegularFile(path); !there.ok()) {
      *refusal = there.error().description;
      why->number = there.error().number;
      return nullptr;
    }
  }
  Status status;
  std::unique_ptr<FileLock> lock = FileLock::TryLock(path, &why->busy, &status, &why->holder);
  if (!lock) {
    if (why->busy) {
      *refusal = QStringLiteral("another pass is running on %1").arg(path) +
                 (why->holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(why->holder));
    } else {
      *refusal = status.error().description;
      why->number = status.error().number;
    }
    return nullptr;
  }
  std::unique_ptr<FlatFileClaim> claim(new FlatFileClaim(std::move(lock), path, e));
  // A writer killed in the middle of a record may have left part of it: its
  // row was never marked, so the next pass writes it whole. Only a killed
  // writer leaves its marker, and only the file it names is cut: a writer
  // killed before it opened a file wrote nothing, and a file that was taken
  // away and replaced since is another's.
  claim->repaired_ = claim->lock_->LeftBehind();
  if (!claim->repaired_.isEmpty() && claim->lock_->LeftBehindFile())
    FileLock::CutIncompleteLastLine(path, *claim->lock_->LeftBehindFile());
  // A killed pass may have written records whose rows it never marked; a
  // pass cuts them away itself, with the journal, before it writes. A run
  // that appends behind them must have them cut first, or they would stay
  // in the file twice once the next pass writes their rows again.
  if (writer == Writer::Direct && claim->repaired_.startsWith(u"pass")) {
    QString cause;
    if (!CutBackKilledPass(EngineAccess::Of(engine), path, &cause)) {
      *refusal = QStringLiteral("a pass was interrupted; run a pass first (%1)").arg(cause);
      claim->KeepMarker();
      return nullptr;
    }
  }
  const Status marked = claim->lock_->Mark(writer == Writer::Pass ? QStringLiteral("pass")
                                                                  : QStringLiteral("direct"));
  if (!marked.ok()) {
    *refusal = marked.error().description;
    why->number = marked.error().number;
    return nullptr;
  }
  e.claim = claim.get();
  // A file the engine holds open already is the one written from now on.
  if (const Status s = flatfile::NoteOpened(e); !s.ok()) {
    *refusal = s.error().description;
    why->number = s.error().number;
    return nullptr;
  }
  return claim;
}

}  // namespace vyk6
