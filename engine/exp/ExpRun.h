// The skeleton every business-to-staging run shares: check the connections,
// open the entity's source statement on the caller's or the engine's own
// source connection, then one INSERT per source row on the destination,
// each row marked unprocessed (StatusFlag 0) with the engine's action code.
// The INSERT is prepared once per run and each row's values are bound to it.
//
// Every step runs under the run's error box (Retry repeats the step, Cancel
// ends the run with false); nothing is rolled back, so rows inserted before a
// failure stay. In batches (SetExportBatch) the rows written so far are
// committed before any box, and when the run ends or stops. After a Cancel
// the source record set stays open; the next run closes it.
#pragma once

#include <functional>

#include <QString>

#include "engine/staging/StagingRow.h"

namespace vyk6 {
class Connection;
class Engine;
class RecordSet;
struct Entity;
}  // namespace vyk6

namespace vyk6::exp {

using staging::StagingRow;

struct ExpRun {
  // The entity: its source statement, its staging table and the run's error
  // box label (e.g. "Exp Clientes").
  const Entity& entity;
  // The INSERT head, "INSERT INTO table (columns)" (InsertHead).
  QString head;

  // Optional: runs first, before the source statement is opened.
  std::function<void(Engine&)> start;
  // Optional: runs once when the source statement returned rows, before the
  // first of them; false ends the run with false.
  std::function<bool(Engine&, Connection& source)> prepare;
  // Builds the staging row of the current source row, reporting its own
  // failures; false ends the run with false.
  std::function<bool(Engine&, const RecordSet& row, Connection& source, StagingRow* values)> row;
};

// Runs `run` with the caller's condition. agOCnnx is the caller's open
// connection to the business database, used (never opened, closed or
// released) when agCetna is true; otherwise the engine's own source
// connection is used, opened first when needed. True at the end, also when
// the source statement selects nothing (then nothing is sent to the
// destination); false when an error box is cancelled or the host asks the
// run to stop.
bool Run(Engine& e, const ExpRun& run, const QString& agCri, Connection* agOCnnx, bool agCetna);

// A row step for the common case: builds the staging row under the run's
// label with Retry/Cancel, each try from its first column (Rewind).
bool BuildValues(Engine& e, const QString& label, StagingRow* values,
                 const std::function<void(StagingRow&)>& build);

}  // namespace vyk6::exp
