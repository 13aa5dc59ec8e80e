// vyk6 direct: records straight from the business database into the flat
// file of the application folder, as the business client's source-to-file
// runs write them.
#include <optional>

#include <QFile>

#include "Exports.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/FlatFileClaim.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/SkippedRows.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::cli {

namespace {

// Lines (CR LF) in the file from byte `from` on.
qint64 LinesFrom(const QString& path, qint64 from) {
  // A last line without CR LF is not counted, and a file that cannot be opened or positioned
  // counts as 0.
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || !f.seek(from)) return 0;
  return f.readAll().count("\r\n");
}

// The number of records comes from the file itself: its size is noted before the run, and the line
// ends after that point are counted once the run is over.
int RunDirect(Cli& cli, const BusinessRunArgs& a) {
  BusinessRun run;
  // A value here is the exit code of a run that cannot start; without one, `run` has been filled
  // in.
  if (const auto code = PrepareBusinessRun(cli, QStringLiteral("direct"), a, &run)) return *code;
  Vyk6Lib::clVyk6& engine = *run.engine;

  // Created before the claim, so that a run turned away leaves a history entry as well.
  history::Recorder history(engine, QStringLiteral("direct"), RunCriterion(*run.entity, a));

  // The flat file is written by one run or pass at a time.
  FlatFileClaim::Refusal why;
  // Held until the function returns. The size, the writing and the count all fall within it, so
  // the lines counted are this run's own.
  const auto claim = FlatFileClaim::Take(engine, FlatFileClaim::Writer::Direct, &why);
  if (!claim) {
    history.End(
        QString::fromLatin1(why.busy ? history::outcome::kBusy : history::outcome::kRefused),
        why.message);
    Err(QStringLiteral("vyk6: ") + why.message);
    return kFailed;
  }
  const QString& path = claim->path();
  const qint64 sizeBefore = QFile(path).size();

  Cli::CatchStopSignals();
  std::optional<SkippedRows> skipping;
  if (cli.holdRows) skipping.emplace(engine);
  // `direct` is a pointer to the engine's method for the chosen entity, so one call serves
  // whichever entity was asked for.
  const bool ok = (engine.*run.entity->direct)(QString::fromStdString(a.where), nullptr, false);
  // Read before the reset below, which destroys the object that holds the list.
  const QStringList skipped = skipping ? skipping->rows() : QStringList();
  skipping.reset();
  cli.EndProgress();
  // Must come before LinesFrom, which opens the file anew and would miss lines not yet written
  // out.
  engine.CerrarArchivo();
  engine.FinConexions();
  const qint64 written = LinesFrom(path, sizeBefore);
  const bool stopped = Cli::StopRequested();
  // A stop asked for by the user is not an error: it counts 0 errors and takes precedence over
  // `ok` in the result.
  history.Table({run.entity->table, written, written, ok || stopped ? 0 : 1,
                 stopped ? QStringLiteral("stopped")
                 : ok    ? QStringLiteral("ok")
                         : QStringLiteral("failed"),
                 skipped.size()});
  // Characters the terminal's code page cannot hold, said and kept.
  const QString replaced =
      engine.ReplacedCharacters() > 0
          ? run.entity->table + QStringLiteral(": ") +
                pass::ReplacedNote(engine.ReplacedCharacters(), engine.FirstReplaced())
          : QString();
  // The filter drops an empty text, so that a single note is not joined with a stray "; ".
  history.End(QString::fromLatin1(stopped ? history::outcome::kStopped
                                  : ok    ? history::outcome::kOk
                                          : history::outcome::kFailed),
              (QStringList{replaced, SkippedNote(skipped)}.filter(QStringLiteral(":")))
                  .join(QStringLiteral("; ")));
  if (const QString notice = history.notice(); !notice.isEmpty())
    Err(QStringLiteral("vyk6: note: ") + notice);
  Out(QStringLiteral("%1 records appended to %2").arg(written).arg(path));
  if (!replaced.isEmpty()) Out(replaced);
  PrintSkipped(skipped);
  if (Cli::StopRequested())
    Out(QStringLiteral("Stopped on request; the records written so far stay."));
  else if (!ok)
    Err(QStringLiteral(
        "vyk6: the run did not finish; the records written before the failure stay"));
  // Skipped rows alone make the command fail, even though the history then says ok.
  return ok && skipped.isEmpty() ? kOk : kFailed;
}

}  // namespace

// The arguments are static because the parser and the action use them after this function has
// returned.
void AddDirectCommand(CLI::App& app, Cli& cli) {
  static BusinessRunArgs args;
  CLI::App* direct = app.add_subcommand(
      "direct", "Write flat-file records straight from the business database (nothing is marked)");
  AddBusinessRunOptions(direct, args);
  cli.Action(direct, [&cli] { return RunDirect(cli, args); });
}

}  // namespace vyk6::cli
