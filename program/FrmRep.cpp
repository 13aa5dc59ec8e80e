// The report window.
#include "FrmRep.h"

#include <QCloseEvent>
#include <QDate>
#include <QKeyEvent>
#include <QPointer>
#include <QShortcut>
#include <QTimer>

#include "DataGrid.h"
#include "DisplayFormats.h"
#include "FmtGrid.h"
#include "Icons.h"
#include "PassGate.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Listing.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"
#include "ui_FrmRep.h"

// Lists one staging table through the engine's destination connection. Cargar fills the choices;
// CmdListar_Click gathers them into a RequestForm, has it checked, turns it into the query in sSql
// and opens rsLista with it. The grid reads rsLista through a pointer, so it is detached before
// the record set is closed or reopened. CerrarReporte and closeEvent end in the same order: grid,
// record set, connection; while a pass runs, that work is held until the pass has ended.
FrmRep::FrmRep(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::FrmRep>()) {
  ui->setupUi(this);
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  mVyk6::RegistrarVentana(this);
  mVyk6::AspectoVentana(this);
  // Index 0 is the start of the date range and index 1 its end, for labels and boxes alike.
  LbFec[0] = ui->LbFec_0;
  LbFec[1] = ui->LbFec_1;
  MeFec[0] = ui->MeFec_0;
  MeFec[1] = ui->MeFec_1;

  QFont bold = ui->LbTabla->font();
  bold.setBold(true);
  ui->LbTabla->setFont(bold);
  ui->CboTab->setFont(bold);
  ui->CboTab->setMinimumContentsLength(10);
  ui->CboAcc->setMinimumContentsLength(10);
  ui->CmdListar->setIcon(icons::Listar());
  ui->CmdSalir->setIcon(icons::Salir());
  ui->DgLis->setMinimumSize(760, 320);
  // These controls start hidden but keep their place in the layout, so the others do not jump when
  // a check box or the first listing shows them. The casts give the braced list one common type.
  for (QWidget* w : {static_cast<QWidget*>(ui->CboAcc), static_cast<QWidget*>(LbFec[0]),
                     static_cast<QWidget*>(LbFec[1]), static_cast<QWidget*>(MeFec[0]),
                     static_cast<QWidget*>(MeFec[1]), static_cast<QWidget*>(ui->DgLis)}) {
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
    w->hide();
  }
  for (MaskedDate* m : MeFec) {
    // Measured from a sample text in the box's own font, plus 12 pixels, so the width follows the
    // font.
    m->setMinimumWidth(m->fontMetrics().horizontalAdvance(QStringLiteral("00/mmm/00000")) + 12);
    m->installEventFilter(this);
  }
  ui->CboTab->installEventFilter(this);

  connect(ui->CmdListar, &QPushButton::clicked, this, &FrmRep::CmdListar_Click);
  connect(ui->CmdSalir, &QPushButton::clicked, this, &FrmRep::CerrarReporte);
  // toggled also fires when code changes the box, so the combo's visibility follows the state
  // however it was set.
  connect(ui->CheAcc, &QCheckBox::toggled, this, &FrmRep::CheAcc_Click);
  connect(ui->CheFecha, &QCheckBox::toggled, this, &FrmRep::CheFecha_Click);
  // Esc answers "&Salir" (with a list open it only closes the list:
  // WindowLook.h).
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, ui->CmdSalir, &QPushButton::click);
  connect(&mVyk6::Envio(), &PassGate::NoticeChanged, ui->LabEspera, &QLabel::setText);
}

// Defined here, where ui_FrmRep.h is included: the unique_ptr needs the whole Ui::FrmRep type to
// delete it, and the header has just a forward declaration.
FrmRep::~FrmRep() = default;

// The lists are cleared first, so a second call does not double their entries.
void FrmRep::Cargar() {
  ui->CboTab->clear();
  ui->CboTab->addItems(vyk6::TableNames());
  // No table is chosen at the start; CmdListar_Click takes the index -1 as nothing chosen and
  // leaves form.table empty.
  ui->CboTab->setCurrentIndex(-1);
  ui->CboAcc->clear();
  ui->CboAcc->addItems(vyk6::ActionWords());
  ui->CboAcc->setCurrentIndex(-1);
  const QString hoy = QDate::currentDate().toString(QStringLiteral("dd-MM-yyyy"));
  // Both boxes start on today, so ticking the date filter without editing asks for a range of one
  // day.
  MeFec[0]->SetTexto(hoy);
  MeFec[1]->SetTexto(hoy);
}

void FrmRep::CmdListar_Click() {
  vyk6::RequestForm form;
  form.tableRequired = true;
  if (ui->CboTab->currentIndex() >= 0) form.table = ui->CboTab->currentText();
  // The dates are handed over even when the filter is off; byDates says whether they count. The
  // same goes for the action and byAction.
  form.byDates = ui->CheFecha->isChecked();
  form.from = MeFec[0]->Texto();
  form.to = MeFec[1]->Texto();
  form.byAction = ui->CheAcc->isChecked();
  if (ui->CboAcc->currentIndex() >= 0) form.action = ui->CboAcc->currentText();
  const vyk6::CheckedRequest checked = vyk6::CheckRequest(form);
  // A refused request returns before anything is touched: the previous listing, its query and the
  // connection stay as they were.
  if (!checked.ok) {
    mVyk6::RechazarSolicitud(checked, {ui->CboTab, ui->CboAcc, MeFec[0], MeFec[1]});
    return;
  }
  // Whatever is neither unprocessed nor processed lists the whole table, so All is also the result
  // when no option is marked.
  const vyk6::listing::State state =
      ui->OptSinProcesar->isChecked()  ? vyk6::listing::State::Unprocessed
      : ui->OptProcesados->isChecked() ? vyk6::listing::State::Processed
                                       : vyk6::listing::State::All;
  const vyk6::listing::Request request = vyk6::listing::RequestOf(checked, state);
  // Stored before the query runs, so Sql() gives this text even if opening it fails.
  sSql = vyk6::listing::Query(request);

  mVyk6::CursorEspera(true);
  ui->CmdListar->setEnabled(false);
  Vyk6Lib::clVyk6& motor = *mVyk6::oMotor;
  if (!motor.CnnDestIsOpen()) motor.ConectDestino(QStringLiteral("??"));
  // The grid must let go of rsLista before it closes, or it would be left reading a closed record
  // set.
  ui->DgLis->SetDataSource(nullptr);
  rsLista.Close();
  // A missing connection is turned into a LibraryError, so it reaches Intentar the same way as a
  // query that fails.
  const bool ok = mVyk6::Intentar(QStringLiteral(" Listar"), [&] {
    vyk6::Connection* cnn = motor.CnxDestino();
    if (!cnn) return vyk6::LibraryError(vyk6::err::kObjectNotSet);
    return cnn->OpenRecordSet(sSql, rsLista);
  });
  if (ok) {
    ui->DgLis->SetDataSource(&rsLista);
    mVyk6::FmtGrid(*ui->DgLis, rsLista);
    ui->DgLis->show();
    ui->DgLis->SetCaption(vyk6::listing::Caption(request));
  }
  // Reached after success and failure alike, so the button and the cursor come back in both cases.
  ui->CmdListar->setEnabled(true);
  mVyk6::CursorEspera(false);
}

void FrmRep::CheAcc_Click() {
  if (ui->CheAcc->isChecked()) {
    ui->CboAcc->show();
    ui->CboAcc->setFocus();
  } else {
    // Hiding the combo keeps its selection, which shows again at the next tick. The focus moves to
    // the list button if that can take it.
    ui->CboAcc->hide();
    if (ui->CmdListar->isEnabled()) ui->CmdListar->setFocus();
  }
}

void FrmRep::CheFecha_Click() {
  // The two labels and the two date boxes are shown or hidden together; dates already typed are
  // kept.
  const bool on = ui->CheFecha->isChecked();
  for (QWidget* w : {static_cast<QWidget*>(MeFec[0]), static_cast<QWidget*>(MeFec[1]),
                     static_cast<QWidget*>(LbFec[0]), static_cast<QWidget*>(LbFec[1])})
    w->setVisible(on);
  if (on)
    MeFec[0]->setFocus();
  else if (ui->CmdListar->isEnabled())
    ui->CmdListar->setFocus();
}

// The work may be held until a pass ends, and the window may be gone by then. The QPointer turns
// null in that case and the lambda does nothing.
void FrmRep::CerrarReporte() {
  QPointer<FrmRep> self(this);
  mVyk6::Envio().RunOrHold(QStringLiteral("cerrar-reporte"),
                           QStringLiteral("El reporte se cerrará al terminar el envío en curso."),
                           [self] {
                             if (!self) return;
                             self->ui->DgLis->SetDataSource(nullptr);
                             self->rsLista.Close();
                             // The engine is tested at the moment the lambda runs, not when the
                             // close was asked for.
                             if (mVyk6::oMotor) mVyk6::oMotor->FinCnxDestino();
                             mVyk6::Descargar(self);
                           });
}

void FrmRep::closeEvent(QCloseEvent* event) {
  // This path does no cleanup here; CerrarReporte does its own before it calls Descargar.
  if (mVyk6::DesdeCodigo(this) || mVyk6::ProgramaTerminado()) {
    event->accept();
    return;
  }
  if (mVyk6::Envio().Running()) {
    // Ignoring the event keeps the window open during the pass, and CerrarReporte puts the close
    // on hold.
    event->ignore();
    CerrarReporte();
    return;
  }
  // The close box: the same as "&Salir", while the window is already closing.
  ui->DgLis->SetDataSource(nullptr);
  rsLista.Close();
  if (mVyk6::oMotor) mVyk6::oMotor->FinCnxDestino();
  // Accepting is enough to close, so Descargar is not called on this path.
  event->accept();
}

bool FrmRep::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter walks through the form: table to action check box, first date to second, second date
    // to the list button.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      if (watched == ui->CboTab) {
        ui->CheAcc->setFocus();
        return true;
      }
      if (watched == MeFec[0]) {
        MeFec[1]->setFocus();
        return true;
      }
      if (watched == MeFec[1]) {
        if (ui->CmdListar->isEnabled()) ui->CmdListar->setFocus();
        // The key is consumed even when the list button is disabled and the focus stays put.
        return true;
      }
    }
  } else if (event->type() == QEvent::FocusIn && (watched == MeFec[0] || watched == MeFec[1])) {
    // The zero timer waits until the box has handled its own focus event, which could otherwise
    // undo the selection. The event itself is passed on.
    QTimer::singleShot(0, this, [] { mVyk6::SeleccionarTexto(); });
  }
  return QWidget::eventFilter(watched, event);
}
