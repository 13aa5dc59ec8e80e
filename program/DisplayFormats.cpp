// Display formats.
#include "DisplayFormats.h"

#include <cmath>

#include <QRegularExpression>

#include "Vyk6Lib/Regional.h"

namespace display {

namespace {

// Turns values into display text, and one form of date text back into a date. Formatear is the
// general entry: it matches the format name against the constants below and hands the value to
// Estandar, FechaHora or SiNo. A value that does not suit its format, or an unknown format, falls
// through to a default chosen by the value's type. Miles, Cantidad and Antiguedad stand apart from
// it and word whole numbers and time spans.
const QString& Mes(int month) {
  static const QString meses[12] = {
      QStringLiteral("ene"), QStringLiteral("feb"), QStringLiteral("mar"), QStringLiteral("abr"),
      QStringLiteral("may"), QStringLiteral("jun"), QStringLiteral("jul"), QStringLiteral("ago"),
      QStringLiteral("sep"), QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dic")};
  return meses[(month - 1) % 12];
}

const QString kEstandar = QStringLiteral("Standard");
const QString kFechaHora = QStringLiteral("dd/mmm/yyyy hh:mm:ss");
const QString kSiNo = QStringLiteral("YES/NO");

}  // namespace

QString Fecha(const QDate& date) {
  if (!date.isValid()) return QString();
  return QStringLiteral("%1/%2/%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(Mes(date.month()))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString FechaHora(const QDateTime& value) {
  if (!value.isValid()) return QString();
  return Fecha(value.date()) + u' ' + value.time().toString(QStringLiteral("hh:mm:ss"));
}

QString Estandar(double value) {
  QString text = QString::number(value, 'f', 2);
  // A small negative such as -0.001 rounds to "-0.00"; the sign is dropped here, while the text
  // still has the point that QString::number writes in any locale.
  if (text == u"-0.00") text = QStringLiteral("0.00");
  text.replace(u'.', u',');
  return text;
}

QString SiNo(bool value) { return value ? QStringLiteral("YES") : QStringLiteral("NO"); }

// Format names are compared exactly, including case. A null value gives empty text whatever the
// format.
QString Formatear(const QVariant& value, const QString& format) {
  if (value.isNull()) return QString();
  if (format == kEstandar) {
    bool ok = false;
    const double d = value.toDouble(&ok);
    if (ok && std::isfinite(d)) return Estandar(d);
  } else if (format == kFechaHora) {
    if (value.typeId() == QMetaType::QDateTime) return FechaHora(value.toDateTime());
    // A date without a time is shown at midnight.
    if (value.typeId() == QMetaType::QDate)
      return FechaHora(QDateTime(value.toDate(), QTime(0, 0)));
    if (const auto d = vyk6::regional::TextToDate(value.toString())) return FechaHora(*d);
  } else if (format == kSiNo) {
    if (value.typeId() == QMetaType::Bool) return SiNo(value.toBool());
    bool ok = false;
    // Text holding a whole number counts too: "0" gives NO and "5" gives YES, while "abc" fails to
    // convert and is returned as it is.
    const qlonglong n = value.toLongLong(&ok);
    if (ok) return SiNo(n != 0);
  }
  if (value.typeId() == QMetaType::QDateTime) return vyk6::regional::DateToText(value.toDateTime());
  if (value.typeId() == QMetaType::Double) return vyk6::regional::RealToText(value.toDouble());
  return value.toString();
}

QString Miles(qint64 value) {
  QString digits = QString::number(value < 0 ? -value : value);
  // Working from the right keeps the positions still to come valid: 1234567 gets a point at 4,
  // then at 1, giving 1.234.567. Three digits start at 0 and get none.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, u'.');
  return value < 0 ? u'-' + digits : digits;
}

QString Cantidad(qint64 value, const QString& uno, const QString& varios) {
  return Miles(value) + u' ' + (value == 1 ? uno : varios);
}

// Units are cut off, not rounded: 100000 seconds give "27 h 46 min". Days begin at 48 hours, so
// 172800 seconds give "2 d 0 h". Negative spans count as zero.
QString Antiguedad(qint64 seconds) {
  if (seconds < 0) seconds = 0;
  if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return QStringLiteral("%1 min").arg(minutes);
  const qint64 hours = minutes / 60;
  if (hours < 48)
    return QStringLiteral("%1 h %2 min").arg(hours).arg(minutes % 60, 2, 10, QLatin1Char('0'));
  return QStringLiteral("%1 d %2 h").arg(hours / 24).arg(hours % 24);
}

std::optional<QDate> FechaDeTexto(const QString& text) {
  static const QRegularExpression form(QStringLiteral(R"(^\s*(\d{1,2})-(\d{1,2})-(\d{4})\s*$)"));
  const auto m = form.match(text);
  if (!m.hasMatch()) return std::nullopt;
  // The text runs day, month, year, the reverse of QDate's arguments. The pattern checks only the
  // digits, so 31-02-2024 matches and is rejected by the validity test.
  const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
  if (!d.isValid()) return std::nullopt;
  return d;
}

}  // namespace display
