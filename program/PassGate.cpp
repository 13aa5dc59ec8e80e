// Holding requests while a pass runs.
#include "PassGate.h"

#include <utility>

#include <QStringList>

#include "mVyk6.h"

void PassGate::Begin() {
  running_ = true;
  emit Started();
}

void PassGate::End() {
  running_ = false;
  // The list is emptied and running_ cleared before the first action runs, so an action that calls
  // RunOrHold is carried out at once, and one that starts a pass can hold new requests without
  // touching the list being walked.
  const QList<Held> held = std::exchange(held_, {});
  if (!held.isEmpty()) emit NoticeChanged(QString());
  for (const Held& h : held) {
    if (mVyk6::ProgramaTerminado()) break;
    h.action();
  }
}

bool PassGate::RunOrHold(const QString& key, const QString& notice, std::function<void()> action) {
  if (!running_) {
    action();
    return true;
  }
  for (const Held& h : held_)
    if (h.key == key) return false;
  // The first request's notice and action are the ones kept for a key.
  held_.append({key, notice, std::move(action)});
  emit NoticeChanged(Notice());
  return false;
}

QString PassGate::Notice() const {
  QStringList lines;
  for (const Held& h : held_) lines << h.notice;
  return lines.join(QStringLiteral("  "));
}
