// What vyk6 export and vyk6 demo share: the entities and their runs, the
// source connection string of a folder, counting the staging rows, and one
// export (with the order cascade when asked).
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include "cli/Cli.h"
#include "platform/Database.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6::cli {

struct Entity {
  QString name;   // the command's word: accounts, customers, ...
  QString table;  // the staging table it fills
  bool (Vyk6Lib::clVyk6::*run)(const QString&, Connection*, bool);
};

// accounts, customers, suppliers, carriers, drivers, vehicles, orders.
const QList<Entity>& Entities();
// The entity named `word` (its name, singular or plural, or its staging
// table, in any letter case), or null.
const Entity* FindEntity(const QString& word);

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

// Writes the demo business database business.db into the folder, unless it
// is there; says what it wrote. False after printing why it failed.
bool WriteDemoBusiness(const QString& folder, int orders);

// Registers vyk6 demo.
void AddDemoCommand(CLI::App& app, Cli& cli);

}  // namespace vyk6::cli
