// Modal message box: a text, a title, an icon and a set of buttons in; the
// button the person chose out. The engine and the operator program ask every
// question and report every error through this one interface.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

enum class BoxIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };

enum class BoxButtons {
  Ok = 0,
  OkCancel = 1,
  AbortRetryIgnore = 2,
  YesNoCancel = 3,
  YesNo = 4,
  RetryCancel = 5,
};

// The buttons' answer codes; closing a box counts as Cancel (or as the only
// button of an OK box).
enum class BoxAnswer { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct VYK6_EXPORT BoxStyle {
  BoxIcon icon = BoxIcon::None;
  BoxButtons buttons = BoxButtons::Ok;
  int defaultButton = 1;  // 1-based position of the default button
  // The failure is not a row's (a connection, a lock, the disk, the file):
  // the same step may succeed later. A box that answers by itself waits
  // before a Retry of such a failure; it is not part of the box's look.
  bool transient = false;

  // From the classic numeric style: buttons 0-5, plus icon 16/32/48/64,
  // plus default button 0/256/512 (first, second, third); not transient.
  static BoxStyle FromCode(int code);
  int Code() const;

  static BoxStyle ErrorRetryCancel() { return {BoxIcon::Critical, BoxButtons::RetryCancel, 1}; }
  static BoxStyle ErrorOkCancel() { return {BoxIcon::Critical, BoxButtons::OkCancel, 1}; }
  static BoxStyle CriticalOk() { return {BoxIcon::Critical, BoxButtons::Ok, 1}; }
  static BoxStyle ExclamationOk() { return {BoxIcon::Exclamation, BoxButtons::Ok, 1}; }

  // Equal when the boxes look alike: icon, buttons and default button.
  bool operator==(const BoxStyle& o) const {
    return icon == o.icon && buttons == o.buttons && defaultButton == o.defaultButton;
  }
};

// The answers a box with `buttons` can give, in button order.
VYK6_EXPORT QList<BoxAnswer> AnswersOf(BoxButtons buttons);
// The caption of a button ("Aceptar", "Cancelar", "Reintentar", ...).
VYK6_EXPORT QString AnswerCaption(BoxAnswer answer);

class VYK6_EXPORT MsgBox {
 public:
  virtual ~MsgBox() = default;
  // Shows `text` under `title` and waits for the answer. The answer is always
  // one of AnswersOf(style.buttons).
  virtual BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) = 0;
  // Tells the box that the step its last Retry/Cancel box was about has
  // succeeded on a Retry. A box that answers by itself (the console box's
  // "retry=N") starts counting afresh for the next failure; by default
  // nothing happens.
  virtual void StepSucceeded() {}
};

}  // namespace vyk6
