// What every command of the vyk6 tool shares: the global options, the
// console message box installed as the library's default, exit codes and
// output helpers. Each command file adds its subcommands with an Add*
// function called from main.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>

#include <CLI/CLI.hpp>
#include <QString>

#include "Vyk6Lib/ConsoleMsgBox.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Platform.h"

namespace Vyk6Lib {
class clVyk6;
}

namespace vyk6::cli {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

class Cli {
 public:
  Cli();

  // Global options, given before or after the subcommand.
  std::string appDir;  // --app DIR (default: the current folder)
  std::string onError = "cancel";
  // --on-error hold: a pass holds back a row whose record cannot be built
  // and goes on (set by ApplyPolicy).
  bool holdRows = false;
  // --on-error as registered; without it given, vyk6 auto does with a
  // failing row what option 28 says the automatic cycle does.
  CLI::Option* onErrorOption = nullptr;
  bool OnErrorGiven() const { return onErrorOption != nullptr && onErrorOption->count() > 0; }

  // Applies --on-error to the console box; false (with a message) when the
  // policy does not parse.
  bool ApplyPolicy();
  // The application folder, absolute, ending with the separator.
  QString AppFolder() const;

  ConsoleMsgBox& box() { return *box_; }

  // An engine with the options of the application folder read and the
  // destination string built; null (after saying why) when the options
  // cannot be read.
  std::unique_ptr<Vyk6Lib::clVyk6> OpenEngine(const Platform* platform = nullptr);

  // The event pump of every engine of the tool: prints a progress line per
  // run on a terminal and asks the run to stop after SIGINT or SIGTERM.
  EventPump& pump() { return *pump_; }
  // Whether progress lines are printed (standard error is a terminal).
  bool progress = false;
  // Ends a progress line, when one is showing.
  void EndProgress();

  // SIGINT and SIGTERM set the stop flag instead of ending the process; the
  // runs then stop before their next row.
  static void CatchStopSignals();
  static bool StopRequested();

  // Registers `run` as the action of `sub`; its result becomes the exit code.
  void Action(CLI::App* sub, std::function<int()> run);
  int exitCode = kOk;

 private:
  bool Pump(const RowProgress& p);

  std::unique_ptr<ConsoleMsgBox> box_;
  std::unique_ptr<QtEventPump> pump_;
  bool progressShowing_ = false;
  qint64 lastProgressMs_ = 0;
};

// Text out, in UTF-8.
void Out(const QString& text);  // stdout, with a line end
void Err(const QString& text);  // stderr, with a line end

// Commands.
void AddScrambleCommands(CLI::App& app, Cli& cli);
void AddConfigCommands(CLI::App& app, Cli& cli);
void AddSendCommands(CLI::App& app, Cli& cli);
void AddDecodeCommands(CLI::App& app, Cli& cli);
// vyk6 export and vyk6 demo.
void AddExportCommands(CLI::App& app, Cli& cli);
// vyk6 direct.
void AddDirectCommand(CLI::App& app, Cli& cli);
// vyk6 history and vyk6 status.
void AddHistoryCommands(CLI::App& app, Cli& cli);

}  // namespace vyk6::cli
