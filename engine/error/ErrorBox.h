// The engine's error convention as one small idiom. A procedure is a list of
// steps; each step runs under Retry (Retry runs it again, Cancel ends the
// procedure) or Report (the box is shown, the answer ignored):
//
//   if (!errors.Retry(kLabel, [&] { return cnn.Execute(sql); })) return false;
//
// A step fails by returning a failed Status or by throwing vyk6::Failure; any
// other exception counts as an internal error. Nothing escapes.
#pragma once

#include <exception>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "Vyk6Lib/ModVyk6.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Status.h"
#include "platform/Failure.h"

namespace vyk6 {

// Runs `step` and returns its outcome as a Status.
template <typename Step>
Status RunStep(Step&& step) {
  try {
    if constexpr (std::is_same_v<std::invoke_result_t<Step>, Status>) {
      return std::forward<Step>(step)();
    } else {
      std::forward<Step>(step)();
      return Status::Ok();
    }
  } catch (const Failure& f) {
    return Status::Error(f.info());
  } catch (const std::bad_alloc&) {
    return LibraryError(err::kOutOfMemory, QStringLiteral("memoria insuficiente"));
  } catch (const std::exception& e) {
    return LibraryError(err::kInternal, QString::fromLocal8Bit(e.what()));
  }
}

// Whether `error` is not a row's, so the same step may succeed later: a
// database's error (its source is not kLibrarySource), or one of the
// library's errors of the system (the disk, a permission, the file, a path,
// a connection not yet open, an object closed). The library's errors of
// data (a Null, a type, an overflow, an invalid call, an internal error) are
// a row's.
inline bool IsTransient(const ErrorInfo& error) {
  if (error.source != kLibrarySource) return true;
  switch (error.number) {
    case err::kDiskFull:
    case err::kPermissionDenied:
    case err::kPathFileAccess:
    case err::kPathNotFound:
    case err::kFileNotFound:
    case err::kObjectNotSet:
    case err::kObjectClosed: return true;
    default: return false;
  }
}

class ErrorBox;

// The last line of the exception contract (Vyk6Lib/Status.h): runs the
// body of a public member and turns whatever its steps let out into the
// OK/Cancel error box under `label` and the member's failed outcome (false,
// an empty text, nothing). A member's own steps report their failures
// first; this is for what no step foresaw.
template <typename Body>
auto Contained(const ErrorBox& errors, const QString& label, Body&& body)
    -> std::invoke_result_t<Body&>;

class ErrorBox {
 public:
  explicit ErrorBox(MsgBox& box) : box_(&box) {}

  MsgBox& box() const { return *box_; }

  // Shows the library error box, transient as IsTransient(error) says;
  // returns 0 (again), 1 (go on) or -1 (leave).
  int Show(const ErrorInfo& error, const QString& label, const BoxStyle& style) const {
    if (beforeBox_) beforeBox_();
    BoxStyle shown = style;
    shown.transient = IsTransient(error);
    QString note;
    if (!stops_.isEmpty()) {
      if (shown.buttons == BoxButtons::RetryCancel)
        note = QStringLiteral("Cancelar detiene ") + stops_;
      else
        note = stops_.first(1).toUpper() + stops_.mid(1) + QStringLiteral(" se detiene aquí");
      note += QStringLiteral("; las filas no enviadas quedan para el próximo envío.");
    }
    if (!observer_) return Vyk6Lib::ModVyk6::MostrarError(*box_, error, label, shown, note);
    ObservedBox observed(*box_, observer_);
    return Vyk6Lib::ModVyk6::MostrarError(observed, error, label, shown, note);
  }

  // What a box stops, cancelled or at once when it cannot be retried ("la
  // tabla Carrier", "el envío"): each box from now on says so (nothing when
  // empty). Returns the one it replaces.
  QString SetStops(QString what) {
    std::swap(stops_, what);
    return what;
  }

  // Told of each box shown from now on, with the button chosen (none when
  // empty): the history of a run keeps them. Returns the one it replaces.
  using Observer = std::function<void(const QString& text, const QString& title, BoxAnswer answer)>;
  Observer SetObserver(Observer f) {
    std::swap(observer_, f);
    return f;
  }

  // Runs `f` before each box from now on (none when empty): a run writing in
  // a transaction commits what it wrote before a box waits for a person.
  // Returns the one it replaces.
  std::function<void()> SetBeforeBox(std::function<void()> f) {
    std::swap(beforeBox_, f);
    return f;
  }

  // Runs `step` until it succeeds, showing the Retry/Cancel box after each
  // failure. True when the step succeeded, or the answer was to go on with
  // the next step; false when the person cancelled. A step that succeeds
  // after a box tells the box so (MsgBox::StepSucceeded).
  template <typename Step>
  bool Retry(const QString& label, Step&& step) const {
    for (bool retried = false;; retried = true) {
      const Status s = RunStep(step);
      if (s.ok()) {
        if (retried) Succeeded();
        return true;
      }
      const int answer = Show(s.error(), label, BoxStyle::ErrorRetryCancel());
      if (answer == 0) continue;
      return answer == 1;
    }
  }

  // For a step retried by hand after Show: it has now succeeded.
  void Succeeded() const { box_->StepSucceeded(); }

  // Runs `step` once; after a failure shows the OK/Cancel box and ignores the
  // answer. True when the step succeeded.
  template <typename Step>
  bool Report(const QString& label, Step&& step) const {
    const Status s = RunStep(step);
    if (s.ok()) return true;
    Show(s.error(), label, BoxStyle::ErrorOkCancel());
    return false;
  }

 private:
  // The box, telling the observer what it showed and what was answered.
  class ObservedBox : public MsgBox {
   public:
    ObservedBox(MsgBox& box, const Observer& observer) : box_(box), observer_(observer) {}
    BoxAnswer Show(const QString& text, const QString& title, const BoxStyle& style) override {
      const BoxAnswer answer = box_.Show(text, title, style);
      observer_(text, title, answer);
      return answer;
    }
    void StepSucceeded() override { box_.StepSucceeded(); }

   private:
    MsgBox& box_;
    const Observer& observer_;
  };

  MsgBox* box_;
  std::function<void()> beforeBox_;
  Observer observer_;
  QString stops_;
};

template <typename Body>
auto Contained(const ErrorBox& errors, const QString& label, Body&& body)
    -> std::invoke_result_t<Body&> {
  using Result = std::invoke_result_t<Body&>;
  Status failed;
  try {
    return body();
  } catch (const Failure& f) {
    failed = Status::Error(f.info());
  } catch (const std::bad_alloc&) {
    failed = LibraryError(err::kOutOfMemory, QStringLiteral("memoria insuficiente"));
  } catch (const std::exception& e) {
    failed = LibraryError(err::kInternal, QString::fromLocal8Bit(e.what()));
  } catch (...) {
    failed = LibraryError(err::kInternal);
  }
  try {
    errors.Show(failed.error(), label, BoxStyle::ErrorOkCancel());
  } catch (...) {
    // A box that cannot be shown leaves only the outcome to say it.
  }
  if constexpr (!std::is_void_v<Result>) return Result{};
}

}  // namespace vyk6
