// The history window.
#include "FrmHis.h"

#include <algorithm>

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "DisplayFormats.h"
#include "Icons.h"
#include "ListGrid.h"
#include "Vyk6Lib/History.h"
#include "mVyk6.h"

namespace {

// Lists the runs of a history folder in a grid and shows a chosen one as text in a detail dialog.
// Cargar stores the folder, has Actualizar fill the grid through history::List, then measures the
// filled cells to set anchoInicial_, which sizeHint feeds into the window's opening size. A double
// click, or Enter caught by eventFilter, passes a row to AbrirEnvio, which takes the run's id from
// that row's kEnvio cell, reads the run again with history::Find and lays it out with TextoEnvio.
// The heading labels and the texts built in Actualizar follow the order of these columns, so a new
// column must go into the three places alike.
enum Columna {
  kEnvio,
  kInicio,
  kTipo,
  kPrograma,
  kCriterio,
  kSeleccionados,
  kEscritos,
  kFallidos,
  kRetenidas,
  kAvisos,
  kResultado,
  kColumnas
};

// A word with no translation here comes back as it is stored, so an unfamiliar kind still shows in
// the grid and in the detail text.
QString Tipo(const QString& kind) {
  if (kind == u"pass") return QStringLiteral("Envío");
  if (kind == u"direct") return QStringLiteral("Directo");
  if (kind == u"export") return QStringLiteral("Exportación");
  if (kind == u"discard") return QStringLiteral("Descarte");
  return kind;
}

// Serves two inputs: a run's ShownOutcome and the result word of one table in TextoEnvio. An
// unlisted word, or an empty one, is returned unchanged.
QString Resultado(const QString& outcome) {
  if (outcome == u"ok") return QStringLiteral("Correcto");
  if (outcome == u"failed") return QStringLiteral("Fallido");
  if (outcome == u"stopped") return QStringLiteral("Detenido");
  if (outcome == u"busy") return QStringLiteral("Ocupado");
  if (outcome == u"refused") return QStringLiteral("Rechazado");
  if (outcome == u"running") return QStringLiteral("En curso");
  if (outcome == u"killed") return QStringLiteral("Interrumpido");
  return outcome;
}

// The rows a run held back (a pass) or skipped (an export or direct run).
qint64 Retenidas(const vyk6::history::Run& run) {
  qint64 held = 0;
  // Adds up over the run's tables: held counts of 3 and 2 give 5, and a run without tables gives
  // 0.
  for (const vyk6::history::TableLine& t : run.tables) held += t.held;
  return held;
}

// The tables whose run failed, "Customer, Carrier".
QString TablasFallidas(const vyk6::history::Run& run) {
  QStringList tablas;
  for (const vyk6::history::TableLine& t : run.tables)
    if (t.result == u"failed") tablas << t.table;
  // With no failed table the list is empty and so is the joined text; Actualizar tests for that to
  // leave out the parentheses.
  return tablas.join(QStringLiteral(", "));
}

}  // namespace

FrmHis::FrmHis(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrmHis"));
  setWindowTitle(QStringLiteral("Historial de envíos"));
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // Closing deletes the object, so it must be created with new, and a pointer kept elsewhere
  // dangles afterwards unless it is a QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  mVyk6::RegistrarVentana(this);

  LabHis = new QLabel(this);
  LabHis->setObjectName(QStringLiteral("LabHis"));
  lista::PrepararTitulo(LabHis);

  DgHis = new QTableWidget(0, kColumnas, this);
  DgHis->setObjectName(QStringLiteral("DgHis"));
  DgHis->setHorizontalHeaderLabels(
      {QStringLiteral("Envío"), QStringLiteral("Inicio"), QStringLiteral("Tipo"),
       QStringLiteral("Programa"), QStringLiteral("Criterio"), QStringLiteral("Seleccionados"),
       QStringLiteral("Escritos"), QStringLiteral("Fallidos"), QStringLiteral("Retenidas"),
       QStringLiteral("Avisos"), QStringLiteral("Resultado")});
  lista::PrepararGrid(DgHis);
  DgHis->setMinimumSize(900, 320);
  // Key presses go to the grid while it has the focus; the filter lets the window see Enter before
  // the grid handles it.
  DgHis->installEventFilter(this);

  CmdActualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
  CmdActualizar->setObjectName(QStringLiteral("CmdActualizar"));
  CmdActualizar->setIcon(icons::Listar());
  CmdCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
  CmdCerrar->setObjectName(QStringLiteral("CmdCerrar"));
  CmdCerrar->setIcon(icons::Salir());

  auto* botones = new QHBoxLayout;
  // The stretch of 1 gives the hint the spare width, which keeps the two buttons at the right
  // edge.
  botones->addWidget(
      new QLabel(QStringLiteral("Enter o doble clic sobre un envío lo muestra completo."), this),
      1);
  botones->addWidget(CmdActualizar);
  botones->addWidget(CmdCerrar);
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->addWidget(LabHis);
  layout->addWidget(DgHis, 1);
  layout->addSpacing(8);
  layout->addLayout(botones);

  mVyk6::AspectoVentana(this);
  connect(CmdActualizar, &QPushButton::clicked, this, &FrmHis::Actualizar);
  connect(CmdCerrar, &QPushButton::clicked, this, &QWidget::close);
  // The lambda drops the column, so a double click on whichever cell of a row opens that run.
  connect(DgHis, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { AbrirEnvio(row); });
  // Esc goes through the button's click, so key and button share one way of closing.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(esc, &QShortcut::activated, CmdCerrar, &QPushButton::click);
}

FrmHis::~FrmHis() = default;

// The order matters: the folder must be set before Actualizar reads it, and the grid filled before
// its texts are measured.
void FrmHis::Cargar(const QString& carpeta) {
  carpeta_ = carpeta;
  Actualizar();
  // The window opens as wide as its columns need, within the screen. Their
  // widths are taken from the texts themselves: before the window shows,
  // the grid has no rows in view to measure.
  const QFontMetrics celda = DgHis->fontMetrics();
  // Headings may be drawn in another font than the cells, so they get their own metrics.
  const QFontMetrics cabecera = DgHis->horizontalHeader()->fontMetrics();
  // Room added to a text for both side margins plus 8 spare pixels: a style margin of 3 gives 2 *
  // 3 + 8 = 14.
  const int margen =
      2 * DgHis->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, DgHis) + 8;
  // The sum starts with the grid's two frame edges and the vertical scroll bar, so the bar does
  // not take width from the columns when it appears.
  int columnas = 2 * DgHis->frameWidth() + DgHis->verticalScrollBar()->sizeHint().width();
  // A column counts as wide as the widest of its heading and its cells. With a margin of 14, a
  // heading of 60 and a longest cell of 85 give 99.
  for (int col = 0; col < kColumnas; ++col) {
    int ancho = 0;
    if (const QTableWidgetItem* h = DgHis->horizontalHeaderItem(col))
      ancho = cabecera.horizontalAdvance(h->text()) + margen;
    for (int row = 0; row < DgHis->rowCount(); ++row)
      if (const QTableWidgetItem* item = DgHis->item(row, col))
        ancho = std::max(ancho, celda.horizontalAdvance(item->text()) + margen);
    // The limit of 260 must match the one Actualizar sets on this column; otherwise the window
    // opens too wide or too narrow for its grid. A criterion 400 wide adds 260 here.
    columnas += col == kCriterio ? std::min(ancho, 260) : ancho;
  }
  const QMargins m = layout()->contentsMargins();
  anchoInicial_ = columnas + m.left() + m.right();
  // Without a screen the width stays as measured and the grid keeps its least width.
  if (const QScreen* pantalla = screen()) {
    // A screen narrower than the grid's usual least width gets a narrower
    // grid, which scrolls.
    const int disponible = pantalla->availableGeometry().width();
    // The layout margins come off because this limits the grid, not the window. On a screen 800
    // wide with margins of 9 on both sides, the least width drops from 900 to 782 and the window's
    // own width is held to 800.
    DgHis->setMinimumWidth(std::min(DgHis->minimumWidth(), disponible - m.left() - m.right()));
    anchoInicial_ = std::min(anchoInicial_, disponible);
  }
  // Must come after anchoInicial_ has its final value, since the sizeHint below reads it.
  resize(sizeHint());
}

// Before Cargar has run anchoInicial_ is 0, so the layout's own width wins. The height comes from
// the layout in either case.
QSize FrmHis::sizeHint() const {
  const QSize base = QWidget::sizeHint();
  return {std::max(base.width(), anchoInicial_), base.height()};
}

// Both ways out must turn the wait cursor off again, the early return after a failed read
// included.
void FrmHis::Actualizar() {
  mVyk6::CursorEspera(true);
  QList<vyk6::history::Run> runs;
  QString error;
  const bool ok = vyk6::history::List(carpeta_, {}, &runs, &error);
  // Dropping the rows deletes their items, so after a failed read no old runs remain under the
  // error title.
  DgHis->setRowCount(0);
  if (!ok) {
    lista::MostrarTitulo(LabHis, QStringLiteral("No se puede leer el historial: ") + error, true);
    mVyk6::CursorEspera(false);
    return;
  }
  int fallidos = 0;
  // The rows must exist before setItem can place cells in them.
  DgHis->setRowCount(static_cast<int>(runs.size()));
  for (int row = 0; row < runs.size(); ++row) {
    const vyk6::history::Run& r = runs.at(row);
    const bool fallo = r.IsFailure();
    if (fallo) ++fallidos;
    // The failed tables follow the outcome in parentheses, as in "Fallido (Customer, Carrier)".
    QString resultado = Resultado(r.ShownOutcome());
    if (const QString tablas = TablasFallidas(r); !tablas.isEmpty())
      resultado += QStringLiteral(" (") + tablas + u')';
    // One text for each column, in the order of Columna, because the loop below uses the column
    // number as the index into this list.
    const QStringList textos = {QString::number(r.id),
                                lista::Hora(r.started),
                                Tipo(r.kind),
                                r.program,
                                r.criterion,
                                display::Miles(r.Selected()),
                                display::Miles(r.Written()),
                                display::Miles(r.Failed()),
                                display::Miles(Retenidas(r)),
                                QString::number(r.boxCount),
                                resultado};
    for (int col = 0; col < kColumnas; ++col) {
      // The flag is true for the columns that hold numbers: the run number and those from
      // kSeleccionados to kAvisos.
      QTableWidgetItem* item =
          lista::Celda(textos.at(col), col == kEnvio || (col >= kSeleccionados && col <= kAvisos));
      if (fallo) item->setForeground(QColor(192, 0, 0));
      // The id travels with the cell as a number, so AbrirEnvio depends neither on the displayed
      // text nor on the row's position.
      if (col == kEnvio) item->setData(Qt::UserRole, r.id);
      // The grid takes ownership of the item and deletes it when the row goes.
      DgHis->setItem(row, col, item);
    }
  }
  // Every column as wide as its heading and its texts (a long criterion
  // is cut); the last one also takes what is left of the width.
  DgHis->resizeColumnsToContents();
  // Has to follow the resize to contents, which would otherwise undo the limit. Cargar counts the
  // same 260.
  if (DgHis->columnWidth(kCriterio) > 260) DgHis->setColumnWidth(kCriterio, 260);
  QString titulo =
      runs.isEmpty()
          ? QStringLiteral("El historial no tiene envíos todavía.")
          : display::Cantidad(runs.size(), QStringLiteral("envío"), QStringLiteral("envíos")) +
                QStringLiteral(", ") +
                display::Cantidad(fallidos, QStringLiteral("fallido"), QStringLiteral("fallidos"));
  QDateTime ocioso;
  // The idle pass is an extra: if it cannot be read or its time is not valid, the title simply
  // goes without it, and no error is shown.
  if (vyk6::history::LastIdlePass(carpeta_, &ocioso, nullptr) && ocioso.isValid())
    titulo += QStringLiteral("  -  último envío sin registros: ") + lista::Hora(ocioso);
  lista::MostrarTitulo(LabHis, titulo, false);
  // Gives Enter a run to open at once. It also means that a refresh moves the selection back to
  // the first row.
  if (!runs.isEmpty()) DgHis->setCurrentCell(0, 0);
  mVyk6::CursorEspera(false);
}

// Depends on the run alone, not on the window, so it can be called without one. Lines are gathered
// in a list and joined at the end, which leaves no trailing line break.
QString FrmHis::TextoEnvio(const vyk6::history::Run& r) {
  QStringList l;
  l << QStringLiteral("Envío %1: %2, %3").arg(r.id).arg(Tipo(r.kind), Resultado(r.ShownOutcome()));
  l << QStringLiteral("  Inicio:        %1").arg(lista::Hora(r.started));
  l << QStringLiteral("  Fin:           %1")
           .arg(r.ended.isValid() ? lista::Hora(r.ended) : QStringLiteral("(sin terminar)"));
  l << QStringLiteral("  Programa:      %1 en %2, proceso %3").arg(r.program, r.host).arg(r.pid);
  l << QStringLiteral("  Criterio:      %1").arg(r.criterion);
  // A negative size stands for a file that did not exist; 0 is a real size and goes to Cantidad
  // like other counts.
  auto tamano = [](qint64 n) {
    return n < 0 ? QStringLiteral("no existía")
                 : display::Cantidad(n, QStringLiteral("byte"), QStringLiteral("bytes"));
  };
  l << QStringLiteral("  Archivo plano: %1 (antes: %2, después: %3)")
           .arg(r.flatFile, tamano(r.sizeBefore), tamano(r.sizeAfter));
  if (!r.message.isEmpty()) l << QStringLiteral("  Mensaje:       %1").arg(r.message);
  if (!r.tables.isEmpty()) {
    l << QString();
    // A width of -10 pads on the right and the positive widths pad on the left. The rows below use
    // the same numbers and must change together with these. "Customer" gets two blanks; a name
    // longer than 10 is not cut but pushes its row to the right.
    l << QStringLiteral("  %1 %2 %3 %4 %5  %6")
             .arg(QStringLiteral("Tabla"), -10)
             .arg(QStringLiteral("Seleccionados"), 13)
             .arg(QStringLiteral("Escritos"), 10)
             .arg(QStringLiteral("Fallidos"), 9)
             .arg(QStringLiteral("Retenidas"), 10)
             .arg(QStringLiteral("Resultado"));
    for (const vyk6::history::TableLine& t : r.tables)
      l << QStringLiteral("  %1 %2 %3 %4 %5  %6")
               .arg(t.table, -10)
               .arg(display::Miles(t.selected), 13)
               .arg(display::Miles(t.written), 10)
               .arg(display::Miles(t.failed), 9)
               .arg(display::Miles(t.held), 10)
               .arg(Resultado(t.result));
  }
  if (r.boxes.isEmpty()) {
    l << QString() << QStringLiteral("Sin avisos.");
  }
  // Notices are numbered from 1 in the text, hence the i + 1.
  for (int i = 0; i < r.boxes.size(); ++i) {
    const vyk6::history::BoxLine& b = r.boxes.at(i);
    l << QString();
    l << QStringLiteral("Aviso %1, %2, \"%3\", respuesta: %4")
             .arg(i + 1)
             .arg(lista::Hora(b.at), b.title, b.answer);
    // Splitting at the line feed and dropping carriage returns handles both kinds of line ending:
    // "a\r\nb" becomes two lines, both indented by two blanks.
    for (const QString& line : b.text.split(u'\n'))
      l << QStringLiteral("  ") + QString(line).remove(u'\r');
  }
  return l.join(u'\n');
}

// A row without an item in the first column is ignored. The run is read afresh rather than kept
// from the listing, so the text shows what the history holds now; if that read fails, the dialog
// opens with the error as its text.
void FrmHis::AbrirEnvio(int row) {
  const QTableWidgetItem* item = DgHis->item(row, kEnvio);
  if (!item) return;
  const qint64 id = item->data(Qt::UserRole).toLongLong();
  vyk6::history::Run run;
  QString error;
  const QString texto = vyk6::history::Find(carpeta_, id, &run, &error)
                            ? TextoEnvio(run)
                            : QStringLiteral("No se puede leer el envío %1: %2").arg(id).arg(error);
  // Keeps one detail window at a time. detalle_ is a QPointer, so it is null once an earlier
  // dialog has been deleted.
  if (detalle_) detalle_->close();
  auto* dialog = new QDialog(this);
  dialog->setObjectName(QStringLiteral("FrmHisEnvio"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(QStringLiteral("Envío %1").arg(id));
  auto* text = new QPlainTextEdit(dialog);
  text->setObjectName(QStringLiteral("TxtEnvio"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  // TextoEnvio aligns its columns with blanks, which line up only in a fixed-pitch font; the style
  // hint asks for a substitute of that kind where the named font is missing.
  QFont fija(QStringLiteral("Courier New"));
  fija.setStyleHint(QFont::Monospace);
  fija.setPointSizeF(9);
  text->setFont(fija);
  text->setPlainText(texto);
  text->setMinimumSize(640, 360);
  auto* cerrar = new QPushButton(QStringLiteral("&Cerrar"), dialog);
  cerrar->setObjectName(QStringLiteral("CmdActualizar"));
  cerrar->setIcon(icons::Salir());
  connect(cerrar, &QPushButton::clicked, dialog, &QDialog::close);
  auto* abajo = new QHBoxLayout;
  abajo->addStretch(1);
  abajo->addWidget(cerrar);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text, 1);
  layout->addLayout(abajo);
  mVyk6::AspectoVentana(dialog);
  // Set again after AspectoVentana, so that the fixed pitch holds whatever look that call gave the
  // dialog.
  text->setFont(fija);
  detalle_ = dialog;
  // show returns at once, so the history window stays usable beside the detail.
  dialog->show();
  cerrar->setFocus();
}

bool FrmHis::eventFilter(QObject* watched, QEvent* event) {
  if (watched == DgHis && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Qt reports the main Enter key and the keypad one as different keys. In an empty grid
    // currentRow is -1, and the key then goes on to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DgHis->currentRow() >= 0) {
      AbrirEnvio(DgHis->currentRow());
      // Returning true ends the key press here; the grid does not receive it.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
