// Value formatting functions.
#include "engine/format/Format.h"

#include "Vyk6Lib/Regional.h"

namespace vyk6 {

using regional::Trim;

// Turns texts into fixed-width fields, SQL literals and folder paths. None of the functions
// reports an error: blank or unreadable input falls back to a fixed result such as fill
// characters, 0 or Null.
QString FmtTexto(const QString& text, int width) {
  if (text.size() >= width) return text.left(width);
  return text + QString(width - text.size(), u' ');
}

QString FmtNumero(const QString& text, int width, QChar fill) {
  if (regional::IsBlank(text)) return QString(width, fill);
  // The text is cut before it is padded so that its first characters survive: right(5) alone would
  // keep «45678» of «12345678».
  const QString joined = QString(30, fill) + text.left(width);
  return joined.right(width);
}

QString CortaTexto(const QString& text, int maximum) { return Trim(text).left(maximum); }

QString NumeroOCero(const QString& text) {
  if (regional::IsBlank(text) || !regional::IsNumericText(text)) return QStringLiteral("0");
  return text;
}

QString PuntoDecimal(const QString& text) {
  QString out = text;
  const qsizetype comma = out.indexOf(u',');
  if (comma >= 0) out[comma] = u'.';
  return out;
}

QString SqlCadena(const QString& text, int maximum) {
  // The cut comes before the apostrophes are doubled, so `maximum` counts the characters of the
  // value, not those of the literal.
  QString value = maximum <= 0 ? Trim(text) : CortaTexto(text, maximum);
  value.replace(u'\'', QStringLiteral("''"));
  value.replace(QChar(0), u' ');  // a NUL would end the statement's text
  return u'\'' + value + u'\'';
}

QString KeyValue(const QString& text) {
  QString value = Trim(text);
  value.replace(QChar(0), u' ');
  return value;
}

QString SqlFecha(const QString& text) {
  const QString t = Trim(text);
  if (t.isEmpty() || t.toUpper() == u"NULL") return QStringLiteral("Null");
  const auto date = regional::TextToDate(text);
  if (!date) return QStringLiteral("Null");
  static const QString kTimeMarks = QStringLiteral(":PApa");
  bool withTime = false;
  // The text is searched, not the parsed date, so a midnight written out as 00:00:00 keeps its
  // time part.
  for (QChar c : text)
    if (kTimeMarks.contains(c)) withTime = true;
  const QString format =
      withTime ? QStringLiteral("yyyyMMdd HH:mm:ss") : QStringLiteral("yyyyMMdd");
  return u'\'' + date->toString(format) + u'\'';
}

QChar PathSeparator() {
#if defined(_WIN32)
  return u'\\';
#else
  return u'/';
#endif
}

QString BarInvert(const QString& agPath) {
  const QString t = Trim(agPath);
  // An empty path becomes the separator alone; one already ending in either slash comes back as
  // given, untrimmed.
  if (t.isEmpty() || (!t.endsWith(u'/') && !t.endsWith(u'\\'))) return t + PathSeparator();
  return agPath;
}

}  // namespace vyk6
