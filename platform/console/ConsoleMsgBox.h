// Message box for the command line: prints the box on the error stream and
// asks on a terminal; without one it answers by a policy, so scripts and
// scheduled runs never wait for a person.
#pragma once

#include <iosfwd>
#include <optional>

#include <QHash>

#include "platform/MsgBox.h"

namespace vyk6 {

// How an unattended box is answered: "cancel" cancels every failure;
// "retry=N" answers Retry up to N times for one failing step (the same box
// text shown again in a row, without the step succeeding in between), then
// Cancel. Each failing step gets its own N: the count starts again when the
// step succeeds (StepSucceeded), when another box is shown or after Cancel.
struct VYK6_EXPORT BoxPolicy {
  enum class Mode { Cancel, Retry };
  Mode mode = Mode::Cancel;
  int retries = 0;

  // Reads "cancel" or "retry=N" (N from 0 to 1000); nullopt for anything else.
  static std::optional<BoxPolicy> Parse(const QString& text);
  QString ToString() const;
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

 private:
  BoxAnswer Ask(const BoxStyle& style);
  BoxAnswer ByPolicy(const QString& key, const BoxStyle& style);

  BoxPolicy policy_;
  bool interactive_;
  std::istream& in_;
  std::ostream& err_;
  QString lastKey_;       // title and text of the last box answered by policy
  int retriesGiven_ = 0;  // Retry answers given in a row to lastKey_
};

}  // namespace vyk6
