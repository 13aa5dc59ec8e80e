// Console message box: the box on stderr, the answer from a terminal or a policy.
#include "Vyk6Lib/ConsoleMsgBox.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include <unistd.h>

#include <QStringList>

namespace vyk6 {

// Case and outer blanks do not matter: " Retry=3 " gives Retry with 3, while "retry=1001" and
// "retry=x" give nullopt.
std::optional<BoxPolicy> BoxPolicy::Parse(const QString& text) {
  const QString t = text.trimmed().toLower();
  if (t == QStringLiteral("cancel")) return BoxPolicy{Mode::Cancel, 0};
  if (t.startsWith(QStringLiteral("retry="))) {
    bool ok = false;
    const int n = t.mid(6).toInt(&ok);
    if (ok && n >= 0 && n <= 1000) return BoxPolicy{Mode::Retry, n};
  }
  return std::nullopt;
}

QString BoxPolicy::ToString() const {
  return mode == Mode::Cancel ? QStringLiteral("cancel") : QStringLiteral("retry=%1").arg(retries);
}

// The wait before retry k, counted from 1, doubles from 500 ms: 1000 for k = 2, 16000 for k = 6,
// and 30000 from k = 7 on, where 32000 is cut. The loop stops once the limit is reached, so a
// large k cannot overflow ms.
int BoxPolicy::RetryWaitMs(int k) {
  constexpr int kFirstMs = 500;
  constexpr int kLongestMs = 30000;
  int ms = kFirstMs;
  for (int i = 1; i < k && ms < kLongestMs; ++i) ms *= 2;
  return std::min(ms, kLongestMs);
}

ConsoleMsgBox::ConsoleMsgBox(BoxPolicy policy, bool interactive, std::istream& in,
                             std::ostream& err)
    : policy_(policy), interactive_(interactive), in_(in), err_(err) {}

ConsoleMsgBox::ConsoleMsgBox(BoxPolicy policy)
    : ConsoleMsgBox(policy, isatty(STDIN_FILENO) && isatty(STDERR_FILENO), std::cin, std::cerr) {}

BoxAnswer ConsoleMsgBox::Show(const QString& text, const QString& title, const BoxStyle& style) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  err_ << "== " << title.toStdString() << " ==\n" << shown.toStdString() << '\n';
  err_.flush();
  // Otherwise the note on an earlier box's wait would be printed again with this answer.
  said_.clear();
  const BoxAnswer answer = interactive_ ? Ask(style) : ByPolicy(title + u'\n' + text, style);
  // Tested again after the answer, because Ask clears interactive_ when its input ends; the
  // policy's answer is then printed as well.
  if (!interactive_) {
    err_ << "-> " << AnswerCaption(answer).toStdString() << " (--on-error "
         << policy_.ToString().toStdString() << ")" << said_.toStdString() << "\n";
  }
  err_.flush();
  return answer;
}

void ConsoleMsgBox::StepSucceeded() {
  lastKey_.clear();
  retriesGiven_ = 0;
}

BoxAnswer ConsoleMsgBox::Ask(const BoxStyle& style) {
  const QList<BoxAnswer> answers = AnswersOf(style.buttons);
  // The default button counts from 1; clamping keeps answers[def - 1] within the list.
  const int def = std::clamp(style.defaultButton, 1, static_cast<int>(answers.size()));
  QStringList choices;
  for (int i = 0; i < answers.size(); ++i)
    choices << QStringLiteral("%1 = %2").arg(i + 1).arg(AnswerCaption(answers[i]));
  for (;;) {
    err_ << "Respuesta (" << choices.join(QStringLiteral(", ")).toStdString()
         << "; Enter = " << AnswerCaption(answers[def - 1]).toStdString() << "): ";
    err_.flush();
    std::string line;
    if (!std::getline(in_, line)) {
      // The terminal went away: answer as an unattended run would.
      interactive_ = false;
      err_ << '\n';
      return ByPolicy(QString(), style);
    }
    const QString reply = QString::fromStdString(line).trimmed();
    if (reply.isEmpty()) return answers[def - 1];
    bool isNumber = false;
    const int n = reply.toInt(&isNumber);
    if (isNumber && n >= 1 && n <= answers.size()) return answers[n - 1];
    // The beginning of a caption is enough, and the earlier button wins when two fit. A reply that
    // fits none, such as a number out of range, brings the question up again.
    for (BoxAnswer a : answers)
      if (AnswerCaption(a).startsWith(reply, Qt::CaseInsensitive)) return a;
  }
}

BoxAnswer ConsoleMsgBox::ByPolicy(const QString& key, const BoxStyle& style) {
  const QList<BoxAnswer> answers = AnswersOf(style.buttons);
  if (key != lastKey_) {
    lastKey_ = key;
    retriesGiven_ = 0;
  }
  // With retry=2 the same box gets Retry twice; the third showing finds 2 < 2 false and gives up,
  // which also resets the count.
  if (answers.contains(BoxAnswer::Retry) && policy_.mode == BoxPolicy::Mode::Retry &&
      retriesGiven_ < policy_.retries) {
    ++retriesGiven_;
    if (!style.transient) return BoxAnswer::Retry;
    // retriesGiven_ has just been raised, so the first wait is that of k = 1, 500 ms, reported as
    // 0.5 s.
    const int ms = BoxPolicy::RetryWaitMs(retriesGiven_);
    if (!Wait(ms)) {
      said_ = QStringLiteral(", stopped");
      return GiveUp(answers);
    }
    said_ = QStringLiteral(", after waiting %1 s").arg(ms / 1000.0);
    return BoxAnswer::Retry;
  }
  return GiveUp(answers);
}

bool ConsoleMsgBox::Wait(int ms) {
  // Sleeping in slices lets a stop request be noticed between them; the last slice is shortened so
  // that the total is exactly ms.
  for (int waited = 0; waited < ms; waited += kWaitSliceMs) {
    if (stopRequested_ && stopRequested_()) return false;
    const int slice = std::min(kWaitSliceMs, ms - waited);
    if (sleeper_)
      sleeper_(slice);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(slice));
  }
  // Catches a stop requested during the last slice.
  return !(stopRequested_ && stopRequested_());
}

// Forgets the step first, so the same box shown later has its full retries again. Then takes the
// most declining answer offered, in the order Cancel, No, Abort, or else the first button; answers
// must not be empty.
BoxAnswer ConsoleMsgBox::GiveUp(const QList<BoxAnswer>& answers) {
  retriesGiven_ = 0;
  lastKey_.clear();
  if (answers.contains(BoxAnswer::Cancel)) return BoxAnswer::Cancel;
  if (answers.contains(BoxAnswer::No)) return BoxAnswer::No;
  if (answers.contains(BoxAnswer::Abort)) return BoxAnswer::Abort;
  return answers.first();
}

}  // namespace vyk6
