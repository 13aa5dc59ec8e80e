// Export and source-to-file runs that go on past a failing business row.
//
//   vyk6::SkippedRows skipped(engine);
//   engine.ExpOrdenes(QString(), nullptr, false);
//   for (const QString& why : skipped.rows()) ...   // each row skipped, named, and why
//
// While a SkippedRows lives on an engine object, its export runs (Exp*) and
// source-to-file runs (Direct*) skip a business row whose staging values or
// flat-file record cannot be built, instead of asking with the run's box:
// the row is named with the reason in rows() and the run goes on with the
// next row. A failure that is not a row's (a connection, the flat file, the
// disk) still shows its box and ends the run as before.
#pragma once

#include <QStringList>

#include "Vyk6Lib/Export.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6 {

class Engine;

class VYK6_EXPORT SkippedRows {
 public:
  explicit SkippedRows(Vyk6Lib::clVyk6& engine);
  ~SkippedRows();
  SkippedRows(const SkippedRows&) = delete;
  SkippedRows& operator=(const SkippedRows&) = delete;

  // Each row skipped so far: its reason, naming the row.
  const QStringList& rows() const { return rows_; }

 private:
  Engine& engine_;
  QStringList* previous_;
  QStringList rows_;
};

}  // namespace vyk6
