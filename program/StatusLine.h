// The main window's status line. It has a fixed order of slots, each filled
// by its own owner, so a message never wipes out another:
//   1. a notice: why the last pass was refused, then what waits for the
//      running pass to end;
//   2. the result of the last pass;
//   3. how many rows are held back ("Filas retenidas: 3"), when any;
//   4. the application folder.
// The line shows the slots that hold a text, in that order, joined by " | ".
// It is an ordinary widget of the status bar, so the menus' status tips
// (which use the bar's temporary message) never clear it. While rows are
// held back, a click on the line asks for the list of them (Retenidas).
#pragma once

#include <QLabel>
#include <QString>

QT_BEGIN_NAMESPACE
class QMouseEvent;
class QTime;
QT_END_NAMESPACE

namespace vyk6::pass {
struct Result;
}

class StatusLine : public QLabel {
  Q_OBJECT

 public:
  enum class Slot { Rechazo, Espera, Resultado, Retenidas, Carpeta };

  explicit StatusLine(QWidget* parent = nullptr);

  // Puts `text` in `slot` (empty: the slot is left out) and shows the line.
  void Poner(Slot slot, const QString& text);
  // The text of one slot.
  QString Texto(Slot slot) const;
  // Fills the held rows' slot with `count` (0: empty).
  void PonerRetenidas(qint64 count);

  // The slots' texts as the line shows them.
  //   Unir({"a", "", "c"}) == "a | c"
  static QString Unir(const QStringList& partes);

  // What a pass that ran at `hora` did, for the result slot: the records
  // written over every table and the runs that failed at a row, naming
  // their tables; a pass stopped on request says so; the pass's notice
  // follows.
  //   "Último envío 14:32:05: 1.204 registros, 0 fallidos"
  //   "Último envío 14:32:05: 1.204 registros, 1 fallidos (falló en Customer)"
  static QString UltimoEnvio(const QTime& hora, const vyk6::pass::Result& result);

 signals:
  // The operator clicked the line while rows are held back.
  void Retenidas();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  static constexpr int kSlots = 5;
  QString partes_[kSlots];
};
