// Message box for tests: answers from a queue, and a record of every box
// shown, so every failure path can be driven and checked.
#pragma once

#include <deque>

#include <QList>

#include "Vyk6Lib/MsgBox.h"

namespace vyk6 {

class ScriptedMsgBox : public MsgBox {
 public:
  struct Shown {
    QString text;
    QString title;
    BoxStyle style;
  };

  // Answers to give, in order. When the queue is empty a box is answered
  // with `fallback` if the box offers it, else with its first button.
  void Push(BoxAnswer answer) { answers_.push_back(answer); }
  void Push(std::initializer_list<BoxAnswer> answers) { answers_.insert(answers_.end(), answers); }
  void SetFallback(BoxAnswer answer) { fallback_ = answer; }

  BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) override;

  const QList<Shown>& shown() const { return shown_; }
  int count() const { return shown_.size(); }
  const Shown& last() const { return shown_.back(); }
  void Clear() {
    shown_.clear();
    answers_.clear();
  }

 private:
  std::deque<BoxAnswer> answers_;
  BoxAnswer fallback_ = BoxAnswer::Cancel;
  QList<Shown> shown_;
};

}  // namespace vyk6
