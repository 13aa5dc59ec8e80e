// The message box of the desktop programs: a modal QMessageBox with the
// icon, the Spanish button captions and the default button a box style asks
// for, answering with the button the person chose. Not in the library,
// which stays free of widgets: the programs link it from the
// vyk6_platform_widgets library (platform/widgets/).
#pragma once

#include <QList>
#include <QPair>

#include "Vyk6Lib/MsgBox.h"

QT_BEGIN_NAMESPACE
class QAbstractButton;
class QMessageBox;
QT_END_NAMESPACE

namespace vyk6 {

class QtMsgBox : public MsgBox {
 public:
  // Shows the box over the active window and waits. Closing the box (the
  // close button or Esc) answers Cancel when the box has it, otherwise the
  // only button of an OK box, or No of a Yes/No box.
  BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) override;

  // The buttons of a prepared box, in button order, with their answers.
  using Buttons = QList<QPair<QAbstractButton*, BoxAnswer>>;
  // Sets up `box` for `style`: text (CR LF shown as line ends), title, icon
  // (Critical, Question, Exclamation as a warning, Information), one button
  // per answer of the style's set with its caption ("Reintentar", "Cancelar",
  // "Sí", ...), the default button (the style's position, the first when out
  // of range) and the button closing stands for.
  static Buttons Prepare(QMessageBox& box, const QString& text, const QString& title,
                         const BoxStyle& style);
  // The answer of a box that ended with `clicked` (null when it was closed
  // without a button).
  static BoxAnswer AnswerOf(const Buttons& buttons, const QAbstractButton* clicked);
};

}  // namespace vyk6
