// vyk6 scramble / unscramble: the scrambled form of a password, as APPINI.ini
// and the options table keep it, and back.
#include "Cli.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clEncry.h"

namespace vyk6::cli {

namespace {

int Run(const std::string& text, bool scramble) {
  const QString input = QString::fromStdString(text);
  if (regional::IsBlank(input)) {
    Err(QStringLiteral("vyk6: the text to %1 is blank")
            .arg(scramble ? u"scramble" : u"unscramble"));
    return kUsage;
  }
  Vyk6Lib::clEncry encry;
  if (scramble)
    encry.Encrytar(input);
  else
    encry.Decrytar(input);
  const QString result = encry.EnyNuevaCadena();
  // An empty result means the scrambler refused the text and said why.
  if (result.isEmpty()) return kFailed;
  Out(result);
  return kOk;
}

}  // namespace

void AddScrambleCommands(CLI::App& app, Cli& cli) {
  static std::string scrambleText, unscrambleText;
  CLI::App* s = app.add_subcommand(
      "scramble", "Print the scrambled form of TEXT, as stored for passwords (differs per call)");
  s->add_option("TEXT", scrambleText, "The text to scramble")->required();
  cli.Action(s, [] { return Run(scrambleText, true); });

  CLI::App* u = app.add_subcommand("unscramble", "Print the plain text of a scrambled TEXT");
  u->add_option("TEXT", unscrambleText, "The scrambled text")->required();
  cli.Action(u, [] { return Run(unscrambleText, false); });
}

}  // namespace vyk6::cli
