// The set-up that vyk6 export and vyk6 direct share.
#include <QFileInfo>

#include "Exports.h"
#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::cli {

using namespace Qt::StringLiterals;

namespace {

// Built from Entities() on each call, so the help of ENTITY and the error in PrepareBusinessRun
// list the same words.
QString EntityWords() {
  QStringList words;
  for (const Entity* e : Entities()) words << e->plural;
  return words.join(u", "_s);
}

}  // namespace

// The parser writes into args while it parses, after this function has returned, so args must
// outlive sub. An option that is not given leaves its field as it was; the code below reads an
// empty string as not given.
void AddBusinessRunOptions(CLI::App* sub, BusinessRunArgs& args) {
  sub->add_option("ENTITY", args.entity, EntityWords().toStdString())->required();
  sub->add_option("--source", args.source,
                  "The business database: a connection string (Provider=SQLite;Data Source=FILE, "
                  "Provider=PostgreSQL;Host=...;Database=...;User ID=...;Password=...) or an "
                  "SQLite file (default: business.db of the application folder)");
  sub->add_option(
      "--where", args.where,
      "SQL condition on the entity's source statement, without WHERE (e.g. \"EsCliente=1\")");
  sub->add_option("--action", args.action, "Action code of the rows: A (default), U or D");
  sub->add_option(
      "--branch", args.branch,
      "The distributor's own branch code (VkSucEmpresa), for orders sent under its own NIT");
}

// With where "EsCliente=1" and action "u" the plural is followed by ": EsCliente=1 (action u)".
// The action appears as typed, not trimmed and upper-cased as PrepareBusinessRun does.
QString RunCriterion(const Entity& entity, const BusinessRunArgs& a) {
  QString text = entity.plural;
  if (!a.where.empty()) text += u": "_s + QString::fromStdString(a.where);
  if (!a.action.empty()) text += u" (action "_s + QString::fromStdString(a.action) + u')';
  return text;
}

// Returns nullopt when the run is ready, else the exit code to end with, after a message.
// Arguments are checked before the engine opens; on an exit code, run may be partly filled.
std::optional<int> PrepareBusinessRun(Cli& cli, const QString& verb, const BusinessRunArgs& a,
                                      BusinessRun* run) {
  run->entity = ParseEntity(QString::fromStdString(a.entity));
  if (!run->entity) {
    Err(u"vyk6: %1 takes one of %2, not \"%3\""_s.arg(verb, EntityWords(),
                                                      QString::fromStdString(a.entity)));
    return kUsage;
  }
  // " u " becomes "U"; blanks alone become empty, which counts as no action given.
  const QString action = QString::fromStdString(a.action).trimmed().toUpper();
  if (!action.isEmpty() && action != u"A" && action != u"U" && action != u"D") {
    Err(u"vyk6: --action takes A, U or D"_s);
    return kUsage;
  }
  run->source = SourceOf(QString::fromStdString(a.source), cli.AppFolder());
  if (run->source.isEmpty()) return kUsage;

  run->engine = cli.OpenEngine();
  if (!run->engine) return kFailed;
  // These follow OpenEngine, which reads the folder's stored options, so that the command line has
  // the last word.
  if (!action.isEmpty()) run->engine->VkAccion(action);
  if (!a.branch.empty()) run->engine->VkSucEmpresa(QString::fromStdString(a.branch));
  run->engine->CnnOrigString(run->source);
  return std::nullopt;
}

// Text with '=' passes through unchecked as a connection string, so a file path containing '=' has
// to be given inside one. Blank text falls back to business.db. An empty result means the reason
// has already been printed.
QString SourceOf(const QString& given, const QString& appFolder) {
  if (given.contains(u'=')) return given;
  if (!given.trimmed().isEmpty()) {
    const QFileInfo file(given.trimmed());
    if (!file.isFile()) {
      Err(u"vyk6: there is no database file %1 (give --source a connection string or an SQLite file)"_s
              .arg(given));
      return QString();
    }
    return u"Provider=SQLite;Data Source="_s + ConnectionValue(file.absoluteFilePath());
  }
  // Plain concatenation: appFolder must end with a separator, as Cli::AppFolder returns it.
  const QString business = appFolder + u"business.db"_s;
  if (QFileInfo(business).isFile())
    return u"Provider=SQLite;Data Source="_s + ConnectionValue(business);
  Err(u"vyk6: name the business database with --source CONN (there is no %1; "
      "vyk6 init DIR --demo makes one)"_s.arg(business));
  return QString();
}

void PrintSkipped(const QStringList& skipped) {
  for (const QString& why : skipped) Out(u"skipped: "_s + why);
  if (!skipped.isEmpty())
    Out(u"%1 business row(s) skipped (--on-error hold): mend them and run again for them"_s.arg(
        skipped.size()));
}

// Two reasons "a" and "b" give "2 fila(s) omitida(s): a; b"; an empty list gives an empty note.
QString SkippedNote(const QStringList& skipped) {
  if (skipped.isEmpty()) return QString();
  return u"%1 fila(s) omitida(s): "_s.arg(skipped.size()) + skipped.join(u"; "_s);
}

}  // namespace vyk6::cli
