// The field kinds of the flat-file records.
#include "engine/flatfile/Fields.h"

#include "engine/format/Format.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace vyk6::flatfile {

QString Text(const QString& value, int width) { return FmtTexto(value, width); }

QString ZeroFilled(const QString& value, int width) { return FmtNumero(value, width, u'0'); }

QString NumberOrText(const QString& value, int width) {
  if (!regional::IsBlank(value) && regional::IsNumericText(value)) return ZeroFilled(value, width);
  return Text(value, width);
}

QString NumericAlone(const QString& value, int width) {
  return regional::IsNumericText(value) ? ZeroFilled(value, width) : Text(value, width);
}

QString Yymmdd(const QDateTime& value) {
  const QDate date = value.isValid() ? value.date() : QDate(1899, 12, 30);
  return date.toString(QStringLiteral("yyMMdd"));
}

QString YymmddOfText(const QString& text) {
  const auto date = regional::TextToDate(text);
  if (!date)
    throw LibraryFailure(err::kTypeMismatch, QStringLiteral("«%1» no es una fecha").arg(text));
  return Yymmdd(*date);
}

QString Hhmm(const QDateTime& value) {
  const QTime time = value.time();
  if (!time.isValid()) return QStringLiteral("0000");
  return time.toString(QStringLiteral("HHmm"));
}

QString OptionChar(const QString& setting, QChar fallback) {
  return setting.size() == 1 ? setting : QString(fallback);
}

QString OptionSwitch(const QString& setting, int width, const QString& content) {
  return regional::IsBlank(setting) ? Blanks(width) : content;
}

QString OptionZeroFilled(const QString& setting, int width) {
  return OptionSwitch(setting, width, ZeroFilled(setting, width));
}

QString Blanks(int width) { return QString(width, u' '); }

QString Zeros(int width) { return QString(width, u'0'); }

QString UnfilledTrimmed(const QString& value) { return regional::Trim(value); }

QString Amount(double value, int width) { return ZeroFilled(regional::RealToText(value), width); }

}  // namespace vyk6::flatfile
