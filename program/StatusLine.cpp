// The main window's status line.
#include "program/StatusLine.h"

#include <QStringList>

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("LinEstado"));
  setTextFormat(Qt::PlainText);
}

void StatusLine::Poner(Slot slot, const QString& text) {
  partes_[static_cast<int>(slot)] = text;
  QStringList all;
  for (const QString& s : partes_) all << s;
  setText(Unir(all));
  setToolTip(QLabel::text());
}

QString StatusLine::Texto(Slot slot) const { return partes_[static_cast<int>(slot)]; }

QString StatusLine::Unir(const QStringList& partes) {
  QStringList shown;
  for (const QString& s : partes)
    if (!s.isEmpty()) shown << s;
  return shown.join(QStringLiteral(" | "));
}
