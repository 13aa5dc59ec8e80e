// What the last staging-to-file run did, for progress and summaries.
#pragma once

#include <QString>

namespace vyk6 {

struct RunStats {
  QString label;         // the run's label
  qint64 selected = 0;   // rows the run selected
  qint64 written = 0;    // records written to the flat file
  qint64 marked = 0;     // rows marked processed
  bool stopped = false;  // the host's event pump asked the run to stop before its end
};

}  // namespace vyk6
