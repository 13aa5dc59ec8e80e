// Box styles and the answers of each button set.
#include "Vyk6Lib/MsgBox.h"

#include <QList>

namespace vyk6 {

// Converts message box styles between one packed number and separate fields, and gives each button
// set its answers and each answer its Spanish caption. Every function depends on its input alone,
// with a fallback for values the switches do not list.
BoxStyle BoxStyle::FromCode(int code) {
  BoxStyle s;
  // Code 292 is 4 + 32 + 256: button set 4, the question icon and default button 2. Sets above 5
  // fall back to Ok, and bits outside the three masks are dropped.
  const int buttons = code & 0x0F;
  s.buttons = buttons <= 5 ? static_cast<BoxButtons>(buttons) : BoxButtons::Ok;
  switch (code & 0x70) {
    case 16: s.icon = BoxIcon::Critical; break;
    case 32: s.icon = BoxIcon::Question; break;
    case 48: s.icon = BoxIcon::Exclamation; break;
    case 64: s.icon = BoxIcon::Information; break;
    default: s.icon = BoxIcon::None; break;
  }
  s.defaultButton = ((code & 0x300) >> 8) + 1;
  return s;
}

// defaultButton counts from 1, so button 1 adds nothing and button 2 adds 256.
int BoxStyle::Code() const {
  return static_cast<int>(buttons) + static_cast<int>(icon) + (defaultButton - 1) * 256;
}

QList<BoxAnswer> AnswersOf(BoxButtons buttons) {
  switch (buttons) {
    case BoxButtons::Ok: return {BoxAnswer::Ok};
    case BoxButtons::OkCancel: return {BoxAnswer::Ok, BoxAnswer::Cancel};
    case BoxButtons::AbortRetryIgnore:
      return {BoxAnswer::Abort, BoxAnswer::Retry, BoxAnswer::Ignore};
    case BoxButtons::YesNoCancel: return {BoxAnswer::Yes, BoxAnswer::No, BoxAnswer::Cancel};
    case BoxButtons::YesNo: return {BoxAnswer::Yes, BoxAnswer::No};
    case BoxButtons::RetryCancel: return {BoxAnswer::Retry, BoxAnswer::Cancel};
  }
  return {BoxAnswer::Ok};
}

QString AnswerCaption(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::Ok: return QStringLiteral("Aceptar");
    case BoxAnswer::Cancel: return QStringLiteral("Cancelar");
    case BoxAnswer::Abort: return QStringLiteral("Anular");
    case BoxAnswer::Retry: return QStringLiteral("Reintentar");
    case BoxAnswer::Ignore: return QStringLiteral("Omitir");
    case BoxAnswer::Yes: return QStringLiteral("Sí");
    case BoxAnswer::No: return QStringLiteral("No");
  }
  return QString();
}

}  // namespace vyk6
