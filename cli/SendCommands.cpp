// vyk6 send, vyk6 auto and vyk6 report: passes from the staging tables to the
// flat file, once or on the configured interval, and listings of staging rows.
#include <algorithm>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

#include <QSet>

#include "Cli.h"
#include "Tabular.h"
#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Cycle.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/HeldRows.h"
#include "Vyk6Lib/Listing.h"
#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/PosixFileSystem.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::cli {

namespace {

// The flat file of a trial pass: every record printed, nothing written.
class PrintedFile : public TextFile {
 public:
  // Ignores the path and only raises the flag that IsOpen() reports, so no file is created or
  // touched.
  Status OpenForAppend(const QString&) override {
    open_ = true;
    return Status::Ok();
  }
  Status AppendLine(const QString& line) override {
    Out(line);
    return Status::Ok();
  }
  // Decodes the record from code page 1252 for printing, without its last two bytes. A record must
  // hold at least those two bytes, as chopped(2) may not be asked for more than there is.
  Status Write(QByteArrayView record) override {
    Out(cp1252::Decode(record.chopped(2).toByteArray()));
    return Status::Ok();
  }
  // This and the calls below give the answers of a file that nobody takes away and that has no
  // path or identity, so a pass runs its normal course on it.
  bool Taken() const override { return false; }
  Status FollowPath() override { return Status::Ok(); }
  qint64 Takes() const override { return 0; }
  QString Path() const override { return QString(); }
  FileIdentity Identity() const override { return {}; }
  Status Sync() override { return Status::Ok(); }
  // Clears the caller's buffer and reports success: whoever reads back finds nothing, and no old
  // bytes stay in the buffer.
  Status ReadAt(qint64, qint64, QByteArray* bytes) const override {
    bytes->clear();
    return Status::Ok();
  }
  Status CutTo(qint64) override { return Status::Ok(); }
  Status Close() override {
    open_ = false;
    return Status::Ok();
  }
  bool IsOpen() const override { return open_; }

 private:
  bool open_ = false;
};

// The real file system, but for the flat file, which is printed.
class PrintedFiles : public PosixFileSystem {
 public:
  // The one call that is replaced. Everything else that goes through the file system during a
  // trial pass works on the real one.
  std::unique_ptr<TextFile> NewTextFile() override { return std::make_unique<PrintedFile>(); }
};

// The option texts as typed, used by both send and report. An empty text means that the option was
// not given, which is how ReadFilters decides which conditions apply.
struct Filters {
  std::string table, action, from, to;
};

// Checks the table, action and date options as the windows check them;
// nullopt after printing the message of the first that is wrong.
std::optional<CheckedRequest> ReadFilters(const Filters& f, bool tableRequired) {
  // The form carries a flag beside each value, set from whether the text is empty. One date is
  // enough to ask for a date range, so --from without --to still reaches CheckRequest with byDates
  // set and an empty end.
  RequestForm form;
  form.tableRequired = tableRequired;
  form.byTable = !f.table.empty();
  form.table = QString::fromStdString(f.table);
  form.byAction = !f.action.empty();
  form.action = QString::fromStdString(f.action);
  form.byDates = !f.from.empty() || !f.to.empty();
  form.from = QString::fromStdString(f.from);
  form.to = QString::fromStdString(f.to);
  const CheckedRequest checked = CheckRequest(form);
  if (checked.ok) return checked;
  Err(QStringLiteral("vyk6: ") + checked.message);
  // Adds a second line with the accepted words for the field that was wrong. Both dates share one
  // hint, and an error tied to no field gets none.
  switch (checked.field) {
    case RequestField::Table:
      Err(QStringLiteral("      (") + TableNames().join(QStringLiteral(", ")) + u')');
      break;
    case RequestField::Action:
      Err(QStringLiteral("      (A, U, D; ") + ActionWords().join(QStringLiteral(", ")) + u')');
      break;
    case RequestField::From:
    case RequestField::To: Err(QStringLiteral("      (DD-MM-YYYY)")); break;
    case RequestField::None: break;
  }
  return std::nullopt;
}

// Prints the table first and then the notes, one kind at a time across all tables, so that
// failures, replaced characters and held rows each stand together. "stopped" is tested before
// `ok`, so a table cut short by a stop request is never shown as FAILED.
void PrintSummary(const pass::Result& r) {
  QList<QVariantList> rows;
  for (const pass::TableResult& t : r.tables)
    rows << QVariantList{t.entity->table, t.selected, t.written, t.marked,
                         t.stopped ? QStringLiteral("stopped")
                         : t.ok    ? QStringLiteral("ok")
                                   : QStringLiteral("FAILED")};
  PrintRows({QStringLiteral("Table"), QStringLiteral("Selected"), QStringLiteral("Written"),
             QStringLiteral("Marked"), QStringLiteral("Result")},
            rows, Format::Table);
  // The row each failed table stopped at, as its box named it.
  for (const pass::TableResult& t : r.tables)
    if (!t.ok && !t.failure.isEmpty()) Out(t.entity->table + QStringLiteral(": ") + t.failure);
  // Characters the terminal's code page cannot hold.
  for (const pass::TableResult& t : r.tables)
    if (t.replaced > 0)
      Out(t.entity->table + QStringLiteral(": ") + pass::ReplacedNote(t.replaced, t.firstReplaced));
  // The rows held back, each with its reason.
  for (const pass::TableResult& t : r.tables)
    for (const QString& why : t.heldRows)
      Out(t.entity->table + QStringLiteral(": held back: ") + why);
  if (r.held > 0)
    Out(QStringLiteral("%1 row(s) held back: they stay unmarked and are tried again by every "
                       "pass; vyk6 held lists them")
            .arg(r.held));
}

// Runs a single pass. The filters are checked before the engine is opened, so a mistyped option
// costs no connection. A trial pass follows the same path with two changes: rows are not marked,
// and the flat file is a PrintedFile.
int Send(Cli& cli, const Filters& f, bool dryRun) {
  const auto checked = ReadFilters(f, false);
  if (!checked) return kUsage;
  pass::Request request = pass::RequestOf(*checked);
  request.markRows = !dryRun;
  request.holdFailingRows = cli.holdRows;

  // Declared before the engine on purpose: platform.files points at `printed`, and locals are
  // destroyed in reverse order, so both outlive the engine that was opened with them.
  PrintedFiles printed;
  Platform platform = DefaultPlatform();
  if (dryRun) platform.files = &printed;
  auto engine = cli.OpenEngine(&platform);
  if (!engine) return kFailed;

  // Must come before the pass, which asks StopRequested through its hook; a signal then raises a
  // request that the pass can act on, where the default action would end the process in the middle
  // of a row.
  Cli::CatchStopSignals();
  pass::Hooks hooks;
  hooks.stopRequested = &Cli::StopRequested;
  const pass::Result r = pass::Procesar(*engine, request, hooks);
  cli.EndProgress();
  if (!r.notice.isEmpty()) Err(QStringLiteral("vyk6: note: ") + r.notice);
  // A refused pass did no work, so there is no summary to print and the message is the whole
  // answer.
  if (r.refused) {
    Err(QStringLiteral("vyk6: ") + r.message);
    return kFailed;
  }
  // The count and the refused rows go through Err, while the records themselves went through Out,
  // so the two can be told apart when the output is redirected. One row that a pass would refuse
  // is enough for kFailed, which lets a script use the trial as a check.
  if (dryRun) {
    // Every row a pass would refuse, so that it can be mended beforehand.
    qsizetype refused = 0;
    for (const pass::TableResult& t : r.tables)
      for (const QString& why : t.refused) {
        Err(QStringLiteral("vyk6: a pass would refuse %1: %2").arg(t.entity->table, why));
        ++refused;
      }
    Err(QStringLiteral("(trial pass: nothing was written or marked; %1 row(s) a pass would refuse)")
            .arg(refused));
    return r.ok && refused == 0 ? kOk : kFailed;
  }
  Out(QStringLiteral("Pass with %1 -> %2%3")
          .arg(pass::Criterion(request), engine->VkDirArchivo(), engine->VkFilename()));
  PrintSummary(r);
  if (r.stopped)
    Out(QStringLiteral("Stopped on request; the remaining rows are sent by the next pass."));
  // Held rows fail the command even when all else went well, since their records are not in the
  // flat file yet. A stop is judged by r.ok alone, unlike in Auto, where it gives kFailed.
  return r.ok && r.held == 0 ? kOk : kFailed;
}

// Repeats wait, pass and report until the number of passes is reached or a stop is asked for. One
// engine serves all passes, and its options are read before the loop, so a changed interval takes
// effect only when the command is started again.
int Auto(Cli& cli, int passes, bool stopOnError) {
  auto engine = cli.OpenEngine();
  if (!engine) return kFailed;
  const int interval = pass::IntervalSeconds(engine->OptTiempo());
  // Both are needed: automatic sending switched on and an interval above zero. An interval of 0
  // would make the loop below run passes without a pause.
  if (!engine->OptAutomatico() || interval <= 0) {
    Err(QStringLiteral("vyk6: the options of %1 are set for manual sending (option 30 = \"%2\", "
                       "option 31 = \"%3\"); switch automatic sending on with\n"
                       "      vyk6 config set 31 MINUTES,SECONDS and vyk6 config set 30 1")
            .arg(cli.AppFolder(),
                 engine->OptAutomatico() ? QStringLiteral("1") : QStringLiteral("0"),
                 engine->OptTiempo()));
    return kUsage;
  }
  Cli::CatchStopSignals();
  Out(QStringLiteral("Automatic sending every %1 s to %2%3 (Ctrl+C stops after the current row)")
          .arg(interval)
          .arg(engine->VkDirArchivo(), engine->VkFilename()));
  // Option 28 says what the automatic cycle does with a failing row, unless
  // --on-error says otherwise.
  const bool hold = cli.OnErrorGiven() ? cli.holdRows : cycle::RetenerFilas(*engine);
  if (hold) Out(QStringLiteral("Failing rows are held back (vyk6 held lists them)"));
  // Remembers over all passes whether one had failed runs or held rows; a later good pass does not
  // set it back. A skipped pass leaves it as it is.
  bool allOk = true;
  QSet<QString> named;  // the held rows said so far
  // A count of 0 or less means no limit. The wait comes first, so the first pass starts one full
  // interval after the command: with 90 s and --passes 3 the passes start after at least 90, 180
  // and 270 s. The interval is counted from the end of the pass before, so passes never overlap.
  for (int done = 0; passes <= 0 || done < passes; ++done) {
    // Seconds, not ticks: an interval of years must not overflow the count.
    const auto due = std::chrono::steady_clock::now() + std::chrono::seconds(qint64{interval});
    // Sleeps in steps of a tenth of a second so that Ctrl+C is noticed quickly even during a long
    // interval. The steady clock keeps the wait right when the system time is changed.
    while (std::chrono::steady_clock::now() < due && !Cli::StopRequested())
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The wait also ends on a stop request, so this test keeps a last pass from starting.
    if (Cli::StopRequested()) break;
    pass::Hooks hooks;
    hooks.stopRequested = &Cli::StopRequested;
    // No table, action or dates are set, unlike in Send: each automatic pass uses the request's
    // defaults, with only the handling of failing rows chosen.
    pass::Request request;
    request.holdFailingRows = hold;
    const pass::Result r = pass::Procesar(*engine, request, hooks);
    cli.EndProgress();
    if (!r.notice.isEmpty()) Err(QStringLiteral("vyk6: note: ") + r.notice);
    const QString when =
        QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    if (r.refused) {
      Err(QStringLiteral("%1  pass skipped: %2").arg(when, r.message));
      // A refused pass is tried again after the next interval. It still counts towards --passes,
      // as `continue` goes through the loop's increment.
      continue;
    }
    qint64 written = 0;
    for (const auto& t : r.tables) written += t.written;
    // The parts are added in order, so a bad pass can read "2 run(s) failed, then stopped, 1
    // row(s) held back". A stop without failures replaces "ok" and is not added to it.
    QString outcome = QStringLiteral("ok");
    if (r.failures > 0) outcome = QStringLiteral("%1 run(s) failed").arg(r.failures);
    if (r.stopped)
      outcome = r.failures > 0 ? outcome + QStringLiteral(", then stopped")
                               : QStringLiteral("stopped before its end");
    // Held rows end no pass and trip no --stop-on-error; they do set the
    // exit code.
    if (r.held > 0) {
      outcome += QStringLiteral(", %1 row(s) held back").arg(r.held);
      allOk = false;
      // Each held row is named once, not again by every pass that tries it.
      for (const pass::TableResult& t : r.tables)
        for (const QString& why : t.heldRows)
          if (!named.contains(why)) {
            // The text of the reason is the key, so a row is named again when its reason changes.
            // The set lasts as long as the command; after a restart each held row is named once
            // more.
            named.insert(why);
            Err(QStringLiteral("%1  held back: %2: %3").arg(when, t.entity->table, why));
          }
    }
    Out(QStringLiteral("%1  pass %2: %3 records, %4")
            .arg(when)
            .arg(done + 1)
            .arg(written)
            .arg(outcome));
    // Comes after the pass line, so what was written before the stop is still reported. A pass cut
    // short gives kFailed even when its rows went well, while a stop during the wait ends on the
    // result of the passes so far.
    if (r.stopped) {
      Out(QStringLiteral("Stopped in the middle of pass %1; its remaining rows are sent by the "
                         "next pass.")
              .arg(done + 1));
      return kFailed;
    }
    // Without --stop-on-error a failed pass only marks the result, and the loop goes on to the
    // next interval.
    if (r.failures > 0) {
      allOk = false;
      if (stopOnError) {
        Err(QStringLiteral("vyk6: stopping after a failed pass (--stop-on-error)"));
        return kFailed;
      }
    }
  }
  if (Cli::StopRequested()) Out(QStringLiteral("Stopped between passes."));
  return allOk ? kOk : kFailed;
}

// Lists the rows of one table without changing them. Format and filters are checked before the
// engine is opened, and a wrong word gives kUsage; a connection or query that fails gives kFailed.
int Report(Cli& cli, const std::string& tableText, const Filters& f, listing::State state,
           const std::string& formatText) {
  Format format;
  if (!ParseFormat(formatText, &format)) {
    Err(QStringLiteral("vyk6: --format takes table, csv or json"));
    return kUsage;
  }
  // Works on a copy so that the table, which is a plain argument of this command, can be put in
  // with the other filters and checked by the same rules.
  Filters filters = f;
  filters.table = tableText;
  const auto checked = ReadFilters(filters, true);
  if (!checked) return kUsage;
  const listing::Request request = listing::RequestOf(*checked, state);
  auto engine = cli.OpenEngine();
  if (!engine) return kFailed;
  // Connects only when the engine has no open destination yet. The state is asked again
  // afterwards, because that is how a failed connection is noticed.
  if (!engine->CnnDestIsOpen()) engine->ConectDestino(QStringLiteral("??"));
  if (!engine->CnnDestIsOpen()) return kFailed;  // the engine's box said why
  RecordSet rs;
  const Status s = engine->CnxDestino()->OpenRecordSet(listing::Query(request), rs);
  if (!s.ok()) {
    Err(QStringLiteral("vyk6: the listing failed: ") + s.error().description);
    return kFailed;
  }
  // The caption is for the table form only, so that CSV and JSON output holds nothing but data.
  if (format == Format::Table)
    Out(listing::Caption(request) + QStringLiteral(" (%1 rows)").arg(rs.RecordCount()));
  PrintRecordSet(rs, format);
  engine->FinCnxDestino();
  return kOk;
}

// Discards the held row `id` ("TABLE:KEY", as vyk6 held lists them) after
// the person confirms it, or at once with --yes.
int Discard(Vyk6Lib::clVyk6& engine, const QString& id, bool yes) {
  // Splits at the last colon: "Delivery:7" gives table "Delivery" and key "7". The colon must not
  // be the first character, so ":7" and a text without a colon leave `entity` null and end in the
  // usage message. Held has opened the destination connection before this call and closes it
  // afterwards.
  const qsizetype colon = id.lastIndexOf(u':');
  Status error;
  const Entity* entity = colon > 0 ? ParseEntity(id.left(colon), &error) : nullptr;
  const QString key = colon > 0 ? id.mid(colon + 1).trimmed() : QString();
  if (entity == nullptr || key.isEmpty()) {
    // The parser's own reason is added only when it was asked and refused the table; with no
    // colon, or an empty key after a good table, `error` holds nothing to tell.
    Err(QStringLiteral("vyk6: --discard takes TABLE:KEY as vyk6 held lists them, e.g. "
                       "Delivery:7") +
        (entity == nullptr && colon > 0
             ? QStringLiteral(" (") + error.error().description + QStringLiteral(")")
             : QString()));
    return kUsage;
  }
  const QString named = QStringLiteral("%1 %2=%3").arg(entity->table, entity->keyColumn, key);
  // The row is looked up first so that the question can show its business key, date and reason,
  // and so that a row that is not held is refused. Keys are compared as text: "07" does not find
  // "7".
  QList<held::HeldRow> rows;
  if (const Status s = held::List(*engine.CnxDestino(), entity->table, &rows); !s.ok()) {
    Err(QStringLiteral("vyk6: the held rows cannot be read: ") + s.error().description);
    return kFailed;
  }
  const auto row = std::find_if(rows.cbegin(), rows.cend(),
                                [&](const held::HeldRow& r) { return r.rowKey == key; });
  if (row == rows.cend()) {
    Err(QStringLiteral("vyk6: %1 is not held back; vyk6 held lists the rows that are").arg(named));
    return kFailed;
  }
  if (!yes) {
    Err(QStringLiteral("Held back: %1 (%2), since %3: %4")
            .arg(named, row->businessKey,
                 row->firstHeld.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), row->reason));
    Err(
        QStringLiteral("Discarding marks it processed: its record is never written to the flat "
                       "file."));
    std::cerr << "Discard it? [y/N] " << std::flush;
    std::string answer;
    // A read that fails, as at the end of a redirected input, counts as no. Only "y" or "yes", in
    // either case and with spaces around it allowed, goes on; an empty line discards nothing.
    const bool read = static_cast<bool>(std::getline(std::cin, answer));
    const QString a = QString::fromStdString(answer).trimmed().toLower();
    if (!read || (a != u"y" && a != u"yes")) {
      // Ends the line of the question, since no Enter was typed to do it.
      if (!read) std::cerr << std::endl;
      Err(QStringLiteral("vyk6: nothing discarded") +
          (read ? QString() : QStringLiteral(" (no answer; --yes discards without asking)")));
      return kFailed;
    }
  }
  held::HeldRow discarded;
  // Runs only after the confirmation or with --yes. It can still fail, for the list above was read
  // before the question and the person may take long to answer. `discarded` receives the row,
  // whose business key the last message shows.
  if (const Status s = held::Discard(engine, entity->table, key, &discarded); !s.ok()) {
    Err(QStringLiteral("vyk6: %1 was not discarded: %2").arg(named, s.error().description));
    return kFailed;
  }
  Out(QStringLiteral("Discarded: %1 (%2), marked processed without its record; the history "
                     "keeps who discarded it and why")
          .arg(named, discarded.businessKey));
  return kOk;
}

// The rows held back, the longest held first; or one of them discarded.
int Held(Cli& cli, const std::string& formatText, const std::string& discard, bool yes) {
  Format format;
  if (!ParseFormat(formatText, &format)) {
    Err(QStringLiteral("vyk6: --format takes table, csv or json"));
    return kUsage;
  }
  auto engine = cli.OpenEngine();
  if (!engine) return kFailed;
  if (!engine->CnnDestIsOpen()) engine->ConectDestino(QStringLiteral("??"));
  if (!engine->CnnDestIsOpen()) return kFailed;  // the engine's box said why
  if (!discard.empty()) {
    // The code is kept until the connection is closed, so that it is closed on every outcome of
    // Discard.
    const int code = Discard(*engine, QString::fromStdString(discard), yes);
    engine->FinCnxDestino();
    return code;
  }
  QList<held::HeldRow> rows;
  // Asks without naming a table, where Discard asks for the rows of one entity only.
  const Status s = held::List(*engine->CnxDestino(), QString(), &rows);
  // The rows are already in the list, so the connection can be closed before the status is looked
  // at, which covers the failed read as well.
  engine->FinCnxDestino();
  if (!s.ok()) {
    Err(QStringLiteral("vyk6: the held rows cannot be read: ") + s.error().description);
    return kFailed;
  }
  const auto when = [](const QDateTime& t) {
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
  };
  QList<QVariantList> table;
  // The order of the values must match the headings given to PrintRows below; the rows keep the
  // order in which held::List returned them.
  for (const held::HeldRow& r : rows)
    table << QVariantList{r.table,          r.rowKey, r.businessKey, when(r.firstHeld),
                          when(r.lastHeld), r.passes, r.behind,      r.reason};
  if (format == Format::Table) Out(QStringLiteral("Rows held back (%1 rows)").arg(rows.size()));
  PrintRows({QStringLiteral("Table"), QStringLiteral("Key"), QStringLiteral("BusinessKey"),
             QStringLiteral("FirstHeld"), QStringLiteral("LastHeld"), QStringLiteral("Passes"),
             QStringLiteral("Behind"), QStringLiteral("Reason")},
            table, format);
  return kOk;
}

}  // namespace

// All option variables are static for the same reason as in AddHistoryCommands: the parser writes
// to them and the actions read them after this function has ended. Each command has variables of
// its own, so that options with the same name do not mix.
void AddSendCommands(CLI::App& app, Cli& cli) {
  static Filters sendFilters;
  static bool dryRun = false;
  CLI::App* send = app.add_subcommand(
      "send",
      "One pass: the unprocessed staging rows (or a range of change dates) to the flat file");
  send->add_option("--table", sendFilters.table,
                   "Only this table: " + TableNames().join(QStringLiteral(", ")).toStdString());
  send->add_option("--action", sendFilters.action, "Only rows with this action: A, U or D");
  send->add_option("--from", sendFilters.from,
                   "Rows changed from this day (DD-MM-YYYY), instead of the unprocessed ones");
  send->add_option("--to", sendFilters.to, "... up to this day (DD-MM-YYYY)");
  send->add_flag("--dry-run", dryRun,
                 "Print the records that would be written; write and mark nothing");
  cli.Action(send, [&cli] { return Send(cli, sendFilters, dryRun); });

  // 0 is the value that Auto takes as "no limit".
  static int passes = 0;
  static bool stopOnError = false;
  CLI::App* autoCmd = app.add_subcommand(
      "auto", "Send automatically, one pass every interval of options 30/31, until stopped");
  autoCmd->add_option("--passes", passes,
                      "Stop after this many passes (default: until SIGINT/SIGTERM)");
  autoCmd->add_flag("--stop-on-error", stopOnError, "Stop after a pass in which a run failed");
  cli.Action(autoCmd, [&cli] { return Auto(cli, passes, stopOnError); });

  static std::string reportTable, format = "table";
  static Filters reportFilters;
  static bool processed = false, all = false, unprocessed = false;
  CLI::App* report = app.add_subcommand("report", "List the rows of one staging table");
  report->add_option("TABLE", reportTable, TableNames().join(QStringLiteral(", ")).toStdString())
      ->required();
  auto* u =
      report->add_flag("--unprocessed", unprocessed, "Rows not yet in the flat file (default)");
  auto* p = report->add_flag("--processed", processed, "Rows already in the flat file");
  auto* a = report->add_flag("--all", all, "Every row");
  // Two calls on `u` and one on `p` cover all three pairs, so at most one of the flags can be
  // given and the choice of state below never has to rank them.
  u->excludes(p)->excludes(a);
  p->excludes(a);
  report->add_option("--from", reportFilters.from, "Rows changed from this day (DD-MM-YYYY)");
  report->add_option("--to", reportFilters.to, "... up to this day (DD-MM-YYYY)");
  report->add_option("--action", reportFilters.action, "Only rows with this action: A, U or D");
  report->add_option("--format", format, "table, csv or json")->default_val("table");
  cli.Action(report, [&cli] {
    // `unprocessed` is not read, because it names what happens anyway when neither of the other
    // flags is set; the flag lets a person say so outright and takes part in the exclusions.
    const listing::State state = all         ? listing::State::All
                                 : processed ? listing::State::Processed
                                             : listing::State::Unprocessed;
    return Report(cli, reportTable, reportFilters, state, format);
  });

  // --yes has an effect only together with --discard, as Held passes it to Discard alone; and with
  // --discard the format is still checked, though no list is printed.
  static std::string heldFormat = "table", discard;
  static bool discardYes = false;
  CLI::App* heldCmd = app.add_subcommand(
      "held", "List the rows held back by passes run with --on-error hold, the longest held first");
  heldCmd->add_option("--format", heldFormat, "table, csv or json")->default_val("table");
  heldCmd->add_option("--discard", discard,
                      "Discard the held row TABLE:KEY (e.g. Delivery:7), after confirmation: "
                      "it is marked processed and its record is never written");
  heldCmd->add_flag("--yes", discardYes, "Discard without asking");
  cli.Action(heldCmd, [&cli] { return Held(cli, heldFormat, discard, discardYes); });
}

}  // namespace vyk6::cli
