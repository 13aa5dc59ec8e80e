// The lists' shared title bar and grid.
#include "ListGrid.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>

namespace lista {

QString Hora(const QDateTime& t) {
  return t.isValid() ? t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
}

QTableWidgetItem* Celda(const QString& text, bool derecha) {
  auto* item = new QTableWidgetItem(text);
  // Setting the flags outright drops Qt's default editable and drag flags, so the cell stays
  // read-only whatever the grid's edit triggers are.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  if (derecha) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The caller owns the item until a table takes it over with setItem.
  return item;
}

void PrepararTitulo(QLabel* titulo) {
  titulo->setTextFormat(Qt::PlainText);
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setFrameShape(QFrame::Panel);
  titulo->setFrameShadow(QFrame::Raised);
  titulo->setAutoFillBackground(true);
  // Ignored keeps the text's width out of the layout, so a long error cannot widen the window.
  titulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void MostrarTitulo(QLabel* titulo, const QString& text, bool error) {
  QPalette color = titulo->palette();
  // The colour and the tooltip are set on every call, so a good list after a failed one loses both
  // the red and the old error.
  color.setColor(QPalette::WindowText, error ? QColor(192, 0, 0) : QColor(0, 0, 64));
  titulo->setPalette(color);
  titulo->setText(text);
  titulo->setToolTip(error ? text : QString());
}

void PrepararGrid(QTableWidget* grid) {
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setAlternatingRowColors(true);
  grid->setWordWrap(false);
  // The height is taken from the font at this moment: a font 15 pixels high gives rows of 21, and
  // a font set later leaves them so.
  grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setHighlightSections(false);
  grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  grid->horizontalHeader()->setStretchLastSection(true);
}

}  // namespace lista
