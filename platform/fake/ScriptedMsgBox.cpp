// The scripted message box.
#include "platform/fake/ScriptedMsgBox.h"

namespace vyk6 {

// Records the box before choosing its answer; queued answers go out first, oldest first, even ones
// the box does not offer, then the fallback or first button.
BoxAnswer ScriptedMsgBox::Show(const QString& text, const QString& title, const BoxStyle& style) {
  shown_.append({text, title, style});
  const QList<BoxAnswer> offered = AnswersOf(style.buttons);
  if (!answers_.empty()) {
    const BoxAnswer a = answers_.front();
    answers_.pop_front();
    return a;
  }
  return offered.contains(fallback_) ? fallback_ : offered.first();
}

}  // namespace vyk6
