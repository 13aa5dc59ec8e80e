// The Qt message box: icon, Spanish captions in order, default button and
// what closing the box answers, and a real box answered by a click.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "Vyk6Lib/QtMsgBox.h"

namespace vyk6 {
namespace {

// Checks the Qt message box in two ways. Prepare fills a QMessageBox that is never shown, and its
// icon, captions, default button and closing answer are compared for a table of style codes. Show
// then runs a real modal box, answered from a timer. AnswerOf links the two sides: it turns a
// button, or null for a closed box, into the answer.
TEST(QtMsgBox, PreparesTheBoxOfAStyle) {
  struct Case {
    int code;
    QMessageBox::Icon icon;
    QStringList captions;
    QString defaultCaption;
    BoxAnswer closing;
  };
  // A code is the sum of icon, button set and default position. In 48 + 3 + 256 the 256 moves the
  // default to the second button, "No", and 512 moves it to the third. 64 + 1 + 512 asks for a
  // third button where only two exist, so the first, "Aceptar", is the default.
  const QList<Case> cases = {
      {16 + 5, QMessageBox::Critical, {"Reintentar", "Cancelar"}, "Reintentar", BoxAnswer::Cancel},
      {48, QMessageBox::Warning, {"Aceptar"}, "Aceptar", BoxAnswer::Ok},
      {48 + 3 + 256, QMessageBox::Warning, {"Sí", "No", "Cancelar"}, "No", BoxAnswer::Cancel},
      {32 + 4, QMessageBox::Question, {"Sí", "No"}, "Sí", BoxAnswer::No},
      {64 + 1 + 512,
       QMessageBox::Information,
       {"Aceptar", "Cancelar"},
       "Aceptar",
       BoxAnswer::Cancel},
      {16 + 2 + 512,
       QMessageBox::Critical,
       {"Anular", "Reintentar", "Omitir"},
       "Omitir",
       BoxAnswer::Cancel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    QMessageBox box;
    const QtMsgBox::Buttons buttons =
        QtMsgBox::Prepare(box, "línea 1\r\nlínea 2", "Título", BoxStyle::FromCode(c.code));
    EXPECT_EQ(box.text(), "línea 1\nlínea 2");
    EXPECT_EQ(box.windowTitle(), "Título");
    EXPECT_EQ(box.icon(), c.icon);
    QStringList captions;
    for (const auto& [button, answer] : buttons) {
      captions << button->text();
      EXPECT_EQ(button->text(), AnswerCaption(answer));
    }
    EXPECT_EQ(captions, c.captions);
    ASSERT_NE(box.defaultButton(), nullptr);
    EXPECT_EQ(box.defaultButton()->text(), c.defaultCaption);
    // A null button means the box was closed without a click. That answers No for a Yes/No box, Ok
    // for a lone Ok, and Cancel for Abort/Retry/Ignore, although that set has no Cancel button.
    EXPECT_EQ(QtMsgBox::AnswerOf(buttons, nullptr), c.closing);
    if (box.escapeButton()) {
      EXPECT_EQ(QtMsgBox::AnswerOf(buttons, box.escapeButton()), c.closing);
    }
  }
}

TEST(QtMsgBox, AnswersWithTheButtonClicked) {
  QtMsgBox qtBox;
  // Show blocks until the box is answered, so the click is queued beforehand and fires inside the
  // box's own event loop.
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "Cancelar") b->click();
  });
  EXPECT_EQ(qtBox.Show("Texto", "Error No. 5", BoxStyle::ErrorRetryCancel()), BoxAnswer::Cancel);
  QTimer::singleShot(0, [] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    // ErrorRetryCancel has its first button, "Reintentar", as default, so this click answers
    // Retry.
    box->defaultButton()->click();
  });
  EXPECT_EQ(qtBox.Show("Texto", "Error No. 5", BoxStyle::ErrorRetryCancel()), BoxAnswer::Retry);
}

}  // namespace
}  // namespace vyk6
