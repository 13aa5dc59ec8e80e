// The window of the rows held back: the staging rows a pass could not write
// and left unmarked under the automatic cycle's hold policy (Vyk6Lib/
// Cycle.h), with the rows that wait behind them, the longest held first, in
// a read-only grid: table, key, business key, reason, since when, the passes
// that held it and the held row it waits behind. "&Enviar de nuevo" asks the
// main window for a send now (its "&Enviar", so mended rows go out) and then
// reads the list again; "&Descartar..." marks the chosen row processed
// without writing its record (Vyk6Lib/HeldRows.h), after a confirmation
// that names it, its business key and its reason (default: No); no pass
// starts meanwhile, and none may be running;
// "&Actualizar" reads the list again, "&Cerrar" and Esc close. A list that
// cannot be read is said in the window. While a pass runs the list is not
// read: the main window reads it again when the pass has ended.
#pragma once

#include <QList>
#include <QWidget>

#include "Vyk6Lib/HeldRows.h"

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QTableWidget;
QT_END_NAMESPACE

class FrmRet : public QWidget {
  Q_OBJECT

 public:
  // A modeless window over `parent`, deleted when it closes.
  explicit FrmRet(QWidget* parent = nullptr);
  ~FrmRet() override;

  // "&Actualizar": reads the held rows into the grid through the program's
  // engine, unless a pass runs.
  void Actualizar();
  // Reads them whether or not the pass gate is open: for the main window,
  // once its pass has returned. The row chosen stays chosen while listed.
  void Leer();

  // The rows as last read, in the grid's order.
  const QList<vyk6::held::HeldRow>& Filas() const { return filas_; }

 signals:
  // "&Enviar de nuevo": the main window sends now, as its "&Enviar" does.
  void EnviarPedido();
  // A row was discarded: the main window counts the held rows again.
  void Descartada();

 private:
  void EnviarDeNuevo();
  // Asks whether to discard the grid's current row; on Yes discards it and
  // reads the list again.
  void Descartar();
  // Takes the keys back after a box.
  void Reactivar();

  QLabel* LabRet;
  QTableWidget* DgRet;
  QPushButton* CmdEnviar;
  QPushButton* CmdDescartar;
  QPushButton* CmdActualizar;
  QPushButton* CmdCerrar;
  QList<vyk6::held::HeldRow> filas_;
};
