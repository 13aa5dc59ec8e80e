// Telling a held key's repeats from fresh presses. An X server repeats a
// held key as a release and a press stamped with the same time; Qt marks
// such a pair as a repeat only when both are in its queue together, so most
// repeats of a held key come in looking like new presses. A press stamped
// with the time of the previous release of the same key (give or take the
// server's rounding) is taken as a repeat here as well. Keys are told apart
// by their scan codes: a key event without one (as tests make them, one
// click right after another) is never taken for a repeat by its stamp.
#pragma once

#include <QHash>

QT_BEGIN_NAMESPACE
class QKeyEvent;
QT_END_NAMESPACE

class KeyRepeats {
 public:
  // The farthest apart, in milliseconds, a release and the press after it
  // are stamped when they are one repeat. No hand releases and presses a
  // key again so fast.
  static constexpr quint64 kToleranciaMs = 2;

  // Notes a release (one without a scan code or a time stamp is left out).
  void Soltada(const QKeyEvent& release);
  // True when `press` is a repeat: marked so by Qt, or stamped within
  // kToleranciaMs of the last release of its key.
  bool EsRepeticion(const QKeyEvent& press) const;

 private:
  // The last release's time stamp of each key, by its scan code.
  QHash<quint32, quint64> soltadas_;
};
