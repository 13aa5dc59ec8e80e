// The main window's status line.
#include "StatusLine.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStringList>
#include <QStyle>
#include <QTime>

#include "DisplayFormats.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/Pass.h"

namespace {

// A time of today as "14:32:05", of another day with its date before.
QString Momento(const QDateTime& t, const QDate& hoy) {
  return t.toString(t.date() == hoy ? QStringLiteral("HH:mm:ss")
                                    : QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// "1.204 registros, 1 fallido"
QString Cuentas(qint64 escritos, qint64 fallidos) {
  return display::Cantidad(escritos, QStringLiteral("registro"), QStringLiteral("registros")) +
         QStringLiteral(", ") +
         display::Cantidad(fallidos, QStringLiteral("fallido"), QStringLiteral("fallidos"));
}

// Starts with its own space and is empty without tables, so callers append it unconditionally:
// {"A", "B"} gives " (falló en A, B)".
QString FalloEn(const QStringList& tablas) {
  return tablas.isEmpty() ? QString()
                          : QStringLiteral(" (falló en %1)").arg(tablas.join(QStringLiteral(", ")));
}

}  // namespace

StatusLine::StatusLine(QWidget* parent) : QLabel(parent) {
  setObjectName(QStringLiteral("LinEstado"));
  // With QLabel's default AutoText, a slot text that looks like markup would be taken as rich
  // text.
  setTextFormat(Qt::PlainText);
}

// Rebuilds the whole line from partes_, so changing one slot keeps the others. A slot's enum value
// is its index there: the order of Slot is the order on screen, and kSlots must cover every value.
void StatusLine::Poner(Slot slot, const QString& text) {
  partes_[static_cast<int>(slot)] = text;
  QStringList all;
  for (const QString& s : partes_) all << s;
  setText(Unir(all));
  setToolTip(QLabel::text());
}

QString StatusLine::Texto(Slot slot) const { return partes_[static_cast<int>(slot)]; }

void StatusLine::PonerRetenidas(qint64 count) {
  // A count of zero or less empties the slot, which also stops mouseReleaseEvent from emitting
  // Retenidas.
  Poner(Slot::Retenidas,
        count > 0 ? QStringLiteral("Filas retenidas: ") + display::Miles(count) : QString());
  setCursor(count > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QString StatusLine::TextoVisible() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// Replaces QLabel's own painting, which would draw text() without the "...", so the frame has to
// be drawn here too. The cut is worked out at each paint from the current width.
void StatusLine::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  drawFrame(&painter);
  style()->drawItemText(&painter, contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, palette(),
                        isEnabled(), TextoVisible(), foregroundRole());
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
    // A table marked stopped is not named as failed even when its ok is false; one without an
    // entity has no name to give.
    if (!t.ok && !t.stopped && t.entity) tablas << t.entity->table;
  }
  QString texto =
      QStringLiteral("Último envío %1: ").arg(hora.toString(QStringLiteral("HH:mm:ss"))) +
      Cuentas(escritos, result.failures) + FalloEn(tablas);
  if (result.stopped) texto += QStringLiteral(", detenido antes de terminar");
  return Unir({texto, result.notice});
}

// Picks the newer of the idle time and the recorded pass. With a pass started at 14:00, an idle
// time of 14:05 gives zero counts at 14:05; at equal times the recorded pass wins.
QString StatusLine::UltimoEnvio(const std::optional<vyk6::history::Run>& pass,
                                const QDateTime& ocioso, const QDate& hoy) {
  const QString ultimo = QStringLiteral("Último envío %1: ");
  // A pass that found nothing to send is kept as its time only.
  if (ocioso.isValid() && (!pass || ocioso > pass->started))
    return ultimo.arg(Momento(ocioso, hoy)) + Cuentas(0, 0);
  if (!pass) return QString();
  const vyk6::history::Run& r = *pass;
  const QString como = r.ShownOutcome();
  if (como == QLatin1String(vyk6::history::outcome::kRefused))
    return ultimo.arg(Momento(r.started, hoy)) + QStringLiteral("no realizado");
  QStringList tablas;
  for (const vyk6::history::TableLine& t : r.tables)
    if (t.result == QLatin1String(vyk6::history::outcome::kFailed)) tablas << t.table;
  QString texto =
      ultimo.arg(Momento(r.started, hoy)) + Cuentas(r.Written(), r.Failed()) + FalloEn(tablas);
  if (como == QLatin1String(vyk6::history::outcome::kStopped))
    texto += QStringLiteral(", detenido antes de terminar");
  else if (como == QLatin1String(vyk6::history::outcome::kRunning))
    texto += QStringLiteral(", en curso");
  else if (como == u"killed")
    texto += QStringLiteral(", interrumpido");
  return texto;
}

// Leaves out a zero part of the interval: 90 gives "1 min 30 s", 300 gives "5 min" and 45 gives
// "45 s".
QString StatusLine::ProximoEnvio(const QDateTime& hora, int segundos, const QDate& hoy) {
  const int min = segundos / 60;
  const int s = segundos % 60;
  QString cada;
  if (min > 0 && s > 0)
    cada = QStringLiteral("%1 min %2 s").arg(min).arg(s);
  else if (min > 0)
    cada = QStringLiteral("%1 min").arg(min);
  else
    cada = QStringLiteral("%1 s").arg(s);
  return QStringLiteral("Próximo envío %1 (cada %2)").arg(Momento(hora, hoy), cada);
}
