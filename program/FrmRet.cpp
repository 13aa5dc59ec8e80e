// The window of the rows held back.
#include "FrmRet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DisplayFormats.h"
#include "Icons.h"
#include "ListGrid.h"
#include "PassGate.h"
#include "Vyk6Lib/Health.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/clVyk6.h"
#include "mVyk6.h"

namespace {

// Shows the rows held back and lets the operator discard one or ask for a new pass. Leer reads
// them into filas_ and draws grid row n from filas_.at(n); that match is what lets Descartar turn
// the current grid row into a table and key. Actualizar calls Leer unless a pass is running, and
// EnviarDeNuevo just emits a signal. Descartar asks first, marks the row through held::Discard,
// then reads the list again. The heading labels and the texts in Leer follow the order of these
// columns.
enum Columna { kTabla, kClave, kNegocio, kMotivo, kDesde, kEnvios, kDetras, kColumnas };

}  // namespace

FrmRet::FrmRet(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrmRet"));
  setWindowTitle(QStringLiteral("Filas retenidas"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The window deletes itself on closing, so it must be created with new.
  setAttribute(Qt::WA_DeleteOnClose);
  mVyk6::RegistrarVentana(this);

  LabRet = new QLabel(this);
  LabRet->setObjectName(QStringLiteral("LabRet"));
  lista::PrepararTitulo(LabRet);

  DgRet = new QTableWidget(0, kColumnas, this);
  DgRet->setObjectName(QStringLiteral("DgRet"));
  DgRet->setHorizontalHeaderLabels({QStringLiteral("Tabla"), QStringLiteral("Clave"),
                                    QStringLiteral("Clave de negocio"), QStringLiteral("Motivo"),
                                    QStringLiteral("Retenida desde"), QStringLiteral("Envíos"),
                                    QStringLiteral("Detrás de")});
  lista::PrepararGrid(DgRet);
  DgRet->setMinimumSize(900, 260);

  CmdEnviar = new QPushButton(QStringLiteral("&Enviar de nuevo"), this);
  CmdEnviar->setObjectName(QStringLiteral("CmdEnviar"));
  CmdEnviar->setIcon(icons::Enviar());
  CmdEnviar->setToolTip(
      QStringLiteral("Envía ahora, como \"Enviar\" de la ventana principal: las filas ya "
                     "corregidas salen al archivo plano"));
  CmdDescartar = new QPushButton(QStringLiteral("&Descartar..."), this);
  CmdDescartar->setObjectName(QStringLiteral("CmdDescartar"));
  CmdDescartar->setToolTip(
      QStringLiteral("Marca la fila elegida como procesada sin escribir su registro"));
  CmdActualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
  CmdActualizar->setObjectName(QStringLiteral("CmdActualizar"));
  CmdActualizar->setIcon(icons::Listar());
  CmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  CmdCerrar->setObjectName(QStringLiteral("CmdCerrar"));
  CmdCerrar->setIcon(icons::Salir());

  auto* botones = new QHBoxLayout;
  botones->addWidget(CmdEnviar);
  botones->addWidget(CmdDescartar);
  // The stretch separates the two buttons that act on the rows, at the left, from refresh and
  // close, at the right.
  botones->addStretch(1);
  botones->addWidget(CmdActualizar);
  botones->addWidget(CmdCerrar);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->addWidget(LabRet);
  layout->addWidget(DgRet, 1);
  layout->addSpacing(8);
  layout->addLayout(botones);

  mVyk6::AspectoVentana(this);
  connect(CmdEnviar, &QPushButton::clicked, this, &FrmRet::EnviarDeNuevo);
  connect(CmdDescartar, &QPushButton::clicked, this, &FrmRet::Descartar);
  connect(CmdActualizar, &QPushButton::clicked, this, &FrmRet::Actualizar);
  connect(CmdCerrar, &QPushButton::clicked, this, &QWidget::close);
  // Esc clicks the button instead of closing the window itself, so both take the same path.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, CmdCerrar, &QPushButton::click);
}

FrmRet::~FrmRet() = default;

// While a pass runs the request is dropped, not queued.
void FrmRet::Actualizar() {
  // A pass's own rows change under it: the pass reads the list at its end.
  if (!mVyk6::Envio().Running()) Leer();
}

void FrmRet::Leer() {
  // Without an engine there is nothing to read from, and the grid and filas_ stay as they are.
  if (!mVyk6::oMotor) return;
  // The selection is remembered by table and key, not by row number, since rows can move between
  // two reads. This must happen before HeldRows refills filas_. The check against the size covers
  // a current row of -1 and an empty list.
  QString tabla, clave;
  if (const int actual = DgRet->currentRow(); actual >= 0 && actual < filas_.size()) {
    tabla = filas_.at(actual).table;
    clave = filas_.at(actual).rowKey;
  }
  mVyk6::CursorEspera(true);
  QString error;
  const bool ok = vyk6::health::HeldRows(*mVyk6::oMotor, &filas_, &error);
  DgRet->setRowCount(0);
  if (!ok) {
    // The list is emptied along with the grid, so the two still match and Descartar's range check
    // turns a call away.
    filas_.clear();
    lista::MostrarTitulo(LabRet, QStringLiteral("No se pueden leer las filas retenidas: ") + error,
                         true);
    CmdDescartar->setEnabled(false);
    mVyk6::CursorEspera(false);
    return;
  }
  DgRet->setRowCount(static_cast<int>(filas_.size()));
  for (int row = 0; row < filas_.size(); ++row) {
    const vyk6::held::HeldRow& f = filas_.at(row);
    // The texts follow the order of Columna, because the column number is the index into this
    // list.
    const QStringList textos = {f.table,
                                f.rowKey,
                                f.businessKey,
                                f.reason,
                                lista::Hora(f.firstHeld),
                                QString::number(f.passes),
                                f.behind};
    for (int col = 0; col < kColumnas; ++col) {
      // The flag is true for the key and the number of passes, and false for the other columns.
      QTableWidgetItem* item = lista::Celda(textos.at(col), col == kClave || col == kEnvios);
      // The reason column is cut at 360 pixels below; the tooltip still gives the full text.
      if (col == kMotivo) item->setToolTip(f.reason);
      DgRet->setItem(row, col, item);
    }
  }
  DgRet->resizeColumnsToContents();
  // Comes after the resize to contents, which sets the width this line limits: a reason 500 wide
  // is cut to 360, one of 200 keeps its 200.
  if (DgRet->columnWidth(kMotivo) > 360) DgRet->setColumnWidth(kMotivo, 360);
  lista::MostrarTitulo(LabRet,
                       filas_.isEmpty()
                           ? QStringLiteral("No hay filas retenidas.")
                           : display::Cantidad(filas_.size(), QStringLiteral("fila retenida"),
                                               QStringLiteral("filas retenidas")),
                       false);
  // Row 0 is the fallback when the remembered row is no longer listed or none was selected. If the
  // third of five rows has just been discarded, the selection goes to the first.
  int elegida = 0;
  for (int row = 0; row < filas_.size(); ++row)
    if (filas_.at(row).table == tabla && filas_.at(row).rowKey == clave) elegida = row;
  if (!filas_.isEmpty()) DgRet->setCurrentCell(elegida, 0);
  // Turns the button on again after an earlier failed or empty read, provided there is a row to
  // discard.
  CmdDescartar->setEnabled(!filas_.isEmpty());
  mVyk6::CursorEspera(false);
}

void FrmRet::EnviarDeNuevo() {
  // The main window reads the list again when its pass has returned.
  emit EnviarPedido();
}

void FrmRet::Reactivar() {
  // Without a window manager nobody gives the keys back when a box closes:
  // they would go nowhere, and the operator's next Alt+D or Esc be lost.
  if (isVisible()) activateWindow();
}

void FrmRet::Descartar() {
  const int actual = DgRet->currentRow();
  // The range check is made against filas_, since that list is indexed below; currentRow is -1
  // when nothing is selected.
  if (!mVyk6::oMotor || actual < 0 || actual >= filas_.size()) return;
  vyk6::MsgBox& box = *vyk6::DefaultPlatform().box;
  const QString titulo = QStringLiteral("Descartar fila retenida");
  // Unlike the report window's close, a discard asked for during a pass is refused, not held for
  // later: the operator has to ask again.
  if (mVyk6::Envio().Running()) {
    box.Show(QStringLiteral("Hay un envío en curso: descarte la fila cuando termine."), titulo,
             vyk6::BoxStyle::ExclamationOk());
    Reactivar();
    return;
  }
  // A copy, not a reference: Leer refills filas_, and the row discarded must be the very one named
  // in the box.
  const vyk6::held::HeldRow fila = filas_.at(actual);
  // Declared outside the block so that the result outlives the PassGate guard, which ends with the
  // block.
  vyk6::Status s;
  {
    // No automatic pass starts while the operator reads the box.
    const PassGate::Configuring configuring(mVyk6::Envio());
    // The business key is optional: "A7" is shown as " (A7)", while an empty key adds nothing, not
    // even empty parentheses.
    const QString negocio =
        fila.businessKey.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(fila.businessKey);
    // The four texts go into one arg call, which fills the placeholders in a single pass. With
    // chained calls, a "%4" inside a key would be taken for a placeholder.
    const vyk6::BoxAnswer respuesta = box.Show(
        QStringLiteral("¿Descartar la fila retenida %1 %2%3?\r\n\r\nMotivo: %4\r\n\r\n"
                       "La fila se marcará como procesada y su registro no se escribirá en el "
                       "archivo plano.")
            .arg(fila.table, fila.rowKey, negocio, fila.reason),
        titulo, {vyk6::BoxIcon::Question, vyk6::BoxButtons::YesNo, 2});
    Reactivar();
    // Any answer but Yes leaves the row held. Returning also ends the guard, so automatic passes
    // may start again.
    if (respuesta != vyk6::BoxAnswer::Yes) return;
    mVyk6::CursorEspera(true);
    // Set before the discard, so that the name is already in place when Discard runs.
    vyk6::history::SetCaller(QStringLiteral("sVyk6 (manual)"));
    s = vyk6::held::Discard(*mVyk6::oMotor, fila.table, fila.rowKey);
    // The destination connection is closed whether or not the discard succeeded; s keeps the
    // outcome for the check below.
    mVyk6::oMotor->FinCnxDestino();
    mVyk6::CursorEspera(false);
  }
  if (!s.ok())
    box.Show(QStringLiteral("No se pudo descartar la fila %1 %2: %3")
                 .arg(fila.table, fila.rowKey, s.error().description),
             titulo, vyk6::BoxStyle::ExclamationOk());
  Reactivar();
  // The list is read again after a failure too, so the grid shows the rows as they stand now.
  Leer();
  emit Descartada();
}
