// Staging-to-file runs: each selects the rows of one staging table by a
// condition, writes one flat-file record per row and marks the row
// (StatusFlag=1) as soon as its record is in the file.
#pragma once

#include <QString>

namespace vyk6 {
class Engine;
struct PassState;
enum class EntityId;
}  // namespace vyk6

namespace vyk6::fileruns {

// How a run writes its rows: within a pass (in batches, with its journal)
// or on its own (a row at a time); and whether it marks them (a trial pass
// marks none: it lists the rows it could not write and goes on).
struct Mode {
  PassState* pass = nullptr;
  bool markRows = true;
  // In a pass: a row whose record cannot be built is held back (left
  // unmarked, listed with its reason) and the run goes on with the next
  // row, instead of the row's box.
  bool holdFailingRows = false;
};

// The run of one staging table over the rows the condition agCri selects.
// Returns true when every selected row was written and marked (also when
// none was selected), false when the file cannot be opened, a record cannot
// be written, the person cancels an error box, or the host asks the run to
// stop (event pump). The flat file and the destination stay open. What no
// step foresaw is reported under the engine object's member of the run
// (FileEmpTransp, FileOrdenes, ...).
bool FileTable(Engine& e, EntityId entity, const QString& agCri, const Mode& mode = {});

// The statements the run of a staging table sends: its complete SELECT for
// the condition agCri, and the UPDATE that marks a row, to be followed by
// the row's key value (the column `key`).
struct Statements {
  QString select;
  QString update;
  QString key;
};
Statements StatementsOf(EntityId entity, const QString& agCri);

}  // namespace vyk6::fileruns
