// The main window: its controls, loading, the menu, the filter controls
// and quitting. The send cycle is in FrmVykSend.cpp.
#include "FrmVyk.h"

#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include "FrmCnx.h"
#include "FrmHis.h"
#include "FrmRep.h"
#include "FrmRet.h"
#include "Icons.h"
#include "MaskedDate.h"
#include "PassGate.h"
#include "StatusLine.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"
#include "ui_FrmVyk.h"

FrmVyk::FrmVyk(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui::FrmVyk>()) {
  ui->setupUi(this);
  mVyk6::RegistrarVentana(this);
  mVyk6::AspectoVentana(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  CrearControles();
  PrepararBotones();
  PrepararOpciones();
  CrearLineaEstado();
  CrearPendientes();
  // A fixed single border: the window keeps the size of its controls and
  // cannot be maximized.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  Conectar();
}

void FrmVyk::CrearControles() {
  TimerCiclo = new QTimer(this);
  TimerCiclo->setObjectName(QStringLiteral("TimerCiclo"));
  LbFec[0] = ui->LbFec_0;
  LbFec[1] = ui->LbFec_1;
  MeFec[0] = ui->MeFec_0;
  MeFec[1] = ui->MeFec_1;
  MnuOpc[0] = ui->MnuOpc_0;
  MnuOpc[1] = ui->MnuOpc_1;
  MnuOpc[3] = ui->MnuOpc_3;
  MnuOpc[4] = ui->MnuOpc_4;
  MnuOpc[5] = ui->MnuOpc_5;
  MnuOpc[2] = ui->MnuHerramientas->insertSeparator(MnuOpc[3]);
  MnuOpc[2]->setObjectName(QStringLiteral("MnuOpc_2"));
}

void FrmVyk::PrepararBotones() {
  QFont estado(QStringLiteral("Tahoma"));
  estado.setPointSizeF(9.75);
  ui->LabEst->setFont(estado);
  QPalette azul = ui->LabEst->palette();
  azul.setColor(QPalette::WindowText, QColor(0, 0, 64));
  ui->LabEst->setPalette(azul);

  ui->CmdEnviar->setIcon(icons::Enviar());
  ui->CmdSalir->setIcon(icons::Salir());
  IconoContinuar = icons::Continuar();
  IconoPausa = icons::Pausa();
  ui->CmdPausa->setIcon(IconoPausa);
}

void FrmVyk::PrepararOpciones() {
  // Hidden controls keep their place, so the window never changes size.
  for (QWidget* w : {static_cast<QWidget*>(LbFec[0]), static_cast<QWidget*>(LbFec[1]),
                     static_cast<QWidget*>(MeFec[0]), static_cast<QWidget*>(MeFec[1]),
                     static_cast<QWidget*>(ui->CboTab), static_cast<QWidget*>(ui->CboAcc),
                     static_cast<QWidget*>(ui->CheDetener)}) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
    w->hide();
  }
  ui->CboTab->setMinimumContentsLength(10);
  ui->CboAcc->setMinimumContentsLength(10);
  for (MaskedDate* m : MeFec) {
    m->setMinimumWidth(m->fontMetrics().horizontalAdvance(QStringLiteral("00/mmm/00000")) + 12);
    m->installEventFilter(this);
  }
}

void FrmVyk::CrearLineaEstado() {
  ui->statusbar->setSizeGripEnabled(false);
  // A long notice is cut at the window's edge (its tooltip holds it whole):
  // the line never widens the window.
  estado_ = new StatusLine(ui->statusbar);
  estado_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  ui->statusbar->addWidget(estado_, 1);
}

void FrmVyk::CrearPendientes() {
  // The backlog: three tables a row; a text that says why it cannot be read
  // takes their place (and is cut at the window's edge, never widening it).
  auto* pendientes = static_cast<QGridLayout*>(ui->FraPendientes->layout());
  for (int i = 0; i < 7; ++i) {
    LabPen[i] = new QLabel(ui->FraPendientes);
    LabPen[i]->setObjectName(QStringLiteral("LabPen_%1").arg(i));
    LabPen[i]->setTextFormat(Qt::PlainText);
    LabPen[i]->setMinimumWidth(
        LabPen[i]->fontMetrics().horizontalAdvance(QStringLiteral("Customer 0.000 (00 h 00 min)")));
    QSizePolicy p = LabPen[i]->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    LabPen[i]->setSizePolicy(p);
    pendientes->addWidget(LabPen[i], i / 3, i % 3);
  }
  LabPenErr = new QLabel(ui->FraPendientes);
  LabPenErr->setObjectName(QStringLiteral("LabPenErr"));
  LabPenErr->setTextFormat(Qt::PlainText);
  LabPenErr->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  LabPenErr->hide();
  pendientes->addWidget(LabPenErr, 0, 0, 3, 3);
  TimerPen = new QTimer(this);
  TimerPen->setObjectName(QStringLiteral("TimerPen"));
  TimerPen->setInterval(5000);
}

void FrmVyk::Conectar() {
  connect(ui->CmdEnviar, &QPushButton::clicked, this, &FrmVyk::CmdEnviar_Click);
  connect(ui->CmdSalir, &QPushButton::clicked, this, &FrmVyk::CmdSalir_Click);
  connect(ui->CmdPausa, &QPushButton::clicked, this, &FrmVyk::CmdPausa_Click);
  connect(TimerCiclo, &QTimer::timeout, this, &FrmVyk::TimerCiclo_Timer);
  // The timer never reads while a pass runs (its events come through once
  // per row); the pass reads the backlog itself when it ends.
  connect(TimerPen, &QTimer::timeout, this, [this] {
    if (mVyk6::Envio().Running()) return;
    if (nPenEspera > 0) {
      --nPenEspera;
      return;
    }
    ActualizarPendientes();
  });
  // After the tick's own work (TimerCiclo_Timer, CmdPausa_Click): the next
  // pass's time, and a refusal whose cause may be gone (also looked at every
  // few seconds in the manual state, while one is shown).
  connect(TimerCiclo, &QTimer::timeout, this, [this] {
    RevisarRechazo();
    MostrarProximoEnvio();
  });
  connect(TimerPen, &QTimer::timeout, this, [this] {
    RevisarRechazo();
    MostrarProximoEnvio();
  });
  connect(ui->CmdPausa, &QPushButton::clicked, this, &FrmVyk::MostrarProximoEnvio);
  connect(&mVyk6::Envio(), &PassGate::Started, this, &FrmVyk::AlEmpezarEnvio);
  for (int i : {0, 1, 3, 4, 5})
    connect(MnuOpc[i], &QAction::triggered, this, [this, i] { MnuOpc_Click(i); });
  connect(ui->OptSinProcesar, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OptSinProcesar_Click();
  });
  connect(ui->OptFecha, &QRadioButton::toggled, this, [this](bool on) {
    if (on) OptFecha_Click();
  });
  connect(ui->CheTab, &QCheckBox::toggled, this, &FrmVyk::CheTab_Click);
  connect(ui->CheAcc, &QCheckBox::toggled, this, &FrmVyk::CheAcc_Click);
  // Esc quits as "&Salir" does, also during a pass (with a list open it
  // only closes the list: WindowLook.h).
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, this, &FrmVyk::PedirSalida);
  connect(&mVyk6::Envio(), &PassGate::NoticeChanged, this, &FrmVyk::MostrarAviso);
  connect(estado_, &StatusLine::Retenidas, this, &FrmVyk::AbrirRetenidas);
}

FrmVyk::~FrmVyk() = default;

FrmCnx* FrmVyk::Opciones() const { return frmCnx_; }

FrmRep* FrmVyk::Reporte() const { return frmRep_; }

FrmHis* FrmVyk::Historial() const { return frmHis_; }

FrmRet* FrmVyk::Retenidas() const { return frmRet_; }

bool FrmVyk::Cargar(const QString& rutaApp) {
  mVyk6::CursorEspera(true);
  if (!mVyk6::InicioPrograma(rutaApp)) {
    mVyk6::CursorEspera(false);
    return false;
  }
  ConfigInicial();
  ui->CboTab->clear();
  ui->CboTab->addItems(vyk6::TableNames());
  ui->CboTab->setCurrentIndex(-1);
  ui->CboAcc->clear();
  ui->CboAcc->addItems(vyk6::ActionWords());
  ui->CboAcc->setCurrentIndex(-1);
  const QString hoy = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
  MeFec[0]->SetTexto(hoy);
  MeFec[1]->SetTexto(hoy);
  estado_->Poner(StatusLine::Slot::Carpeta,
                 QStringLiteral("Carpeta de la aplicación: ") + mVyk6::RutaApp);
  MostrarUltimoEnvio();
  MostrarProximoEnvio();
  ActualizarPendientes();
  TimerPen->start();
  mVyk6::CursorEspera(false);
  return true;
}

void FrmVyk::CmdSalir_Click() { PedirSalida(); }

void FrmVyk::PedirSalida() {
  if (ConfirmarSalida()) SalirCuandoTermine();
}

bool FrmVyk::ConfirmarSalida() {
  PassGate& gate = mVyk6::Envio();
  if (!automatico_ && !gate.Running()) return true;
  if (preguntandoSalida_) return false;
  preguntandoSalida_ = true;
  vyk6::BoxAnswer respuesta;
  {
    // No automatic pass starts while the operator reads the box.
    const PassGate::Configuring configuring(gate);
    respuesta = vyk6::DefaultPlatform().box->Show(
        QStringLiteral("¿Detener el envío automático y salir?"), QStringLiteral("Salir"),
        {vyk6::BoxIcon::Question, vyk6::BoxButtons::YesNo, 2});
  }
  preguntandoSalida_ = false;
  if (respuesta != vyk6::BoxAnswer::Yes) return false;
  TimerCiclo->stop();
  return true;
}

void FrmVyk::Salir() {
  mVyk6::Descargar(this);
  mVyk6::FinPrograma();
}

void FrmVyk::SalirCuandoTermine() {
  QPointer<FrmVyk> self(this);
  mVyk6::Envio().RunOrHold(QStringLiteral("salir"),
                           QStringLiteral("El programa se cerrará al terminar el envío en curso."),
                           [self] {
                             if (self) self->Salir();
                           });
}

void FrmVyk::closeEvent(QCloseEvent* event) {
  if (mVyk6::DesdeCodigo(this) || mVyk6::ProgramaTerminado()) {
    event->accept();
    return;
  }
  if (!ConfirmarSalida()) {
    event->ignore();
    return;
  }
  if (mVyk6::Envio().Running()) {
    event->ignore();
    SalirCuandoTermine();
    return;
  }
  if (!ui->CmdSalir->isEnabled()) {
    event->ignore();
    return;
  }
  // The close box quits: the window is already closing, the program ends.
  event->accept();
  mVyk6::FinPrograma();
}

void FrmVyk::changeEvent(QEvent* event) {
  // A window manager that maximizes whatever it is asked to (a double click
  // on the title) meets a fixed window: it goes back to its own size.
  if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMaximized))
    setWindowState(windowState() & ~Qt::WindowMaximized);
  QMainWindow::changeEvent(event);
}

void FrmVyk::MnuOpc_Click(int index) {
  switch (index) {
    case 0: AbrirOpciones(); break;
    case 1: AbrirReporte(); break;
    case 3: PedirSalida(); break;
    case 4: AbrirHistorial(); break;
    case 5: AbrirRetenidas(); break;
    default: break;
  }
}

// A window opened from the menu takes the keys at once, also without a
// window manager to give them: an Esc meant for it must never reach the main
// window, which it would quit.
void FrmVyk::AbrirOpciones() {
  if (frmCnx_) {
    frmCnx_->raise();
    frmCnx_->activateWindow();
    return;
  }
  QPointer<FrmVyk> self(this);
  mVyk6::Envio().RunOrHold(
      QStringLiteral("opciones"),
      QStringLiteral("Las opciones se abrirán al terminar el envío en curso."), [self] {
        if (!self || self->frmCnx_ || !mVyk6::oMotor) return;
        auto* dialog = new FrmCnx(self);
        self->frmCnx_ = dialog;
        connect(dialog, &FrmCnx::OpcionesGuardadas, self, &FrmVyk::ConfigInicial);
        connect(dialog, &FrmCnx::OpcionesGuardadas, self, &FrmVyk::MostrarProximoEnvio);
        dialog->Cargar();
        mVyk6::Centrar(dialog);
        dialog->show();
        dialog->activateWindow();
      });
}

void FrmVyk::AbrirReporte() {
  if (frmRep_) {
    frmRep_->raise();
    frmRep_->activateWindow();
    return;
  }
  frmRep_ = new FrmRep(this);
  frmRep_->Cargar();
  mVyk6::Centrar(frmRep_);
  frmRep_->show();
  frmRep_->activateWindow();
}

void FrmVyk::AbrirHistorial() {
  if (frmHis_) {
    frmHis_->raise();
    frmHis_->activateWindow();
    return;
  }
  frmHis_ = new FrmHis(this);
  frmHis_->Cargar(mVyk6::RutaApp);  // sized to its columns, within the screen
  mVyk6::Centrar(frmHis_, false);
  frmHis_->show();
  frmHis_->activateWindow();
}

void FrmVyk::AbrirRetenidas() {
  if (frmRet_) {
    frmRet_->raise();
    frmRet_->activateWindow();
    return;
  }
  frmRet_ = new FrmRet(this);
  connect(frmRet_, &FrmRet::EnviarPedido, this, &FrmVyk::CmdEnviar_Click);
  connect(frmRet_, &FrmRet::Descartada, this, &FrmVyk::ActualizarPendientes);
  frmRet_->Actualizar();
  mVyk6::Centrar(frmRet_);
  frmRet_->show();
  frmRet_->activateWindow();
}

void FrmVyk::OptSinProcesar_Click() {
  for (QWidget* w : {static_cast<QWidget*>(MeFec[0]), static_cast<QWidget*>(MeFec[1]),
                     static_cast<QWidget*>(LbFec[0]), static_cast<QWidget*>(LbFec[1])})
    w->hide();
}

void FrmVyk::OptFecha_Click() {
  for (QWidget* w : {static_cast<QWidget*>(MeFec[0]), static_cast<QWidget*>(MeFec[1]),
                     static_cast<QWidget*>(LbFec[0]), static_cast<QWidget*>(LbFec[1])})
    w->show();
  MeFec[0]->setFocus();
}

void FrmVyk::CheTab_Click() {
  if (ui->CheTab->isChecked()) {
    ui->CboTab->show();
    ui->CboTab->setFocus();
  } else {
    ui->CboTab->hide();
    ui->CheAcc->setFocus();
  }
}

void FrmVyk::CheAcc_Click() {
  if (ui->CheAcc->isChecked()) {
    ui->CboAcc->show();
    ui->CboAcc->setFocus();
  } else {
    ui->CboAcc->hide();
    if (ui->CmdEnviar->isEnabled()) ui->CmdEnviar->setFocus();
  }
}

bool FrmVyk::eventFilter(QObject* watched, QEvent* event) {
  for (int i = 0; i < 2; ++i) {
    if (watched != MeFec[i]) continue;
    if (event->type() == QEvent::FocusIn) {
      QTimer::singleShot(0, this, [] { mVyk6::SeleccionarTexto(); });
    } else if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (i == 0)
          MeFec[1]->setFocus();
        else
          ui->CheTab->setFocus();
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void FrmVyk::MostrarAviso(const QString& text) { estado_->Poner(StatusLine::Slot::Espera, text); }

StatusLine* FrmVyk::LineaEstado() const { return estado_; }
