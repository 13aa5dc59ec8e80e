// The operator program's main window. From it the operator sends the
// unprocessed staging rows to the flat file, once with "&Enviar" or
// automatically every configured interval (a one-second timer counts the
// ticks), pauses and continues the automatic cycle, narrows a pass to one
// table, one action or a range of change dates, and opens the options dialog,
// the report window, the history of runs and the rows held back. Under the buttons it shows what
// waits in each staging table and since when, read after every pass and
// every few seconds while no pass runs. Loading it starts the program;
// quitting it ends the program.
//
// A pass goes through the shared pass (Vyk6Lib/Pass.h). While it runs,
// the engine lets window events through once per row: the timer does not
// count during a pass (the count starts again from zero when it ends), and
// quitting and opening the options are held by the program's pass gate
// (PassGate.h) until the pass has ended. A click or key that waited while
// the pass ran reaches the window before "Enviar" comes back, so it starts
// no second pass; a held key starts one (WindowLook.h).
//
// Quitting ("Salir", the menu, Esc, the close box) asks "¿Detener el envío
// automático y salir?" while the automatic cycle is on or a pass runs, and
// quits at once otherwise. A send over a range of change dates that would
// write processed rows again says how many and asks first.
#pragma once

#include <memory>

#include <QDateTime>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

QT_BEGIN_NAMESPACE
class QAction;
class QLabel;
class QTimer;
namespace Ui {
class FrmVyk;
}
QT_END_NAMESPACE

namespace vyk6 {
struct CheckedRequest;
}

class FrmCnx;
class FrmHis;
class FrmRet;
class FrmRep;
class MaskedDate;
class StatusLine;

class FrmVyk : public QMainWindow {
  Q_OBJECT

 public:
  explicit FrmVyk(QWidget* parent = nullptr);
  ~FrmVyk() override;

  // The window's load: the program's start-up (InicioPrograma with
  // `rutaApp`), the manual or automatic state, the lists and the date boxes.
  // False when the program ended during it.
  bool Cargar(const QString& rutaApp = QString());

  // Sets the manual or the automatic state from the engine's settings
  // (OptAutomatico, OptTiempo); in the automatic state the count restarts
  // from zero. Also called after the options were saved.
  void ConfigInicial();

  // The options dialog, the report window and the history while they are
  // open.
  FrmCnx* Opciones() const;
  FrmRep* Reporte() const;
  FrmHis* Historial() const;
  FrmRet* Retenidas() const;
  // The status line (StatusLine.h).
  StatusLine* LineaEstado() const;

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  void CmdEnviar_Click();
  void CmdSalir_Click();
  void CmdPausa_Click();
  void TimerCiclo_Timer();
  void MnuOpc_Click(int index);
  void OptSinProcesar_Click();
  void OptFecha_Click();
  void CheTab_Click();
  void CheAcc_Click();
  void MostrarAviso(const QString& text);
  // Reads the unprocessed rows of the staging tables into the backlog
  // labels and the held rows' count into the status line (not while a pass
  // runs or the options are being read or saved). A pass also reads the
  // held rows' window again when it is open.
  void ActualizarPendientes();

 private:
  // The window's construction, in this order: the timer and the control
  // arrays; the state label and the buttons' pictures; the option controls
  // (hidden ones keep their place); the status line; the backlog labels and
  // their timer; the signals of every control.
  void CrearControles();
  void PrepararBotones();
  void PrepararOpciones();
  void CrearLineaEstado();
  void CrearPendientes();
  void Conectar();
  // Reads the interval from OptTiempo and switches the timer on or off.
  void ConfigTiempo();
  // One pass with the window's table, action and dates; true when no run
  // failed (a row held back is no failure). `automatico`: the pass of the
  // automatic cycle, which holds failing rows back when option 28 says so.
  bool Procesar(bool automatico);
  // Quits: unloads the window and ends the program.
  void Salir();
  // Quitting as the operator asks for it: after the question when it is
  // asked (ConfirmarSalida), then at once or when the running pass ends.
  void PedirSalida();
  // True when the program may quit: without asking in the manual state
  // while no pass runs, else when the operator answers Yes (default No) to
  // "¿Detener el envío automático y salir?"; a Yes stops the automatic
  // cycle. False while the question is already open.
  bool ConfirmarSalida();
  // For a pass over a range of change dates: true when it writes no
  // processed row again, or the operator answers Yes (default No) to the
  // box that says how many it writes again. A count that cannot be read
  // asks nothing (the pass says what is wrong).
  bool ConfirmarRango(const vyk6::CheckedRequest& checked);
  // Quits now, or when the running pass has ended.
  void SalirCuandoTermine();
  void AbrirOpciones();
  void AbrirReporte();
  void AbrirHistorial();
  void AbrirRetenidas();
  // The manual state's controls (also after an automatic cycle stopped).
  void EstadoManual();

  // The status line beyond a pass's own result (FrmVykStatus.cpp).
  // At start: the last pass the history keeps.
  void MostrarUltimoEnvio();
  // In the automatic state, when the next pass is due (empty otherwise, and
  // while paused).
  void MostrarProximoEnvio();
  // Takes a refusal off the line once its cause is gone: no other writer
  // holds the flat file, and its folder is there and may be written. Cheap:
  // called on the ticks while a refusal is shown.
  void RevisarRechazo();
  // A pass starts: the refusal and the next pass's time leave the line.
  void AlEmpezarEnvio();

  std::unique_ptr<Ui::FrmVyk> ui;
  QTimer* TimerCiclo;
  QLabel* LbFec[2];
  MaskedDate* MeFec[2];
  QAction* MnuOpc[6];
  QIcon IconoContinuar;  // CmdPausa's picture while paused
  QIcon IconoPausa;      // CmdPausa's picture while counting
  StatusLine* estado_;
  QLabel* LabPen[7];  // the backlog of each staging table, in pass order
  QLabel* LabPenErr;  // why the backlog cannot be read
  QTimer* TimerPen;   // reads the backlog again every few seconds
  // Ticks of TimerPen left out after a reading failed: a staging server
  // that does not answer keeps the window waiting for its time-out, so it is
  // asked again only once a minute (a pass still reads it at its end).
  qint32 nPenEspera = 0;

  bool automatico_ = false;         // the automatic state, counting or paused
  bool preguntandoSalida_ = false;  // the quit question is open

  QString sTiempo;       // OptTiempo as read by ConfigTiempo
  qint32 nSegundos = 0;  // the interval in seconds: the pass threshold
  qint32 nContador = 0;  // ticks counted since set-up, the last pass or the pause
  QDateTime proximo_;    // when the next automatic pass is due, as the line shows it

  QPointer<FrmCnx> frmCnx_;
  QPointer<FrmRep> frmRep_;
  QPointer<FrmHis> frmHis_;
  QPointer<FrmRet> frmRet_;
};
