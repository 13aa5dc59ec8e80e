// Shared plumbing of the vyk6 tool.
#include "Cli.h"

#include <atomic>
#include <csignal>
#include <iostream>

#include <unistd.h>

#include <QDateTime>
#include <QDir>

#include "Vyk6Lib/History.h"
#include "Vyk6Lib/clVyk6.h"

#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Format.h"
#include "Vyk6Lib/Platform.h"

namespace vyk6::cli {

namespace {
// Outside the class because a signal handler receives no object, and atomic because a run reads it
// while the handler may write it. Nothing here clears it, so once set it stops later runs too.
std::atomic<bool> stopFlag{false};
void OnStopSignal(int) { stopFlag = true; }
}  // namespace

// The pump's callback captures this, and the default platform receives raw pointers to the box and
// the pump. The Cli must therefore stay in place and outlive the engines that use them.
Cli::Cli()
    : box_(std::make_unique<ConsoleMsgBox>(BoxPolicy{})),
      pump_(std::make_unique<QtEventPump>([this](const RowProgress& p) { return Pump(p); })) {
  progress = isatty(STDERR_FILENO);
  // A stop signal also ends the box's wait before a Retry.
  box_->SetStopRequested(&Cli::StopRequested);
  Platform p;
  p.box = box_.get();
  p.pump = pump_.get();
  SetDefaultPlatform(p);
}

void Cli::CatchStopSignals() {
  // Zeroed, so SA_RESTART is off and a blocked system call may end early with EINTR.
  struct sigaction sa {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

bool Cli::StopRequested() { return stopFlag; }

bool Cli::Pump(const RowProgress& p) {
  // Tested before the progress setting, so a stop also works when standard error is redirected.
  if (stopFlag) return false;
  if (!progress) return true;
  // At most ten updates a second, and always the last row.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // If the last line was printed at 1000 ms, row 5 of 20 at 1060 ms is skipped, but row 20 of 20
  // is printed at any time.
  if (p.row != p.total && now - lastProgressMs_ < 100) return true;
  lastProgressMs_ = now;
  std::cerr << "\r  " << p.run.toStdString() << ": " << p.row;
  if (p.total > 0) std::cerr << " of " << p.total;
  // The blanks cover what a longer earlier line may have left behind.
  std::cerr << "   ";
  std::cerr.flush();
  progressShowing_ = true;
  return true;
}

void Cli::EndProgress() {
  if (!progressShowing_) return;
  // Returns to the first column and erases to the end of the line; the flag above keeps this
  // escape out of output that has no progress line.
  std::cerr << "\r\033[K";
  std::cerr.flush();
  progressShowing_ = false;
}

std::unique_ptr<Vyk6Lib::clVyk6> Cli::OpenEngine(const Platform* platform) {
  auto engine =
      platform ? std::make_unique<Vyk6Lib::clVyk6>(*platform) : std::make_unique<Vyk6Lib::clVyk6>();
  const QString folder = AppFolder();
  if (!engine->ReadParametes(folder)) {
    Err(QStringLiteral("vyk6: the options of %1 could not be read (is it an application folder? "
                       "make one with: vyk6 init %1)")
            .arg(folder));
    return nullptr;
  }
  engine->SetStringCnxion();
  return engine;
}

bool Cli::ApplyPolicy() {
  // hold: a failing row is held back and the pass goes on; a failure that
  // is no row's is answered Cancel, or as the policy after "hold," says
  // ("hold,retry=3").
  const QString given = QString::fromStdString(onError);
  holdRows = given == u"hold" || given.startsWith(u"hold,");
  // "hold" is parsed as "cancel", and "hold,retry=3" loses its first five characters and is parsed
  // as "retry=3". Note that holdRows is already set when the parse fails.
  const auto policy = BoxPolicy::Parse(!holdRows          ? given
                                       : given == u"hold" ? QStringLiteral("cancel")
                                                          : given.mid(5));
  if (!policy) {
    Err(QStringLiteral("vyk6: --on-error takes \"cancel\", \"retry=N\" (N from 0 to 1000), "
                       "\"hold\" or \"hold,retry=N\", not \"%1\"")
            .arg(given));
    return false;
  }
  box_->SetPolicy(*policy);
  return true;
}

QString Cli::AppFolder() const {
  const QString dir = appDir.empty() ? QDir::currentPath() : QString::fromStdString(appDir);
  // absolutePath drops a trailing separator and BarInvert puts it back, since callers append file
  // names directly.
  return BarInvert(QDir(dir).absolutePath());
}

// Only stores a callback, which the parser runs once the options are known. The result goes to
// exitCode because a callback returns nothing.
void Cli::Action(CLI::App* sub, std::function<int()> run) {
  sub->callback([this, sub, run = std::move(run)] {
    // The history names the command that ran its passes and runs.
    history::SetCaller(QStringLiteral("vyk6 ") + QString::fromStdString(sub->get_name()));
    if (!ApplyPolicy()) {
      exitCode = kUsage;
      return;
    }
    static const QStringList kHolding{QStringLiteral("send"), QStringLiteral("auto"),
                                      QStringLiteral("export"), QStringLiteral("direct")};
    // Has to follow ApplyPolicy, which sets holdRows from --on-error.
    if (holdRows && !kHolding.contains(QString::fromStdString(sub->get_name()))) {
      Err(
          QStringLiteral("vyk6: --on-error hold holds back or skips failing rows: it applies "
                         "to send, auto, export and direct"));
      exitCode = kUsage;
      return;
    }
    exitCode = run();
  });
}

void Out(const QString& text) {
  std::cout << text.toStdString() << '\n';
  // Flushed on each line, so that standard output and standard error keep their order when both go
  // to one terminal.
  std::cout.flush();
}

void Err(const QString& text) {
  std::cerr << text.toStdString() << '\n';
  std::cerr.flush();
}

}  // namespace vyk6::cli
