// What vyk6 export, vyk6 direct and vyk6 demo share: the set-up of one run
// of the business client (entity, action, branch, the business database and
// the engine of the folder), the source connection string of a folder,
// counting the staging rows, and one export (with the order cascade when
// asked).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QMap>
#include <QString>
#include <QStringList>

#include "Cli.h"

namespace Vyk6Lib {
class clVyk6;
}
namespace vyk6 {
struct Entity;
}
namespace vyk6::history {
class Recorder;
}

namespace vyk6::cli {

// The words of a business client's run as they were typed.
struct BusinessRunArgs {
  std::string entity, source, where, action, branch;
};

// A business client's run ready to go: its entity, the business database's
// connection string, and the engine of the application folder with the
// options read, the action (VkAccion) and branch (VkSucEmpresa) given and
// the source connection string set.
struct BusinessRun {
  const Entity* entity = nullptr;
  QString source;
  std::unique_ptr<Vyk6Lib::clVyk6> engine;
};

// Checks the entity word and the action, finds the business database and
// opens the engine. On failure says why (naming `verb` for a usage error)
// and returns the exit code to end with: kUsage for bad words, kFailed when
// the engine cannot be opened.
std::optional<int> PrepareBusinessRun(Cli& cli, const QString& verb, const BusinessRunArgs& args,
                                      BusinessRun* run);

// The history's words for a run: "orders" or "orders: EsCliente=1".
QString RunCriterion(const Entity& entity, const BusinessRunArgs& args);

// Registers the options shared by export and direct on `sub`.
void AddBusinessRunOptions(CLI::App* sub, BusinessRunArgs& args);

// The business database's connection string: `given` as it stands when it
// holds a "=", a file path made an SQLite connection string otherwise; when
// empty, the folder's business.db if it exists. Empty (after saying why)
// when there is none.
QString SourceOf(const QString& given, const QString& appFolder);

// Rows per staging table, through the engine's destination connection
// (opened when needed). Empty after the engine's box when it cannot be read.
QMap<QString, qint64> CountStagingRows(Vyk6Lib::clVyk6& engine);

// Prints the rows each staging table gained between two counts.
void PrintInserted(const QMap<QString, qint64>& before, const QMap<QString, qint64>& after);

// One export: the entity's run with `where` on the engine's own source
// connection; with `cascade` (orders only), each selected order on its own
// ("IdCia='..' AND OCargue=n") followed by ExpParamOrd, on a connection of
// the tool's own passed as the caller's. False when a run fails or the
// person stops the tool.
bool RunExport(Cli& cli, Vyk6Lib::clVyk6& engine, const Entity& entity, const QString& source,
               const QString& where, bool cascade);

// Records in `history` the rows each staging table gained between two
// counts (the entity's own table always), the business rows skipped under
// --on-error hold and the run's outcome.
void RecordExport(history::Recorder& history, const Entity& entity,
                  const QMap<QString, qint64>& before, const QMap<QString, qint64>& after, bool ok,
                  const QStringList& skipped = {});

// The business rows an export or direct run skipped under --on-error hold,
// each with its reason, then how many; nothing when none.
void PrintSkipped(const QStringList& skipped);
// ... as the history's message keeps them; empty when none.
QString SkippedNote(const QStringList& skipped);

// Writes the demo business database business.db into the folder, unless it
// is there; says what it wrote. False after printing why it failed.
bool WriteDemoBusiness(const QString& folder, int orders);

// Registers vyk6 demo.
void AddDemoCommand(CLI::App& app, Cli& cli);

}  // namespace vyk6::cli
