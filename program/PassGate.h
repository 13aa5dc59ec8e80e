// The gate of the program's passes. The engine lets window events through
// once per row, so while a pass runs the operator (or the timer) can still
// ask for things that must not happen in the middle of a pass: quitting,
// opening or saving the options (which re-read or change the engine's
// settings), closing the report window (which closes the destination
// connection). Such a request is held here and carried out, oldest first,
// as soon as the pass has ended; the windows show what is waiting in their
// status lines.
#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QString>

class PassGate : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // True from Begin to End.
  bool Running() const { return running_; }

  // A pass starts (Started is emitted). REQUIRES: !Running().
  void Begin();
  // The pass has ended: the held requests are carried out in the order they
  // came. One that ends the program drops the ones after it.
  void End();

  // When no pass runs, runs `action` at once and returns true. Otherwise
  // holds it, shows `notice` in the status lines and returns false; a second
  // request with the same `key` while the first is held is dropped.
  bool RunOrHold(const QString& key, const QString& notice, std::function<void()> action);

  // The notices of the held requests, one after another; empty when none.
  QString Notice() const;

  // The other way round: while the options dialog re-reads or writes the
  // engine's settings (its boxes let the timer tick), no pass may start.
  // A Configuring object marks that time; passes ask Configuring().
  class Configuring {
   public:
    explicit Configuring(PassGate& gate) : gate_(gate) { ++gate_.configuring_; }
    ~Configuring() { --gate_.configuring_; }
    Configuring(const Configuring&) = delete;
    Configuring& operator=(const Configuring&) = delete;

   private:
    PassGate& gate_;
  };
  bool IsConfiguring() const { return configuring_ > 0; }

 signals:
  // The status lines' text changed (empty: nothing is waiting).
  void NoticeChanged(const QString& text);
  // A pass has begun.
  void Started();

 private:
  struct Held {
    QString key;
    QString notice;
    std::function<void()> action;
  };
  bool running_ = false;
  int configuring_ = 0;
  QList<Held> held_;
};
