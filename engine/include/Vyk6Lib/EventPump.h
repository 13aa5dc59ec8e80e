// What a run calls once per row: lets the host's pending events through
// (window repaints, timer ticks, button clicks) and tells the host how far
// the run has come.
#pragma once

#include <chrono>
#include <functional>

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

struct RowProgress {
  QString run;       // the run's label, e.g. "File empresas"
  qint64 row = 0;    // 1-based number of the row about to be processed
  qint64 total = 0;  // rows selected by the run (0 when not known)
};

class VYK6_EXPORT EventPump {
 public:
  virtual ~EventPump() = default;
  // Called before each row. Returns true to go on; false asks the run to stop
  // before this row, leaving it and the later rows untouched (the run then
  // ends as when its error box is cancelled).
  virtual bool Pump(const RowProgress& progress) = 0;
};

// Processes the Qt application's pending events when an application object
// exists (at a run's first row, then at most every 5 ms), then calls the hook (the command line
// prints progress there and asks runs to stop after a signal).
class VYK6_EXPORT QtEventPump : public EventPump {
 public:
  using Hook = std::function<bool(const RowProgress&)>;
  QtEventPump() = default;
  explicit QtEventPump(Hook hook) : hook_(std::move(hook)) {}
  void SetHook(Hook hook) { hook_ = std::move(hook); }
  bool Pump(const RowProgress& progress) override;

 private:
  Hook hook_;
  std::chrono::steady_clock::time_point lastEvents_;
};

}  // namespace vyk6
