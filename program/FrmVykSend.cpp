// The main window's send cycle: the manual and automatic states, the
// interval, the one-second tick, pause and continue, the manual send with its
// checks, and one pass through the shared pass.
#include <QDate>
#include <QLabel>
#include <QTime>
#include <QTimer>

#include "DisplayFormats.h"
#include "FrmRet.h"
#include "FrmVyk.h"
#include "MaskedDate.h"
#include "PassGate.h"
#include "StatusLine.h"
#include "Vyk6Lib/Cycle.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Health.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Reprocessed.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"
#include "ui_FrmVyk.h"

namespace {
const QString kCaption = QStringLiteral("Interface Corvan-Vyk6");
// CmdPausa_Click compares the button's text with this caption to tell counting from paused, so the
// text set in the form must match it, the & included.
const QString kPausa = QStringLiteral("&Pausa");
const QString kContinuar = QStringLiteral("&Continuar");

// Why a pass was refused, as the status line says it.
QString MotivoRechazo(const vyk6::pass::Result& result, const QString& carpeta) {
  const QString no = QStringLiteral("Envío no realizado: ");
  // Tested first: while another writer holds the file, the message names that writer and the
  // refusal number is not looked at.
  if (result.busy) {
    // The second space-separated word of holder is taken as the process number: "direct 4120"
    // gives "4120". A holder of one word gives an empty text, and the message for another send
    // then leaves the number out.
    const QString pid = result.holder.section(u' ', 1, 1);
    if (result.holder.startsWith(u"direct"))
      return no +
             QStringLiteral("un envío directo (proceso %1) está usando el archivo plano.").arg(pid);
    if (!pid.isEmpty())
      return no + QStringLiteral("otro envío (proceso %1) está usando el archivo plano.").arg(pid);
    return no + QStringLiteral("otro envío está usando el archivo plano.");
  }
  switch (result.refusalNumber) {
    case vyk6::err::kPathNotFound:
      return no + QStringLiteral("no existe la carpeta del archivo plano (%1).").arg(carpeta);
    case vyk6::err::kPermissionDenied:
      return no + QStringLiteral("sin permiso para escribir en la carpeta del archivo plano (%1).")
                      .arg(carpeta);
    default: return no + result.message;
  }
}
}  // namespace

void FrmVyk::ConfigInicial() {
  if (!mVyk6::oMotor) return;
  if (!mVyk6::oMotor->OptAutomatico()) {
    TimerCiclo->stop();
  } else {
    ConfigTiempo();
  }
  // The state follows the timer, not the option: with OptAutomatico on but an interval of zero or
  // less, ConfigTiempo leaves the timer stopped and the window shows the manual state.
  automatico_ = TimerCiclo->isActive();
  if (automatico_) {
    ui->LabEst->setText(QStringLiteral("Automático"));
    // Checking this option unchecks OptFecha, so Procesar sends no date range in an automatic
    // pass; its toggled signal also hides the date boxes.
    if (!ui->OptSinProcesar->isChecked()) ui->OptSinProcesar->setChecked(true);
    ui->OptFecha->setEnabled(false);
    ui->CmdEnviar->setEnabled(false);
    ui->CmdPausa->setEnabled(true);
    ui->CheDetener->setVisible(true);
  } else {
    ui->LabEst->setText(QStringLiteral("Manual"));
    ui->CmdEnviar->setEnabled(true);
    ui->CmdPausa->setEnabled(false);
    ui->OptFecha->setEnabled(true);
    ui->CheDetener->setVisible(false);
  }
}

void FrmVyk::ConfigTiempo() {
  nContador = 0;
  sTiempo = mVyk6::oMotor->OptTiempo();
  nSegundos = vyk6::pass::IntervalSeconds(sTiempo);
  // Without this test an interval of 0 would start a pass on the first tick, since 1 < 0 is false
  // in TimerCiclo_Timer.
  if (nSegundos <= 0)
    TimerCiclo->stop();
  else
    TimerCiclo->start(1000);
}

void FrmVyk::TimerCiclo_Timer() {
  // Ticks while a pass runs are not counted: the pass that would be due is
  // the one running, and the count starts again when it has ended. Nor are
  // ticks while the options dialog reads or writes the engine's settings.
  PassGate& gate = mVyk6::Envio();
  if (gate.Running() || gate.IsConfiguring() || !mVyk6::oMotor) return;
  ++nContador;
  setWindowTitle(kCaption + QStringLiteral(".  ") + QString::number(nContador));
  // With an interval of 60, ticks 1 to 59 only show the count in the title and the 60th starts the
  // pass.
  if (nContador < nSegundos) return;
  ui->CmdSalir->setEnabled(false);
  // The gate is marked running before Procesar because the engine lets window events through
  // during the pass: a tick that arrives then returns at the test above instead of starting a
  // second pass.
  gate.Begin();
  vyk6::history::SetCaller(QStringLiteral("sVyk6 (automático)"));
  const bool ok = Procesar(true);
  if (!ok && ui->CheDetener->isChecked()) {
    // EstadoManual only changes the flag and the controls, so the timer has to be stopped here.
    TimerCiclo->stop();
    EstadoManual();
  }
  // Reset after the pass, so the interval runs from the end of one pass to the start of the next:
  // with 60 seconds and a pass of 20, passes start about 80 seconds apart.
  nContador = 0;
  mVyk6::EntradaDelEnvio();
  ui->CmdSalir->setEnabled(true);
  // Last, because quitting or opening the options may have been held for this moment and should
  // find the count and the buttons already restored.
  gate.End();
}

void FrmVyk::EstadoManual() {
  automatico_ = false;
  ui->LabEst->setText(QStringLiteral("Manual"));
  ui->CmdEnviar->setEnabled(true);
  ui->CmdPausa->setEnabled(false);
  ui->OptFecha->setEnabled(true);
}

// Pausing leaves automatico_ true, so quitting while paused still asks.
void FrmVyk::CmdPausa_Click() {
  if (ui->CmdPausa->text() == kPausa) {
    TimerCiclo->stop();
    // The ticks counted so far are dropped: paused at 45 of 60, the cycle waits 60 more after
    // continuing.
    nContador = 0;
    // During a pass the title names the table being processed, and Procesar restores it at the
    // end.
    if (!mVyk6::Envio().Running()) setWindowTitle(kCaption);
    ui->CmdPausa->setText(kContinuar);
    ui->CmdPausa->setIcon(IconoContinuar);
  } else {
    TimerCiclo->start(1000);
    ui->CmdPausa->setText(kPausa);
    ui->CmdPausa->setIcon(IconoPausa);
  }
}

// The held rows' window also calls this through EnviarPedido, without going through the button, so
// the gate is tested here.
void FrmVyk::CmdEnviar_Click() {
  PassGate& gate = mVyk6::Envio();
  if (gate.Running() || !mVyk6::oMotor) return;
  vyk6::RequestForm form;
  form.byDates = ui->OptFecha->isChecked();
  form.from = MeFec[0]->Texto();
  form.to = MeFec[1]->Texto();
  form.byTable = ui->CheTab->isChecked();
  if (ui->CboTab->currentIndex() >= 0) form.table = ui->CboTab->currentText();
  form.byAction = ui->CheAcc->isChecked();
  if (ui->CboAcc->currentIndex() >= 0) form.action = ui->CboAcc->currentText();
  // The checks and the question about dates come before any control is disabled or the gate
  // begins, so an early return has nothing to undo.
  const vyk6::CheckedRequest checked = vyk6::CheckRequest(form);
  if (!checked.ok) {
    mVyk6::RechazarSolicitud(checked, {ui->CboTab, ui->CboAcc, MeFec[0], MeFec[1]});
    return;
  }
  if (form.byDates && !ConfirmarRango(checked)) return;
  // Disabling the focused button moves the focus on (to "Salir"): it comes
  // back to "Enviar" after the pass.
  const bool foco = ui->CmdEnviar->hasFocus();
  ui->CmdEnviar->setEnabled(false);
  ui->CmdSalir->setEnabled(false);
  gate.Begin();
  vyk6::history::SetCaller(QStringLiteral("sVyk6 (manual)"));
  Procesar(false);
  setWindowTitle(kCaption);
  // Input that waited during the pass is dealt with while the button is still disabled and the
  // gate still running; enabling first could let a waiting click start another pass.
  mVyk6::EntradaDelEnvio();
  ui->CmdEnviar->setEnabled(true);
  ui->CmdSalir->setEnabled(true);
  if (foco) ui->CmdEnviar->setFocus();
  gate.End();
}

bool FrmVyk::ConfirmarRango(const vyk6::CheckedRequest& checked) {
  qint64 procesados = 0;
  if (!vyk6::pass::ProcessedInRange(*mVyk6::oMotor, vyk6::pass::RequestOf(checked), &procesados,
                                    nullptr) ||
      procesados == 0)
    return true;
  const QString texto =
      procesados == 1 ? QStringLiteral(
                            "El rango de fechas incluye 1 registro ya procesado que se escribirá "
                            "de nuevo en el archivo plano. ¿Continuar?")
                      : QStringLiteral(
                            "El rango de fechas incluye %1 registros ya procesados que se "
                            "escribirán de nuevo en el archivo plano. ¿Continuar?")
                            .arg(display::Miles(procesados));
  return vyk6::DefaultPlatform().box->Show(texto, kCaption,
                                           {vyk6::BoxIcon::Question, vyk6::BoxButtons::YesNo, 2}) ==
         vyk6::BoxAnswer::Yes;
}

// The caller begins and ends the gate around this call.
bool FrmVyk::Procesar(bool automatico) {
  mVyk6::CursorEspera(true);
  vyk6::pass::Request request;
  // A held row is no failure: it trips no "Detener el proceso si se
  // producen errores", and the status line counts it.
  request.holdFailingRows = automatico && vyk6::cycle::RetenerFilas(*mVyk6::oMotor);
  if (ui->CheTab->isChecked()) {
    // The automatic cycle does not go through CheckRequest, so a ticked filter with nothing chosen
    // is unticked here and the pass is not narrowed by it. CheAcc below works the same way.
    if (ui->CboTab->currentIndex() < 0)
      ui->CheTab->setChecked(false);
    else
      request.entity = vyk6::ParseEntity(ui->CboTab->currentText());
  }
  if (ui->CheAcc->isChecked()) {
    if (ui->CboAcc->currentIndex() < 0)
      ui->CheAcc->setChecked(false);
    else
      request.action = vyk6::ActionCode(ui->CboAcc->currentText());
  }
  if (ui->OptFecha->isChecked()) {
    request.from = display::FechaDeTexto(MeFec[0]->Texto());
    request.to = display::FechaDeTexto(MeFec[1]->Texto());
  }
  vyk6::pass::Hooks hooks;
  hooks.onTable = [this](const vyk6::Entity& table) {
    setWindowTitle(QStringLiteral("Procesando...") + table.table);
  };
  const QTime hora = QTime::currentTime();
  const vyk6::pass::Result result = vyk6::pass::Procesar(*mVyk6::oMotor, request, hooks);
  // Written after every pass: the empty text clears an earlier refusal once a pass is accepted.
  estado_->Poner(StatusLine::Slot::Rechazo,
                 result.refused ? MotivoRechazo(result, mVyk6::oMotor->VkDirArchivo()) : QString());
  // A refused pass without a notice leaves the previous result on the line.
  if (!result.refused)
    estado_->Poner(StatusLine::Slot::Resultado, StatusLine::UltimoEnvio(hora, result));
  else if (!result.notice.isEmpty())
    estado_->Poner(StatusLine::Slot::Resultado, result.notice);
  setWindowTitle(kCaption);
  mVyk6::CursorEspera(false);
  ActualizarPendientes();
  if (frmRet_) frmRet_->Leer();
  return result.ok;
}

void FrmVyk::ActualizarPendientes() {
  // A pass's own rows change under it; the options dialog may be switching
  // the staging database.
  const PassGate& gate = mVyk6::Envio();
  // Running is not tested, because Procesar calls this before its caller ends the gate; the
  // TimerPen handler makes that test itself.
  if (!mVyk6::oMotor || gate.IsConfiguring()) return;
  QList<vyk6::health::TableBacklog> tablas;
  qint64 retenidas = 0;
  QString error;
  const bool ok = vyk6::health::Backlog(*mVyk6::oMotor, &tablas, &retenidas, &error);
  estado_->PonerRetenidas(ok ? retenidas : 0);
  // At an interval of 5000 ms this gives 60000 / 5000 - 1 = 11 ticks left out, so the twelfth
  // reads again, a minute after the failure.
  nPenEspera = ok ? 0 : 60000 / TimerPen->interval() - 1;
  LabPenErr->setVisible(!ok);
  LabPenErr->setText(ok ? QString()
                        : QStringLiteral("No se pueden leer los registros sin procesar: ") + error);
  LabPenErr->setToolTip(LabPenErr->text());
  const QDateTime ahora = QDateTime::currentDateTime();
  for (int i = 0; i < 7; ++i) {
    LabPen[i]->setVisible(ok);
    // Labels beyond the tables returned are emptied, and after a failed reading all are, so no old
    // figures remain.
    if (!ok || i >= tablas.size()) {
      LabPen[i]->clear();
      continue;
    }
    const vyk6::health::TableBacklog& t = tablas.at(i);
    QString texto = t.table + u' ' + display::Miles(t.unprocessed);
    if (t.unprocessed > 0 && t.oldest.isValid())
      texto += QStringLiteral(" (%1)").arg(display::Antiguedad(t.oldest.secsTo(ahora)));
    LabPen[i]->setText(texto);
  }
}
