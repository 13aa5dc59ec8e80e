// Message box for the command line: prints the box on the error stream and
// asks on a terminal; without one it answers by a policy, so scripts and
// scheduled runs never wait for a person.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <utility>

#include <QHash>

#include "Vyk6Lib/MsgBox.h"

namespace vyk6 {

// How an unattended box is answered: "cancel" cancels every failure;
// "retry=N" answers Retry up to N times for one failing step (the same box
// text shown again in a row, without the step succeeding in between), then
// Cancel. Each failing step gets its own N: the count starts again when the
// step succeeds (StepSucceeded), when another box is shown or after Cancel.
// Before the k-th Retry of a transient failure (BoxStyle::transient) the box
// waits RetryWaitMs(k), so the tries outlast a short outage; a row's failure
// is retried at once.
struct VYK6_EXPORT BoxPolicy {
  enum class Mode { Cancel, Retry };
  Mode mode = Mode::Cancel;
  int retries = 0;

  // Reads "cancel" or "retry=N" (N from 0 to 1000); nullopt for anything else.
  static std::optional<BoxPolicy> Parse(const QString& text);
  QString ToString() const;

  // The wait before the k-th Retry (k from 1) of a transient failure, in
  // milliseconds: 500, 1000, 2000, 4000 ... up to 30000.
  static int RetryWaitMs(int k);
};

class VYK6_EXPORT ConsoleMsgBox : public MsgBox {
 public:
  // `interactive`: ask on `in` (a terminal); otherwise answer by `policy`.
  // The box and the answer are always written to `err`.
  ConsoleMsgBox(BoxPolicy policy, bool interactive, std::istream& in, std::ostream& err);
  // A box on stdin/stderr, interactive when both are terminals.
  explicit ConsoleMsgBox(BoxPolicy policy);

  BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) override;
  void StepSucceeded() override;

  void SetPolicy(const BoxPolicy& policy) { policy_ = policy; }
  const BoxPolicy& policy() const { return policy_; }

  // Asked while the box waits before a Retry, every kWaitSliceMs: when it
  // returns true the wait ends and the box answers Cancel ("stopped"). By
  // default nothing stops a wait.
  void SetStopRequested(std::function<bool()> stopRequested) {
    stopRequested_ = std::move(stopRequested);
  }
  // Sleeps the given milliseconds; the box waits through it, one slice at a
  // time. By default the thread sleeps.
  using Sleeper = std::function<void(int ms)>;
  void SetSleeper(Sleeper sleeper) { sleeper_ = std::move(sleeper); }

  static constexpr int kWaitSliceMs = 50;

 private:
  BoxAnswer Ask(const BoxStyle& style);
  BoxAnswer ByPolicy(const QString& key, const BoxStyle& style);
  // The answer when the box gives up on a failure: Cancel, else No or Abort.
  BoxAnswer GiveUp(const QList<BoxAnswer>& answers);
  // Waits `ms` unless a stop is requested first; false when stopped.
  bool Wait(int ms);

  BoxPolicy policy_;
  bool interactive_;
  std::istream& in_;
  std::ostream& err_;
  QString lastKey_;       // title and text of the last box answered by policy
  int retriesGiven_ = 0;  // Retry answers given in a row to lastKey_
  std::function<bool()> stopRequested_;
  Sleeper sleeper_;
  QString said_;  // what the last answer by policy adds to its line
};

}  // namespace vyk6
