// vyk6: the command-line tool of the interface. Parses the arguments and
// hands each command to its file; the engine does the work.
#include <QCoreApplication>

#include "Cli.h"
#include "Vyk6Lib/LibObject.h"
#include "Vyk6Lib/Regional.h"

// Builds the command-line parser, lets each command group register itself on it, parses the
// arguments and returns the exit code. The groups share one Cli object, which receives option
// values and supplies the final code. It must outlive the parse, because options are bound to its
// fields by reference.
int main(int argc, char** argv) {
  vyk6::regional::SettleLocalTimeZone();
  QCoreApplication qapp(argc, argv);
  vyk6::cli::Cli cli;

  CLI::App app{"vyk6 - data interface between the business database and the loading terminal"};
  app.set_version_flag("--version", "vyk6 " + Vyk6Lib::LibraryVersion().toStdString());
  app.require_subcommand(1);
  // Lets a subcommand pass options it does not know up to the app, so --app also works after the
  // command name. Subcommands inherit this when created, so it must precede the Add calls.
  app.fallthrough();
  app.add_option(
      "--app", cli.appDir,
      "Application folder holding APPINI.ini, dbini.mdb and the data (default: current folder)");
  CLI::Option* onError =
      app.add_option(
             "--on-error", cli.onError,
             "How error boxes are answered without a terminal: cancel, or retry=N (N retries of "
             "the same failing step, then cancel); or hold (send and auto: a row whose record "
             "cannot be built is held back, listed by vyk6 held, and the pass goes on; export and "
             "direct: a failing business row is skipped and named), answering other failures as "
             "cancel, or as retry=N with hold,retry=N. Without it, vyk6 auto holds rows back when "
             "option 28 says the automatic cycle does")
          ->default_val("cancel");
  // The default fills cli.onError with "cancel" either way; the option object can still tell
  // whether the user gave it.
  cli.onErrorOption = onError;

  vyk6::cli::AddConfigCommands(app, cli);
  vyk6::cli::AddScrambleCommands(app, cli);
  vyk6::cli::AddSendCommands(app, cli);
  vyk6::cli::AddDecodeCommands(app, cli);
  vyk6::cli::AddExportCommands(app, cli);
  vyk6::cli::AddDirectCommand(app, cli);
  vyk6::cli::AddHistoryCommands(app, cli);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // Prints the help, version or error text; help and version give 0.
    const int code = app.exit(e);
    return code == 0 ? 0 : vyk6::cli::kUsage;
  }
  return cli.exitCode;
}
