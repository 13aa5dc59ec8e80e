// The options dialog: the destination connection (server, database,
// authentication, user, password), the flat-file options (folder, file name,
// provider and terminal ids, order type), the enabled companies, the
// provider entries of this terminal, the automatic send interval and
// whether the automatic cycle holds failing rows back (Vyk6Lib/Cycle.h).
//
// Loading re-reads the configuration into the program's engine. "Aceptar"
// checks the entries, asks for confirmation and writes the fourteen options
// and the terminal's VykCias rows in one transaction of the configuration
// store (values bound to the statements, so any character saves as typed;
// an option the store has no row for yet gets one);
// a failure the operator cancels rolls the whole save back. After a save the
// engine's settings in memory are refreshed and OpcionesGuardadas tells the
// main window to recompute its state. A save asked for while a pass runs is
// carried out when the pass has ended.
#pragma once

#include <memory>

#include <QWidget>

QT_BEGIN_NAMESPACE
class QLabel;
class QLineEdit;
namespace Ui {
class FrmCnx;
}
QT_END_NAMESPACE

class FrmCnx : public QWidget {
  Q_OBJECT

 public:
  // A modeless window over `parent`, deleted when it closes.
  explicit FrmCnx(QWidget* parent = nullptr);
  ~FrmCnx() override;

  // The dialog's load (CargarOpciones).
  void Cargar();

 signals:
  // The options were saved: the main window runs ConfigInicial.
  void OpcionesGuardadas();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void CmdAdd_Click();
  void CmdDel_Click();
  void CmdAddProv_Click();
  void CmdDelProv_Click();
  void CmdAceptar_Click();
  void CmdCerrar_Click();
  void CmdDir_Click();
  void CheAuto_Click();
  void Autenticacion_Click();

 private:
  void CargarOpciones();
  void LlenarCompanias(const QString& companias);
  void LlenarProveedores(const QString& terminal);
  // Checks, confirms and writes; see the class comment.
  void Guardar();
  // The checks of a save (vyk6::CheckOptions), then the confirmation; false
  // after the first check that failed (its box shown, the focus on its box)
  // or without a Yes. The folder, supplier, terminal and order type boxes
  // are left as they are to be stored.
  bool Validar();
  // Option 22 as the radio buttons choose it.
  QString Autenticacion() const;
  // Option 31 as the interval boxes give it ("0,0" when not automatic).
  QString Tiempo() const;
  // Option 28 as its box gives it: "1" holds failing rows back.
  QString Retener() const;
  // Writes the options and the provider rows in one transaction; false when
  // the operator cancelled a failure (everything rolled back).
  bool Escribir(const QString& companias, const QString& clave);
  void CerrarOpciones();
  // What Enter does in a text box; returns false for other widgets.
  bool Enter(QObject* box);
  // The boxes that take digits alone: the supplier and terminal ids, the
  // provider entry's id, the minutes and seconds.
  QList<QLineEdit*> DigitBoxes() const;

  std::unique_ptr<Ui::FrmCnx> ui;
  QLabel* LbAut[2];
};
