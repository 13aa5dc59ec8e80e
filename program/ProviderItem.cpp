// Provider list items.
#include "ProviderItem.h"

#include <cmath>

#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/Regional.h"

namespace provider {

QString ConCeros(const QString& text, int width) {
  const auto value = vyk6::regional::TextToReal(text);
  // Below 1e15 a double holds whole numbers exactly and llround cannot overflow; larger numbers
  // come back unpadded, as typed.
  if (!value || !std::isfinite(*value) || std::fabs(*value) >= 1e15) return text;
  const qint64 whole = std::llround(*value);
  // Only the digits are padded and the sign goes in front, so "-5" with width 2 gives "-05". A
  // longer number is never cut: "123" stays "123".
  const QString digits = QString::number(std::llabs(whole)).rightJustified(width, u'0');
  return whole < 0 ? QStringLiteral("-") + digits : digits;
}

QString DeFila(const QVariant& codCia, const QVariant& idProvee, const QVariant& tipoOrden,
               const QVariant& estOrden) {
  QString item = ConCeros(codCia.toString(), 2) + u'=';
  item += idProvee.isNull() ? QStringLiteral("0000000000") : ConCeros(idProvee.toString(), 10);
  item += u';';
  item += tipoOrden.isNull() ? QStringLiteral("O;") : tipoOrden.toString() + u';';
  item += estOrden.isNull() ? QStringLiteral("0") : estOrden.toString();
  return item;
}

QString Nuevo(const QString& codigo, const QString& proveedor, const QString& tipo, bool cerrar) {
  // The code is not padded here, and Leer cuts by position, so it must already have two
  // characters.
  return codigo + u'=' + ConCeros(proveedor, 10) + u';' + tipo +
         (cerrar ? QStringLiteral(";1") : QStringLiteral(";0"));
}

QVariant Terminal(const QString& codigo) {
  const QString code = vyk6::regional::Trim(codigo);
  bool isNumber = false;
  // The whole code must be a number: "007" gives 7, while "7A" stays text.
  const qlonglong number = code.toLongLong(&isNumber);
  return isNumber ? QVariant(number) : QVariant(code);
}

Fila Leer(const QString& item) {
  Fila f;
  // Offsets count from 0, one less than the positions: "01=0000001234;O;1" gives "01", "1234", "O"
  // and 1.
  f.codCia = item.left(2);
  f.idProvee = QString::number(vyk6::NumericValue(item.mid(3, 10)));
  f.tipoOrden = item.mid(14, 1);
  f.estOrden = vyk6::NumericValue(item.mid(16, 1)) != 0 ? 1 : 0;
  return f;
}

}  // namespace provider
