// The history window: the runs of the application folder's history
// (history.db), newest first, in a read-only grid: number, start, kind, who
// ran it, criterion, the rows selected, written and failed, the boxes shown
// and the outcome; a failed run in red (also one killed at work,
// "Interrumpido"). The columns are as wide as their texts (a long criterion
// is cut), and the window opens as wide as they need, within the screen.
// Enter or a double click on a run opens the run whole (its tables and every
// box with its answer) in a read-only text window. "&Actualizar" reads the
// history again, "&Cerrar" and Esc close. A history that cannot be read is
// said in the window. The window reads only the history: no pass waits for
// it, nor it for a pass.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QPushButton;
class QTableWidget;
QT_END_NAMESPACE

namespace vyk6::history {
struct Run;
}

class FrmHis : public QWidget {
  Q_OBJECT

 public:
  // A modeless window over `parent`, deleted when it closes.
  explicit FrmHis(QWidget* parent = nullptr);
  ~FrmHis() override;

  // Reads the history of `carpeta` (the application folder, ending with
  // its separator).
  void Cargar(const QString& carpeta);

  // The run's whole text, as the detail window shows it.
  static QString TextoEnvio(const vyk6::history::Run& run);

  // The detail window of the last run opened, while it is open.
  QDialog* Detalle() const { return detalle_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // As wide as Cargar found the columns need, within the screen: the width
  // the window opens with, whoever lays it out.
  QSize sizeHint() const override;

 private:
  // Reads the history again into the grid.
  void Actualizar();
  // Opens the run of the grid's `row` whole.
  void AbrirEnvio(int row);

  QString carpeta_;
  int anchoInicial_ = 0;  // what the columns need, from Cargar
  QLabel* LabHis;
  QTableWidget* DgHis;
  QPushButton* CmdActualizar;
  QPushButton* CmdCerrar;
  QPointer<QDialog> detalle_;
};
