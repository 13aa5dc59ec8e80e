// The main window's status line. It has a fixed order of slots, each filled
// by its own owner, so a message never wipes out another:
//   1. a notice: why the last pass was refused (until a pass starts or the
//      cause is gone), then what waits for the running pass to end;
//   2. how many rows are held back ("Filas retenidas: 3"), when any;
//   3. the result of the last pass (at start, the last pass the history
//      keeps);
//   4. when the next automatic pass is due, and the interval;
//   5. the application folder.
// The line shows the slots that hold a text, in that order, joined by " | ",
// and its tooltip shows it whole. A line wider than the window is cut at its
// right end with "...": the later slots go first. It is an ordinary widget of
// the status bar, so the menus' status tips (which use the bar's temporary
// message) never clear it. While rows are held back, a click on the line asks
// for the list of them (Retenidas).
#pragma once

#include <optional>

#include <QDateTime>
#include <QLabel>
#include <QString>

QT_BEGIN_NAMESPACE
class QMouseEvent;
class QPaintEvent;
class QTime;
QT_END_NAMESPACE

namespace vyk6::pass {
struct Result;
}
namespace vyk6::history {
struct Run;
}

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  enum class Slot { Rechazo, Espera, Retenidas, Resultado, Proximo, Carpeta };

  explicit StatusLine(QWidget* parent = nullptr);

  // Puts `text` in `slot` (empty: the slot is left out) and shows the line.
  // text() and the tooltip hold the whole line.
  void Poner(Slot slot, const QString& text);
  // The text of one slot.
  QString Texto(Slot slot) const;
  // Fills the held rows' slot with `count` (0: empty).
  void PonerRetenidas(qint64 count);

  // The line as it is drawn at the line's present width: whole, or cut at
  // its right end with "...".
  QString TextoVisible() const;

  // The slots' texts as the line shows them.
  //   Unir({"a", "", "c"}) == "a | c"
  static QString Unir(const QStringList& partes);

  // What a pass that ran at `hora` did, for the result slot: the records
  // written over every table and the runs that failed at a row, naming
  // their tables; a pass stopped on request says so; the pass's notice
  // follows.
  //   "Último envío 14:32:05: 1.204 registros, 0 fallidos"
  //   "Último envío 14:32:05: 1 registro, 1 fallido (falló en Customer)"
  static QString UltimoEnvio(const QTime& hora, const vyk6::pass::Result& result);

  // The last pass as the history keeps it (history::LastPass), or the last
  // pass that found nothing (`ocioso`, history::LastIdlePass) when that is
  // newer, for the result slot at start; its time carries the date when it
  // is not `hoy`. A pass that did not end well says how it ended. Empty
  // when the history has no pass.
  //   "Último envío 14:32:05: 1.204 registros, 0 fallidos"
  //   "Último envío 13/12/2026 09:00:00: 3 registros, 1 fallido (falló en Customer)"
  //   "Último envío 14:32:05: 7 registros, 0 fallidos, interrumpido"
  static QString UltimoEnvio(const std::optional<vyk6::history::Run>& pass, const QDateTime& ocioso,
                             const QDate& hoy);

  // When the next automatic pass is due, every `segundos`; the date too
  // when it is not `hoy`.
  //   "Próximo envío 14:35:00 (cada 5 min)"; "... (cada 1 min 30 s)"
  static QString ProximoEnvio(const QDateTime& hora, int segundos, const QDate& hoy);

 signals:
  // The operator clicked the line while rows are held back.
  void Retenidas();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr int kSlots = 6;
  QString partes_[kSlots];
};
