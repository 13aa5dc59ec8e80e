// The items of the options dialog's provider list: one VykCias row of the
// terminal as a fixed-position text of 17 characters,
//   positions 1-2 company code, 3 "=", 4-13 provider id with leading zeros,
//   14 ";", 15 order type, 16 ";", 17 closed-order flag "1" or "0"
// e.g. "01=0000001234;O;1".
#pragma once

#include <QString>
#include <QVariant>

namespace provider {

// A number text padded with leading zeros to `width` digits (a text with a
// decimal comma is rounded first); any other text as it is.
//   ConCeros("42", 10) == "0000000042"; ConCeros("5", 2) == "05";
//   ConCeros("AB", 2) == "AB"
QString ConCeros(const QString& text, int width);

// The item of a stored row: a Null provider id gives ten zeros, a Null order
// type "O", a Null flag "0".
QString DeFila(const QVariant& codCia, const QVariant& idProvee, const QVariant& tipoOrden,
               const QVariant& estOrden);

// The item of the entry boxes: code "=" provider with leading zeros ";" type
// ";1" when the order is closed, else ";0".
QString Nuevo(const QString& codigo, const QString& proveedor, const QString& tipo, bool cerrar);

// The values an item is stored with.
// The key of the terminal's VykCias rows for the terminal option as stored:
// a number when the trimmed code reads as one, else the code's text. A code
// such as "T1" is never read as terminal 0.
//   Terminal(" 7 ") == 7; Terminal("T1") == "T1"
QVariant Terminal(const QString& codigo);

struct Fila {
  QString codCia;     // positions 1-2
  QString idProvee;   // positions 4-13 read as a number, plain decimal: "0000001234" -> "1234"
  QString tipoOrden;  // position 15
  int estOrden = 0;   // 1 when position 17 reads as a number other than 0
};
Fila Leer(const QString& item);

}  // namespace provider
