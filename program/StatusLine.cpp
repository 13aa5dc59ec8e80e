// The main window's status line.
#include "StatusLine.h"

#include <QMouseEvent>
#include <QStringList>
#include <QTime>

#include "DisplayFormats.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Pass.h"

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

void StatusLine::PonerRetenidas(qint64 count) {
  Poner(Slot::Retenidas,
        count > 0 ? QStringLiteral("Filas retenidas: ") + display::Miles(count) : QString());
  setCursor(count > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void StatusLine::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && !Texto(Slot::Retenidas).isEmpty()) emit Retenidas();
}

QString StatusLine::Unir(const QStringList& partes) {
  QStringList shown;
  for (const QString& s : partes)
    if (!s.isEmpty()) shown << s;
  return shown.join(QStringLiteral(" | "));
}

QString StatusLine::UltimoEnvio(const QTime& hora, const vyk6::pass::Result& result) {
  // A failed run stops at one row: the runs that failed are the rows.
  qint64 escritos = 0;
  QStringList tablas;
  for (const vyk6::pass::TableResult& t : result.tables) {
    escritos += t.written;
    if (!t.ok && !t.stopped && t.entity) tablas << t.entity->table;
  }
  QString texto = QStringLiteral("Último envío %1: %2 registros, %3 fallidos")
                      .arg(hora.toString(QStringLiteral("HH:mm:ss")), display::Miles(escritos))
                      .arg(result.failures);
  if (!tablas.isEmpty())
    texto += QStringLiteral(" (falló en %1)").arg(tablas.join(QStringLiteral(", ")));
  if (result.stopped) texto += QStringLiteral(", detenido antes de terminar");
  return Unir({texto, result.notice});
}
