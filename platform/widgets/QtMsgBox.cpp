// The message box over QMessageBox.
#include "Vyk6Lib/QtMsgBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace vyk6 {

namespace {

// Shows a modal message box and turns the button pressed into an answer. Show runs the sequence:
// Prepare fills the box and returns each button paired with its answer, exec waits for the user,
// and AnswerOf looks the clicked button up in those pairs. Prepare uses ClosingAnswer to choose
// the Escape button, and AnswerOf uses it when the clicked button is not among the pairs.
QMessageBox::Icon IconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Critical: return QMessageBox::Critical;
    case BoxIcon::Question: return QMessageBox::Question;
    case BoxIcon::Exclamation: return QMessageBox::Warning;
    case BoxIcon::Information: return QMessageBox::Information;
    case BoxIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole RoleOf(BoxAnswer answer) {
  switch (answer) {
    case BoxAnswer::Ok:
    case BoxAnswer::Retry:
    case BoxAnswer::Ignore: return QMessageBox::AcceptRole;
    case BoxAnswer::Yes: return QMessageBox::YesRole;
    case BoxAnswer::No: return QMessageBox::NoRole;
    case BoxAnswer::Cancel:
    case BoxAnswer::Abort: return QMessageBox::RejectRole;
  }
  return QMessageBox::AcceptRole;
}

// The answer closing the box gives: Cancel, else the OK of a one-button box,
// else No.
BoxAnswer ClosingAnswer(const QList<BoxAnswer>& answers) {
  if (answers.contains(BoxAnswer::Cancel)) return BoxAnswer::Cancel;
  if (answers.size() == 1) return answers.front();
  if (answers.contains(BoxAnswer::No)) return BoxAnswer::No;
  return BoxAnswer::Cancel;
}

}  // namespace

QtMsgBox::Buttons QtMsgBox::Prepare(QMessageBox& box, const QString& text, const QString& title,
                                    const BoxStyle& style) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  box.setText(shown);
  // Plain text keeps anything resembling markup in the message literal; Qt's default format
  // guesses and may render it as rich text.
  box.setTextFormat(Qt::PlainText);
  box.setWindowTitle(title);
  box.setIcon(IconOf(style.icon));

  const QList<BoxAnswer> answers = AnswersOf(style.buttons);
  const BoxAnswer closing = ClosingAnswer(answers);
  Buttons buttons;
  for (BoxAnswer a : answers) {
    QPushButton* b = box.addButton(AnswerCaption(a), RoleOf(a));
    buttons.append({b, a});
    if (a == closing) box.setEscapeButton(b);
  }
  // The style counts buttons from 1 in the order of the answers, not by where the platform places
  // them. With Yes and No, 2 gives index 1, so No; 0 or 3 falls back to the first button.
  const int index = style.defaultButton >= 1 && style.defaultButton <= buttons.size()
                        ? style.defaultButton - 1
                        : 0;
  box.setDefaultButton(static_cast<QPushButton*>(buttons.at(index).first));
  return buttons;
}

BoxAnswer QtMsgBox::AnswerOf(const Buttons& buttons, const QAbstractButton* clicked) {
  QList<BoxAnswer> answers;
  for (const auto& [button, answer] : buttons) {
    if (button == clicked) return answer;
    answers.append(answer);
  }
  return ClosingAnswer(answers);
}

BoxAnswer QtMsgBox::Show(const QString& text, const QString& title, const BoxStyle& style) {
  // The box owns its buttons, so the pointers in the pairs hold only while it lives.
  QMessageBox box(QApplication::activeWindow());
  const Buttons buttons = Prepare(box, text, title, style);
  box.exec();
  return AnswerOf(buttons, box.clickedButton());
}

}  // namespace vyk6
