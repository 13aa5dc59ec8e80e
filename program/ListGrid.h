// What the lists of the history and of the rows held back share: the title
// bar over the list, the read-only grid of rows, its cells and its times.
#pragma once

#include <QDateTime>
#include <QString>

QT_BEGIN_NAMESPACE
class QLabel;
class QTableWidget;
class QTableWidgetItem;
QT_END_NAMESPACE

namespace lista {

// A time as the lists show it, "dd/MM/yyyy HH:mm:ss"; an invalid time is
// the empty text.
QString Hora(const QDateTime& t);

// A read-only cell, aligned right when `derecha`.
QTableWidgetItem* Celda(const QString& text, bool derecha = false);

// The title bar over a list: plain text, centred, on a raised panel, cut at
// the window's edge rather than widening it.
void PrepararTitulo(QLabel* titulo);
// Shows `text` in the title bar: dark blue, or red with the whole text in
// its tooltip when it says why the list cannot be read (`error`).
void MostrarTitulo(QLabel* titulo, const QString& text, bool error);

// The grid of a list: whole rows chosen one at a time, never edited or
// wrapped, rows of the font's height, no row headers, the last column
// taking what is left of the width.
void PrepararGrid(QTableWidget* grid);

}  // namespace lista
