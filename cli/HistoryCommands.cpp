// vyk6 history and vyk6 status: what the passes and runs did, and what is
// waiting in the staging tables, for people and for monitoring checks.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Cli.h"
#include "Tabular.h"
#include "Vyk6Lib/Health.h"
#include "Vyk6Lib/History.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::cli {

using namespace Qt::StringLiterals;

namespace {

// Exit code of a check that cannot tell (no staging database to read).
constexpr int kUnknown = 3;

// Gives an empty text for an invalid time, so a run or file without one leaves a blank in the text
// output.
QString Shown(const QDateTime& t) {
  return t.isValid() ? t.toString(u"dd/MM/yyyy HH:mm:ss"_s) : QString();
}
QString Iso(const QDateTime& t) { return t.isValid() ? t.toString(Qt::ISODate) : QString(); }

// "3 h 05 min", "12 min", "40 s".
QString Age(qint64 seconds) {
  // Each unit takes over at its own limit and the smaller remainder is cut, not rounded: 59 gives
  // "59 s", 119 gives "1 min", 3900 gives "1 h 05 min". A negative count falls in this first
  // branch; SecondsSince never passes one, but the run time worked out in ShowRun is not clamped.
  if (seconds < 60) return u"%1 s"_s.arg(seconds);
  const qint64 minutes = seconds / 60;
  if (minutes < 60) return u"%1 min"_s.arg(minutes);
  const qint64 hours = minutes / 60;
  // Hours run up to 47 before days begin, so 90000 s reads "25 h 00 min" and 180000 s reads "2 d 2
  // h". The minutes are padded to two digits with a zero.
  if (hours < 48) return u"%1 h %2 min"_s.arg(hours).arg(minutes % 60, 2, 10, QChar(u'0'));
  return u"%1 d %2 h"_s.arg(hours / 24).arg(hours % 24);
}

// A time in the future counts as 0 seconds, since the staging rows are stamped by another
// machine's clock, which may run ahead. An invalid time gives 0 as well, so callers test isValid()
// first where "no time" must not read as "just now".
qint64 SecondsSince(const QDateTime& t) {
  return t.isValid() ? std::max<qint64>(0, t.secsTo(QDateTime::currentDateTime())) : 0;
}

// A default QJsonValue is JSON null, which lets a reader tell an absent time from an empty text.
QJsonValue OrNull(const QDateTime& t) { return t.isValid() ? QJsonValue(Iso(t)) : QJsonValue(); }

// Shared by the run list, the single run and the last pass in the status report, so a key changed
// here changes in all three. With `whole` false the boxes are only counted under "boxes"; with it
// true their texts follow under "boxList". A negative size stands for no file and becomes null,
// not a number.
QJsonObject RunJson(const history::Run& r, bool whole) {
  QJsonObject o{{u"id"_s, r.id},
                {u"kind"_s, r.kind},
                {u"started"_s, OrNull(r.started)},
                {u"ended"_s, OrNull(r.ended)},
                {u"program"_s, r.program},
                {u"host"_s, r.host},
                {u"pid"_s, r.pid},
                {u"criterion"_s, r.criterion},
                {u"flatFile"_s, r.flatFile},
                {u"sizeBefore"_s, r.sizeBefore < 0 ? QJsonValue() : QJsonValue(r.sizeBefore)},
                {u"sizeAfter"_s, r.sizeAfter < 0 ? QJsonValue() : QJsonValue(r.sizeAfter)},
                {u"outcome"_s, r.ShownOutcome()},
                {u"message"_s, r.message},
                {u"selected"_s, r.Selected()},
                {u"written"_s, r.Written()},
                {u"failed"_s, r.Failed()},
                {u"boxes"_s, r.boxCount}};
  // The table lines go in whether or not `whole` is set, and a run without any still gets an empty
  // array, so the key is there in each run.
  QJsonArray tables;
  for (const history::TableLine& t : r.tables)
    tables.append(QJsonObject{{u"table"_s, t.table},
                              {u"selected"_s, t.selected},
                              {u"written"_s, t.written},
                              {u"failed"_s, t.failed},
                              {u"held"_s, t.held},
                              {u"result"_s, t.result}});
  o.insert(u"tables"_s, tables);
  if (whole) {
    QJsonArray boxes;
    for (const history::BoxLine& b : r.boxes)
      boxes.append(QJsonObject{{u"at"_s, OrNull(b.at)},
                               {u"title"_s, b.title},
                               {u"text"_s, b.text},
                               {u"answer"_s, b.answer}});
    o.insert(u"boxList"_s, boxes);
  }
  return o;
}

// QJsonDocument takes only an array or an object at its root, hence the choice; any other value
// would come out as an empty object. The indented form ends in a line break, which trimmed() takes
// off.
void PrintJson(const QJsonValue& v) {
  const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
  Out(QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed());
}

// Filled by the command line parser before History runs. A runId of 0 means that no single run was
// asked for, and `since` stays text until History has parsed it as a day.
struct HistoryArgs {
  qint64 runId = 0;
  int last = 0;
  std::string since;
  bool failed = false;
  std::string format = "table";
};

// Prints one run in the format asked for. JSON is the fullest form; CSV keeps to the table lines;
// the text form adds the header, the held counts and the boxes. An id that Find cannot deliver
// ends in kFailed with its error printed.
int ShowRun(const QString& folder, qint64 id, Format format) {
  history::Run r;
  if (QString error; !history::Find(folder, id, &r, &error)) {
    Err(u"vyk6: "_s + error);
    return kFailed;
  }
  if (format == Format::Json) {
    PrintJson(RunJson(r, true));
    return kOk;
  }
  // One row per table, with the run's number repeated in front so that the output of several runs
  // can be joined. The boxes, the message and the held counts are left out of this form.
  if (format == Format::Csv) {
    QList<QVariantList> rows;
    for (const history::TableLine& t : r.tables)
      rows << QVariantList{r.id, t.table, t.selected, t.written, t.failed, t.result};
    PrintRows({u"Run"_s, u"Table"_s, u"Selected"_s, u"Written"_s, u"Failed"_s, u"Result"_s}, rows,
              Format::Csv);
    return kOk;
  }
  Out(u"Run %1: %2, %3"_s.arg(r.id).arg(r.kind, r.ShownOutcome()));
  Out(u"  Started:    %1"_s.arg(Shown(r.started)));
  // The time in brackets is the run's length, from start to end: 10:00:00 to 10:12:30 is 750 s and
  // shows as "12 min". A run without an end time says so in words.
  Out(u"  Ended:      %1"_s.arg(
      r.ended.isValid() ? u"%1 (%2)"_s.arg(Shown(r.ended), Age(r.started.secsTo(r.ended)))
                        : u"(not ended)"_s));
  Out(u"  Ran by:     %1 on %2, process %3"_s.arg(r.program, r.host).arg(r.pid));
  Out(u"  Criterion:  %1"_s.arg(r.criterion));
  // Uses the same rule as RunJson: a size below zero means there was no file, while 0 is a real,
  // empty file and prints "0 bytes".
  auto size = [](qint64 n) { return n < 0 ? u"none"_s : u"%1 bytes"_s.arg(n); };
  Out(u"  Flat file:  %1 (before: %2, after: %3)"_s.arg(r.flatFile, size(r.sizeBefore),
                                                        size(r.sizeAfter)));
  if (!r.message.isEmpty()) Out(u"  Message:    %1"_s.arg(r.message));
  if (!r.tables.isEmpty()) {
    Out(QString());
    QList<QVariantList> rows;
    for (const history::TableLine& t : r.tables)
      rows << QVariantList{t.table, t.selected, t.written, t.failed, t.result, t.held};
    PrintRows({u"Table"_s, u"Selected"_s, u"Written"_s, u"Failed"_s, u"Result"_s, u"Held"_s}, rows,
              Format::Table);
  }
  // Boxes are numbered from 1 in the order in which the run holds them, each after an empty line.
  for (int i = 0; i < r.boxes.size(); ++i) {
    const history::BoxLine& b = r.boxes.at(i);
    Out(QString());
    Out(u"Box %1 at %2, \"%3\", answered %4:"_s.arg(i + 1).arg(Shown(b.at), b.title, b.answer));
    // The text is split at line feeds and stray carriage returns are dropped, so a box written
    // with CR LF line ends is indented line by line and leaves no control characters on the
    // terminal.
    for (const QString& line : b.text.split(u'\n')) Out(u"  "_s + QString(line).remove(u'\r'));
  }
  return kOk;
}

// Checks the words before it reads any history: a bad format or day ends in kUsage, a history that
// cannot be read in kFailed. A run number above 0 hands over to ShowRun at once, and --last,
// --since and --failed then have no effect.
int History(Cli& cli, const HistoryArgs& a) {
  Format format;
  if (!ParseFormat(a.format, &format)) {
    Err(u"vyk6: --format takes table, csv or json"_s);
    return kUsage;
  }
  const QString folder = cli.AppFolder();
  if (a.runId > 0) return ShowRun(folder, a.runId, format);
  history::Query query;
  query.last = a.last;
  query.failedOnly = a.failed;
  if (!a.since.empty()) {
    const QString text = QString::fromStdString(a.since).trimmed();
    QDate day;
    // The patterns are tried in turn and the first that yields a valid day wins; later ones are
    // skipped. The day comes before the month in all four, so 5-3-2024 is 5 March, and 2024-03-05
    // matches none and is refused.
    for (const QString& f : {u"dd-MM-yyyy"_s, u"d-M-yyyy"_s, u"dd/MM/yyyy"_s, u"d/M/yyyy"_s})
      if (!day.isValid()) day = QDate::fromString(text, f);
    if (!day.isValid()) {
      Err(u"vyk6: --since takes a day as DD-MM-YYYY, not \"%1\""_s.arg(text));
      return kUsage;
    }
    // Set only when --since was given; otherwise the query keeps its own default day.
    query.since = day;
  }
  QList<history::Run> runs;
  if (QString error; !history::List(folder, query, &runs, &error)) {
    Err(u"vyk6: the history cannot be read: "_s + error);
    return kFailed;
  }
  // Each run is listed without its box texts, and an empty history prints an empty array, without
  // the notes that the table form adds below.
  if (format == Format::Json) {
    QJsonArray list;
    for (const history::Run& r : runs) list.append(RunJson(r, false));
    PrintJson(list);
    return kOk;
  }
  QList<QVariantList> rows;
  for (const history::Run& r : runs) {
    // Names of the tables whose result is "failed", joined by commas without a space, to be put
    // after the outcome: two failed tables A and B turn an outcome X into "X (A,B)". It stays
    // empty when no table failed, and then no brackets are printed.
    QString failedTables;
    for (const history::TableLine& t : r.tables)
      if (t.result == u"failed")
        failedTables += (failedTables.isEmpty() ? u""_s : u","_s) + t.table;
    rows << QVariantList{
        r.id,
        r.started,
        r.kind,
        r.program,
        r.criterion,
        r.Selected(),
        r.Written(),
        r.Failed(),
        r.boxCount,
        r.ShownOutcome() + (failedTables.isEmpty() ? QString() : u" ("_s + failedTables + u')')};
  }
  PrintRows({u"Run"_s, u"Started"_s, u"Kind"_s, u"Program"_s, u"Criterion"_s, u"Selected"_s,
             u"Written"_s, u"Failed"_s, u"Boxes"_s, u"Outcome"_s},
            rows, format);
  // These notes are for people only; in CSV they would break the rows for a program that reads
  // them. An error in looking up the last idle pass is dropped on purpose by passing nullptr: the
  // list is still good without that line.
  if (format == Format::Table) {
    QDateTime idle;
    if (history::LastIdlePass(folder, &idle, nullptr) && idle.isValid())
      Out(u"Last pass that found nothing to send: %1"_s.arg(Shown(idle)));
    if (runs.isEmpty()) Out(u"(no runs in the history of %1)"_s.arg(folder));
  }
  return kOk;
}

// A limit of -1 is switched off, and the options accept no negative number, so only the default
// can mean "off". maxHeld differs: its default of 0 is a limit in force, and one held row is
// enough to pass it.
struct StatusArgs {
  std::string format = "table";
  qint64 maxAge = -1;      // minutes
  qint64 maxBacklog = -1;  // rows
  qint64 maxHeld = 0;      // rows held back that are allowed
};

// The verdict of a monitoring check on the report: its exit code, and what
// is wrong in *problems (nothing when healthy).
int StatusVerdict(const health::Report& r, const StatusArgs& a, QStringList* problems) {
  // Checks are gathered, not stopped at the first, so that one call names all that is wrong. The
  // code starts healthy, becomes kFailed when a problem is found in readable staging tables, and
  // ends as kUnknown whenever a source could not be read.
  int code = kOk;
  if (!r.stagingOk) {
    *problems << u"the staging tables cannot be read: "_s + r.stagingError;
    // Without the staging tables the age, backlog and held counts mean nothing, so none of those
    // limits is tested.
    code = kUnknown;
  } else {
    const qint64 age = SecondsSince(r.Oldest());
    // The limit is in minutes and the age in seconds. With --max-age 90 an age of 5400 s is still
    // healthy and 5401 s is not. When no row waits, Oldest() is invalid and the age limit cannot
    // be passed.
    if (a.maxAge >= 0 && r.Oldest().isValid() && age > a.maxAge * 60)
      *problems << u"the oldest unprocessed row changed %1 ago (limit %2 min)"_s.arg(Age(age)).arg(
          a.maxAge);
    if (a.maxBacklog >= 0 && r.Unprocessed() > a.maxBacklog)
      *problems << u"%1 rows wait (limit %2)"_s.arg(r.Unprocessed()).arg(a.maxBacklog);
    // Needs no test for a switched-off limit, as maxHeld is never negative: with the default 0 one
    // held row is a problem, with --max-held 2 the third is.
    if (r.held > a.maxHeld)
      *problems << u"%1 row(s) held back (limit %2; vyk6 held lists them)"_s.arg(r.held).arg(
          a.maxHeld);
    // The pass is read through r.lastPass right after this test, so LastPassFailed() may be true
    // only when there is a last pass.
    if (r.LastPassFailed())
      *problems << u"the last pass (run %1) %2"_s.arg(r.lastPass->id)
                       .arg(r.lastPass->ShownOutcome() == u"killed" ? u"was killed"_s
                                                                    : r.lastPass->ShownOutcome());
    if (!problems->isEmpty()) code = kFailed;
  }
  // Without its history, no one can tell what the last pass did.
  if (!r.historyError.isEmpty()) {
    *problems << u"the history cannot be read: "_s + r.historyError;
    // Set last so that it outranks kFailed: a backlog over its limit together with an unreadable
    // history exits with 3, and both problems are still listed.
    code = kUnknown;
  }
  return code;
}

// Takes the code and problems that StatusVerdict has already worked out, so the JSON and the exit
// code of the command cannot disagree. Whatever has no value (a time, the oldest held row, the
// last pass) is null, and its key stays in place for the reader.
void PrintStatusJson(const health::Report& r, int code, const QStringList& problems) {
  QJsonArray tables;
  for (const health::TableBacklog& t : r.backlog)
    tables.append(QJsonObject{
        {u"table"_s, t.table},
        {u"unprocessed"_s, t.unprocessed},
        {u"oldest"_s, OrNull(t.oldest)},
        {u"ageSeconds"_s, t.oldest.isValid() ? QJsonValue(SecondsSince(t.oldest)) : QJsonValue()}});
  // "healthy" is true for kOk alone, so "cannot tell" counts as not healthy; "exitCode" tells the
  // two apart. "passPid" is null unless a pass is running and its process number is known.
  QJsonObject o{
      {u"healthy"_s, code == kOk},
      {u"exitCode"_s, code},
      {u"problems"_s, QJsonArray::fromStringList(problems)},
      {u"staging"_s, r.stagingOk ? QJsonValue(u"ok"_s) : QJsonValue(r.stagingError)},
      {u"backlog"_s, tables},
      {u"unprocessed"_s, r.Unprocessed()},
      {u"held"_s, r.held},
      {u"oldestHeld"_s, r.oldestHeld
                            ? QJsonValue(QJsonObject{{u"table"_s, r.oldestHeld->table},
                                                     {u"key"_s, r.oldestHeld->rowKey},
                                                     {u"businessKey"_s, r.oldestHeld->businessKey},
                                                     {u"since"_s, OrNull(r.oldestHeld->firstHeld)},
                                                     {u"reason"_s, r.oldestHeld->reason}})
                            : QJsonValue()},
      {u"lastPass"_s, r.lastPass ? QJsonValue(RunJson(*r.lastPass, false)) : QJsonValue()},
      {u"lastIdlePass"_s, OrNull(r.lastIdlePass)},
      {u"passRunning"_s, r.writer.running},
      {u"passHolder"_s, r.writer.holder},
      {u"passPid"_s, r.writer.running && r.writer.pid ? QJsonValue(r.writer.pid) : QJsonValue()},
      {u"flatFile"_s, QJsonObject{{u"path"_s, r.flatFile},
                                  {u"exists"_s, r.flatFileExists},
                                  {u"size"_s, r.flatFileSize},
                                  {u"modified"_s, OrNull(r.flatFileModified)}}},
      {u"agesFrom"_s, u"UpdateDate, set by the business machine's clock"_s}};
  PrintJson(o);
}

void PrintStatusTable(const health::Report& r, const QStringList& problems) {
  // With unreadable staging tables this whole part is skipped, as zeros would look like an empty
  // backlog. The reason still appears under Health, where StatusVerdict has put it.
  if (r.stagingOk) {
    QList<QVariantList> rows;
    for (const health::TableBacklog& t : r.backlog)
      rows << QVariantList{t.table, t.unprocessed,
                           t.oldest.isValid() ? QVariant(t.oldest) : QVariant(),
                           t.oldest.isValid() ? Age(SecondsSince(t.oldest)) : QString()};
    // The last row sums the tables up: the total of waiting rows and the oldest change among them.
    // Like the rows above, it leaves date and age blank when nothing waits.
    rows << QVariantList{u"(all)"_s, r.Unprocessed(),
                         r.Oldest().isValid() ? QVariant(r.Oldest()) : QVariant(),
                         r.Oldest().isValid() ? Age(SecondsSince(r.Oldest())) : QString()};
    PrintRows({u"Table"_s, u"Unprocessed"_s, u"Oldest change"_s, u"Age"_s}, rows, Format::Table);
    Out(u"(ages are measured from UpdateDate, which the business machine's clock sets)"_s);
    if (r.oldestHeld)
      Out(u"Held back:     %1 row(s); the longest held: %2 %3 %4 since %5: %6"_s.arg(r.held).arg(
          r.oldestHeld->table, r.oldestHeld->rowKey, r.oldestHeld->businessKey,
          Shown(r.oldestHeld->firstHeld), r.oldestHeld->reason));
    else
      Out(u"Held back:     none"_s);
  }
  // Three cases that must not be mixed up: a known last pass, a history that could not be read,
  // and a readable history without any pass. The error is tested before the last case so that a
  // failed read is never shown as "none".
  if (r.lastPass) {
    const history::Run& p = *r.lastPass;
    Out(u"Last pass:     run %1 at %2 by %3: %4, %5 records, %6 failed"_s.arg(p.id)
            .arg(Shown(p.started), p.program, p.ShownOutcome())
            .arg(p.Written())
            .arg(p.Failed()));
  } else if (!r.historyError.isEmpty()) {
    Out(u"Last pass:     the history cannot be read (%1)"_s.arg(r.historyError));
  } else {
    Out(u"Last pass:     none in the history"_s);
  }
  if (r.lastIdlePass.isValid())
    Out(u"Last pass that found nothing to send: %1"_s.arg(Shown(r.lastIdlePass)));
  // A running writer whose holder is empty is still reported as running, only without a name.
  Out(u"Pass running:  %1"_s.arg(r.writer.running
                                     ? u"yes (%1)"_s.arg(r.writer.holder.isEmpty()
                                                             ? u"a writer without a marker"_s
                                                             : r.writer.holder)
                                     : u"no"_s));
  Out(u"Flat file:     %1"_s.arg(
      r.flatFileExists ? u"%1, %2 bytes, changed %3 (%4 ago)"_s.arg(r.flatFile)
                             .arg(r.flatFileSize)
                             .arg(Shown(r.flatFileModified), Age(SecondsSince(r.flatFileModified)))
                       : r.flatFile + u" (none)"_s));
  if (problems.isEmpty())
    Out(u"Health:        ok"_s);
  else
    for (const QString& p : problems) Out(u"Health:        "_s + p);
}

// The exit code is the command's real answer, and it is the same for both formats. CSV parses as a
// format but is refused, since the report is not one table. An engine that does not open gives
// kUnknown, not kFailed, so that a monitor does not take it for a passed limit.
int StatusCommand(Cli& cli, const StatusArgs& a) {
  Format format;
  if (!ParseFormat(a.format, &format) || format == Format::Csv) {
    Err(u"vyk6: --format takes table or json"_s);
    return kUsage;
  }
  auto engine = cli.OpenEngine();
  if (!engine) return kUnknown;
  const health::Report r = health::Check(*engine);
  QStringList problems;
  const int code = StatusVerdict(r, a, &problems);
  if (format == Format::Json)
    PrintStatusJson(r, code, problems);
  else
    PrintStatusTable(r, problems);
  return code;
}

}  // namespace

// The argument structs are static because the parser keeps references to their fields and fills
// them after this function has returned; locals would be gone by then. The actions capture only
// `cli`, which must therefore outlive the parse as well.
void AddHistoryCommands(CLI::App& app, Cli& cli) {
  static HistoryArgs h;
  CLI::App* history = app.add_subcommand(
      "history",
      "List the runs of the history, newest first, or show one run whole with its boxes");
  history->add_option("RUN", h.runId, "The number of one run to show whole");
  history->add_option("--last", h.last, "Only the newest N runs")->check(CLI::NonNegativeNumber);
  history->add_option("--since", h.since, "Only runs started on this day or later (DD-MM-YYYY)");
  history->add_flag("--failed", h.failed, "Only runs that failed, were refused or were killed");
  history->add_option("--format", h.format, "table, csv or json")->default_val("table");
  cli.Action(history, [&cli] { return History(cli, h); });

  // Its own static struct, so that the --format of status and that of history do not write to the
  // same text.
  static StatusArgs s;
  CLI::App* status = app.add_subcommand(
      "status",
      "What waits in the staging tables, the rows held back, the last pass and the flat file; "
      "a monitoring check: exit 0 healthy, 1 a row held back (beyond --max-held), a limit "
      "passed or the last pass failed, 3 cannot tell");
  status->add_option("--format", s.format, "table or json")->default_val("table");
  status
      ->add_option("--max-age", s.maxAge,
                   "Unhealthy when the oldest unprocessed row changed more than MINUTES ago")
      ->check(CLI::NonNegativeNumber);
  status->add_option("--max-backlog", s.maxBacklog, "Unhealthy when more than ROWS rows wait")
      ->check(CLI::NonNegativeNumber);
  status
      ->add_option("--max-held", s.maxHeld,
                   "Healthy with up to ROWS rows held back (default 0: any held row is unhealthy)")
      ->check(CLI::NonNegativeNumber);
  cli.Action(status, [&cli] { return StatusCommand(cli, s); });
}

}  // namespace vyk6::cli
