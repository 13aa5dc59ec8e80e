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

#include "platform/console/ConsoleMsgBox.h"

namespace vyk6::cli {

enum ExitCode { kOk = 0, kFailed = 1, kUsage = 2 };

class Cli {
 public:
  Cli();

  // Global options, given before or after the subcommand.
  std::string appDir;   // --app DIR (default: the current folder)
  std::string onError = "cancel";

  // Applies --on-error to the console box; false (with a message) when the
  // policy does not parse.
  bool ApplyPolicy();
  // The application folder, absolute, ending with the separator.
  QString AppFolder() const;

  ConsoleMsgBox& box() { return *box_; }

  // Registers `run` as the action of `sub`; its result becomes the exit code.
  void Action(CLI::App* sub, std::function<int()> run);
  int exitCode = kOk;

 private:
  std::unique_ptr<ConsoleMsgBox> box_;
};

// Text out, in UTF-8.
void Out(const QString& text);   // stdout, with a line end
void Err(const QString& text);   // stderr, with a line end

// Commands.
void AddScrambleCommands(CLI::App& app, Cli& cli);
void AddDecodeCommands(CLI::App& app, Cli& cli);

}  // namespace vyk6::cli
