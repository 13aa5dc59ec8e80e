// Held keys' repeats.
#include "KeyRepeats.h"

#include <QKeyEvent>

void KeyRepeats::Soltada(const QKeyEvent& release) {
  if (release.nativeScanCode() == 0 || release.timestamp() == 0) return;
  soltadas_.insert(release.nativeScanCode(), release.timestamp());
}

bool KeyRepeats::EsRepeticion(const QKeyEvent& press) const {
  if (press.isAutoRepeat()) return true;
  if (press.nativeScanCode() == 0 || press.timestamp() == 0) return false;
  const auto it = soltadas_.constFind(press.nativeScanCode());
  if (it == soltadas_.constEnd()) return false;
  const quint64 soltada = it.value();
  const quint64 pulsada = press.timestamp();
  // The stamps are unsigned, so the smaller is taken from the larger: a press stamped 1000 after a
  // release stamped 1001 counts as 1 ms apart, where 1000 - 1001 would wrap to a huge number.
  return (pulsada >= soltada ? pulsada - soltada : soltada - pulsada) <= kToleranciaMs;
}
