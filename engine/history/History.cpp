// The history of runs in history.db: written straight on SQLite (the
// platform's SqliteFile) in WAL mode (a crash loses at most the run in work,
// never the file), read by the history and status commands and the
// operator program.
#include "Vyk6Lib/History.h"

#include <cerrno>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSysInfo>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/config/Options.h"
#include "engine/object/EngineAccess.h"
#include "platform/Process.h"
#include "platform/Secrets.h"
#include "platform/SqliteFile.h"

namespace vyk6::history {

using namespace Qt::StringLiterals;

namespace {

const QString kSource = QStringLiteral("history.db");
// The history's own error numbers, those of the system for the same causes.
constexpr qint32 kNotFound = ENOENT;  // no history file, or no such run
constexpr qint32 kReadOnly = EACCES;  // the history cannot be written
constexpr int kBusyMs = 3000;         // another process writing its run

const char kSchema[] =
    "CREATE TABLE IF NOT EXISTS Run ("
    " Id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " Kind TEXT NOT NULL, Started TEXT NOT NULL, Ended TEXT,"
    " Program TEXT, Host TEXT, Pid INTEGER, Criterion TEXT,"
    " FlatFile TEXT, SizeBefore INTEGER, SizeAfter INTEGER,"
    " Outcome TEXT NOT NULL, Message TEXT);"
    "CREATE INDEX IF NOT EXISTS RunStarted ON Run (Started);"
    "CREATE TABLE IF NOT EXISTS RunTable ("
    " RunId INTEGER NOT NULL, Seq INTEGER NOT NULL, TableName TEXT,"
    " Selected INTEGER, Written INTEGER, Failed INTEGER, Result TEXT,"
    " Held INTEGER NOT NULL DEFAULT 0,"
    " PRIMARY KEY (RunId, Seq));"
    "CREATE TABLE IF NOT EXISTS RunBox ("
    " RunId INTEGER NOT NULL, Seq INTEGER NOT NULL, At TEXT, Title TEXT, Body TEXT,"
    " Answer TEXT, PRIMARY KEY (RunId, Seq));"
    "CREATE TABLE IF NOT EXISTS Meta (Name TEXT PRIMARY KEY, Value TEXT);";

// Times are kept in UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ", which sorts as text.
QString Stamp(const QDateTime& t) { return t.toUTC().toString(u"yyyy-MM-ddTHH:mm:ss.zzz'Z'"_s); }
QDateTime FromStamp(const QString& text) {
  QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
  return t.isValid() ? t.toLocalTime() : QDateTime();
}

QString g_caller;

QString AnswerWord(BoxAnswer a) { return AnswerCaption(a).remove(u'&'); }

// One connection to history.db.
class Db {
 public:
  // Opens (and for writing makes) the history. A file whose permissions
  // allow nobody to write it is opened for reading only, whoever runs.
  Status Open(const QString& path, bool write) {
    const QFileInfo info(path);
    if (!write && !info.exists())
      return Status::Error(kNotFound, u"no history yet (%1)"_s.arg(path), kSource);
    if (write && info.exists() &&
        !(QFile::permissions(path) & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)))
      return Status::Error(kReadOnly, u"%1 is read-only"_s.arg(path), kSource);
    if (!file_.Open(path, write, kBusyMs)) return Failed(path);
    if (!write) {
      // A file made by hand and never written by a run holds no runs; a
      // file that is no database cannot be read.
      Status s;
      bool found = false;
      {
        SqliteFileStatement q(file_, "SELECT 1 FROM sqlite_master WHERE name='Run'");
        found = q.Next(&s);
      }  // finalized before its failure is read
      if (!s.ok()) return Failed(path);
      empty_ = !found;
      return Status::Ok();
    }
    Status s = Exec("PRAGMA journal_mode=WAL");
    if (s.ok()) s = Exec("PRAGMA synchronous=NORMAL");
    if (s.ok()) s = Exec(kSchema);
    // A history made before rows were held back gets their column.
    if (s.ok() && !HasHeld(&s) && s.ok())
      s = Exec("ALTER TABLE RunTable ADD COLUMN Held INTEGER NOT NULL DEFAULT 0");
    return s.ok() ? s : Failed(path);
  }

  // Whether RunTable has the column of held rows (a history made before
  // it has not, and one opened for reading keeps it so).
  bool HasHeld(Status* s) {
    SqliteFileStatement q(file_,
                          "SELECT COUNT(*) FROM pragma_table_info('RunTable') WHERE name='Held'");
    return q.Next(s) && q.Int(0) > 0;
  }

  Status Exec(const char* sql) { return file_.Exec(sql); }
  Status ExecKept(const char* sql) { return file_.ExecKept(sql); }
  Status Failed(const QString& path) const { return file_.Failed(path); }
  bool IsOpen() const { return file_.IsOpen(); }
  qint64 LastInsertId() const { return file_.LastInsertId(); }
  SqliteFile& file() { return file_; }
  // Opened for reading: the file holds no history tables yet.
  bool empty() const { return empty_; }

 private:
  SqliteFile file_{kSource};
  bool empty_ = false;
};

// A statement with values bound in order, prepared once per connection: a
// run writes the same few statements at every commit.
class Stmt : public SqliteFileStatement {
 public:
  Stmt(Db& db, const char* sql) : SqliteFileStatement(db.file(), sql, Keep::kYes) {}
};

// The secrets of the engine's connection strings, masked in what is kept.
QStringList SecretsOf(const Engine& e) {
  QStringList secrets;
  for (const QString* text : {&e.p.CnnDestString, &e.p.CnnOrigString})
    secrets << vyk6::SecretsOf(ConnectionString(*text));
  return secrets;
}

// What is kept masks the engine's secrets, and any password a text quotes.
QString Masked(const QString& text, const QStringList& secrets) {
  return MaskSecrets(text, secrets, MaskPairs::kYes);
}

qint64 SizeOf(const QString& path) {
  const QFileInfo info(path);
  return info.exists() ? info.size() : -1;
}

// Whether this process has said that its history cannot be written.
bool g_noticeGiven = false;

Status ReadTables(Db& db, Run* run) {
  Status s;
  const bool held = db.HasHeld(&s);
  if (!s.ok()) return s;
  Stmt q(db, held ? "SELECT TableName, Selected, Written, Failed, Result, Held FROM RunTable "
                    "WHERE RunId=? ORDER BY Seq"
                  : "SELECT TableName, Selected, Written, Failed, Result, 0 FROM RunTable "
                    "WHERE RunId=? ORDER BY Seq");
  q.Bind(run->id);
  // The table at work when its run was killed shows as killed too.
  const bool killed = run->ShownOutcome() == u"killed";
  while (q.Next(&s)) {
    TableLine line{q.Text(0), q.Int(1), q.Int(2), q.Int(3), q.Text(4), q.Int(5)};
    if (killed && line.result == QLatin1String(outcome::kRunning)) line.result = u"killed"_s;
    run->tables << line;
  }
  return s;
}

Status ReadBoxes(Db& db, Run* run) {
  Stmt q(db, "SELECT At, Title, Body, Answer FROM RunBox WHERE RunId=? ORDER BY Seq");
  q.Bind(run->id);
  Status s;
  while (q.Next(&s)) run->boxes << BoxLine{FromStamp(q.Text(0)), q.Text(1), q.Text(2), q.Text(3)};
  run->boxCount = static_cast<int>(run->boxes.size());
  return s;
}

constexpr char kRunColumns[] =
    "SELECT Id, Kind, Started, Ended, Program, Host, Pid, Criterion, FlatFile, SizeBefore, "
    "SizeAfter, Outcome, Message, (SELECT COUNT(*) FROM RunBox b WHERE b.RunId=Run.Id) FROM Run ";

Run RunOf(const Stmt& q) {
  Run r;
  r.id = q.Int(0);
  r.kind = q.Text(1);
  r.started = FromStamp(q.Text(2));
  r.ended = FromStamp(q.Text(3));
  r.program = q.Text(4);
  r.host = q.Text(5);
  r.pid = q.Int(6);
  r.criterion = q.Text(7);
  r.flatFile = q.Text(8);
  r.sizeBefore = q.IsNull(9) ? -1 : q.Int(9);
  r.sizeAfter = q.IsNull(10) ? -1 : q.Int(10);
  r.outcome = q.Text(11);
  r.message = q.Text(12);
  r.boxCount = static_cast<int>(q.Int(13));
  return r;
}

}  // namespace

qint64 Run::Selected() const {
  qint64 n = 0;
  for (const TableLine& t : tables) n += t.selected;
  return n;
}
qint64 Run::Written() const {
  qint64 n = 0;
  for (const TableLine& t : tables) n += t.written;
  return n;
}
qint64 Run::Failed() const {
  qint64 n = 0;
  for (const TableLine& t : tables) n += t.failed;
  return n;
}

bool Run::ProcessAlive() const {
  if (pid <= 0 || host != QSysInfo::machineHostName()) return true;  // cannot tell: say alive
  return process::Alive(pid);
}

QString Run::ShownOutcome() const {
  if (outcome == QLatin1String(outcome::kRunning) && !ProcessAlive()) return u"killed"_s;
  return outcome;
}

bool Run::IsFailure() const {
  const QString shown = ShownOutcome();
  return shown == QLatin1String(outcome::kFailed) || shown == QLatin1String(outcome::kRefused) ||
         shown == u"killed"_s;
}

QString PathIn(const QString& appFolder) { return appFolder + u"history.db"_s; }

void SetCaller(const QString& who) { g_caller = who; }

QString Caller() {
  if (!g_caller.isEmpty()) return g_caller;
  return QCoreApplication::instance() ? QCoreApplication::applicationName() : u"Vyk6Lib"_s;
}

// ---------------------------------------------------------------------------
// Recording.

struct Recorder::Impl {
  Engine* engine = nullptr;
  Db db;
  bool usable = false;
  qint64 id = 0;  // 0 until the run takes its row (EnsureRun)
  int boxes = 0;
  int tables = 0;
  QHash<QString, int> tableSeq;  // the line of each table recorded so far
  // Lines of tables that did nothing, recorded before the run took its row:
  // they take theirs with it, in their order, and go with a pass that found
  // nothing.
  QList<TableLine> pending;
  // The run's row as it will be inserted.
  QString kind;
  QString criterion;
  QDateTime started;
  qint64 sizeBefore = -1;
  bool ended = false;
  QString flatFile;
  QStringList secrets;
  int keepDays = 90;
  qint64 keepRuns = 1000;
  QString notice;
  ErrorBox::Observer previous;

  // A failure to write: the history is left for the rest of the run, and
  // the process says so once.
  void Lost(const Status& s) {
    usable = false;
    if (g_noticeGiven) return;
    g_noticeGiven = true;
    notice = u"the history of runs cannot be written (%1); the work goes on without it"_s.arg(
        s.error().description);
  }

  void Write(const std::function<Status()>& step) {
    if (!usable) return;
    Status s = db.ExecKept("BEGIN IMMEDIATE");
    if (s.ok()) s = step();
    if (s.ok()) s = db.ExecKept("COMMIT");
    if (!s.ok()) {
      db.ExecKept("ROLLBACK");
      Lost(s);
    }
  }

  // The run takes its row, and its number, at the first thing worth
  // keeping (a commit, a box, a table, its end), so that passes that find
  // nothing leave no gap in the numbers. Inside a Write.
  Status EnsureRun() {
    if (id != 0) return Status::Ok();
    Stmt insert(db,
                "INSERT INTO Run (Kind, Started, Program, Host, Pid, Criterion, FlatFile, "
                "SizeBefore, Outcome) VALUES (?,?,?,?,?,?,?,?,?)");
    insert.Bind(kind)
        .Bind(Stamp(started))
        .Bind(Caller())
        .Bind(QSysInfo::machineHostName())
        .Bind(QCoreApplication::applicationPid())
        .Bind(Masked(criterion, secrets))
        .Bind(flatFile);
    if (sizeBefore < 0)
      insert.Bind(QString());
    else
      insert.Bind(sizeBefore);
    insert.Bind(QString::fromLatin1(outcome::kRunning));
    Status s = insert.Run();
    if (!s.ok()) return s;
    id = db.LastInsertId();
    const QList<TableLine> lines = std::exchange(pending, {});
    for (const TableLine& line : lines)
      if (s = PutTable(line); !s.ok()) return s;
    return s;
  }

  // The table's line, new or brought up to date. Inside a Write.
  Status PutTable(const TableLine& line) {
    if (id == 0 && line.selected == 0 && line.written == 0 && line.failed == 0 && line.held == 0 &&
        !tableSeq.contains(line.table)) {
      for (TableLine& waiting : pending)
        if (waiting.table == line.table) {
          waiting = line;
          return Status::Ok();
        }
      pending << line;
      return Status::Ok();
    }
    if (Status s = EnsureRun(); !s.ok()) return s;
    const auto seq = tableSeq.constFind(line.table);
    if (seq != tableSeq.cend())
      return Stmt(db,
                  "UPDATE RunTable SET Selected=?, Written=?, Failed=?, Result=?, Held=? "
                  "WHERE RunId=? AND Seq=?")
          .Bind(line.selected)
          .Bind(line.written)
          .Bind(line.failed)
          .Bind(line.result)
          .Bind(line.held)
          .Bind(id)
          .Bind(*seq)
          .Run();
    const Status s = Stmt(db,
                          "INSERT INTO RunTable (RunId, Seq, TableName, Selected, Written, "
                          "Failed, Result, Held) VALUES (?,?,?,?,?,?,?,?)")
                         .Bind(id)
                         .Bind(tables + 1)
                         .Bind(line.table)
                         .Bind(line.selected)
                         .Bind(line.written)
                         .Bind(line.failed)
                         .Bind(line.result)
                         .Bind(line.held)
                         .Run();
    if (s.ok()) tableSeq.insert(line.table, ++tables);
    return s;
  }

  // The flat file's size now, as the run's size after.
  Status PutSizeAfter() {
    Stmt update(db, "UPDATE Run SET SizeAfter=? WHERE Id=?");
    const qint64 size = SizeOf(flatFile);
    if (size < 0)
      update.Bind(QString());
    else
      update.Bind(size);
    return update.Bind(id).Run();
  }

  // Runs older than the days kept go, but never the newest keepRuns.
  Status Prune() {
    const QString cutoff = Stamp(QDateTime::currentDateTime().addDays(-keepDays));
    Stmt old(db,
             "SELECT Id FROM Run WHERE Started < ? AND Id <= "
             "(SELECT Id FROM Run ORDER BY Id DESC LIMIT 1 OFFSET ?) ORDER BY Id DESC LIMIT 1");
    old.Bind(cutoff).Bind(keepRuns);
    Status s;
    if (!old.Next(&s)) return s;
    const qint64 upTo = old.Int(0);
    for (const char* sql :
         {"DELETE FROM RunBox WHERE RunId <= ?", "DELETE FROM RunTable WHERE RunId <= ?",
          "DELETE FROM Run WHERE Id <= ?"})
      if (s = Stmt(db, sql).Bind(upTo).Run(); !s.ok()) return s;
    return s;
  }
};

Recorder::Recorder(Vyk6Lib::clVyk6& engine, const QString& kind, const QString& criterion)
    : d_(std::make_unique<Impl>()) {
  Engine& e = EngineAccess::Of(engine);
  d_->engine = &e;
  d_->keepDays = static_cast<int>(std::min<qint64>(NumericValue(e.p.OptHistDias), 100000));
  d_->keepRuns = NumericValue(e.p.OptHistMinimo);
  if (regional::IsBlank(e.p.OptHistDias)) d_->keepDays = 90;
  if (regional::IsBlank(e.p.OptHistMinimo)) d_->keepRuns = 1000;
  if (d_->keepDays <= 0) return;                // the history is switched off
  if (regional::IsBlank(e.p.VkDirApp)) return;  // no application folder to keep it in
  d_->flatFile = e.p.VkDirArchivo + e.p.VkFilename;
  d_->secrets = SecretsOf(e);
  if (Status s = d_->db.Open(PathIn(e.p.VkDirApp), true); !s.ok()) {
    d_->Lost(s);
    return;
  }
  d_->usable = true;
  d_->kind = kind;
  d_->criterion = criterion;
  d_->started = QDateTime::currentDateTime();
  d_->sizeBefore = SizeOf(d_->flatFile);
  if (!d_->usable) return;
  Impl* d = d_.get();
  d_->previous =
      e.errors.SetObserver([d](const QString& text, const QString& title, BoxAnswer answer) {
        if (d->previous) d->previous(text, title, answer);
        d->Write([&] {
          if (Status s = d->EnsureRun(); !s.ok()) return s;
          return Stmt(d->db,
                      "INSERT INTO RunBox (RunId, Seq, At, Title, Body, Answer) "
                      "VALUES (?,?,?,?,?,?)")
              .Bind(d->id)
              .Bind(++d->boxes)
              .Bind(Stamp(QDateTime::currentDateTime()))
              .Bind(title)
              .Bind(Masked(text, d->secrets))
              .Bind(AnswerWord(answer))
              .Run();
        });
      });
}

Recorder::~Recorder() {
  if (!d_->ended) End(QString::fromLatin1(outcome::kFailed));
  if (d_->engine && d_->db.IsOpen() && d_->usable) d_->engine->errors.SetObserver(d_->previous);
}

void Recorder::Table(const TableLine& line) {
  d_->Write([&] { return d_->PutTable(line); });
}

void Recorder::Progress(const TableLine& line) {
  d_->Write([&] {
    Status s = d_->PutTable(line);
    if (s.ok()) s = d_->PutSizeAfter();
    return s;
  });
}

void Recorder::End(const QString& outcome, const QString& message) {
  if (d_->ended) return;
  d_->ended = true;
  d_->Write([&] {
    if (Status s = d_->EnsureRun(); !s.ok()) return s;
    Stmt update(d_->db, "UPDATE Run SET Ended=?, SizeAfter=?, Outcome=?, Message=? WHERE Id=?");
    update.Bind(Stamp(QDateTime::currentDateTime()));
    const qint64 size = SizeOf(d_->flatFile);
    if (size < 0)
      update.Bind(QString());
    else
      update.Bind(size);
    update.Bind(outcome)
        .Bind(message.isEmpty() ? QString() : Masked(message, d_->secrets))
        .Bind(d_->id);
    Status s = update.Run();
    if (s.ok()) s = d_->Prune();
    return s;
  });
}

void Recorder::EndIdle() {
  if (d_->ended) return;
  d_->ended = true;
  d_->Write([&] {
    // A run that took its row (a box was shown) leaves it.
    if (d_->id != 0)
      for (const char* sql : {"DELETE FROM RunBox WHERE RunId=?",
                              "DELETE FROM RunTable WHERE RunId=?", "DELETE FROM Run WHERE Id=?"})
        if (Status s = Stmt(d_->db, sql).Bind(d_->id).Run(); !s.ok()) return s;
    return Stmt(d_->db, "INSERT OR REPLACE INTO Meta (Name, Value) VALUES ('LastIdlePass', ?)")
        .Bind(Stamp(QDateTime::currentDateTime()))
        .Run();
  });
}

QString Recorder::notice() const { return d_->notice; }

// ---------------------------------------------------------------------------
// Reading.

namespace {

Status ListRuns(const QString& appFolder, const Query& query, QList<Run>* runs) {
  runs->clear();
  if (!QFileInfo::exists(PathIn(appFolder))) return Status::Ok();
  Db db;
  if (Status s = db.Open(PathIn(appFolder), false); !s.ok() || db.empty()) return s;
  QByteArray sql = kRunColumns;
  sql += query.since ? "WHERE Started >= ? " : "";
  sql += "ORDER BY Id DESC";
  Stmt q(db, sql.constData());
  if (query.since) q.Bind(Stamp(query.since->startOfDay()));
  Status s;
  while (q.Next(&s)) {
    Run r = RunOf(q);
    if (Status t = ReadTables(db, &r); !t.ok()) return t;
    if (query.failedOnly && !r.IsFailure()) continue;
    runs->append(std::move(r));
    if (query.last > 0 && runs->size() >= query.last) break;
  }
  return s;
}

Status FindRun(const QString& appFolder, qint64 id, Run* run) {
  Db db;
  if (Status s = db.Open(PathIn(appFolder), false); !s.ok()) return s;
  if (db.empty()) return Status::Error(kNotFound, u"there is no run %1"_s.arg(id), kSource);
  QByteArray sql = kRunColumns;
  sql += "WHERE Id=?";
  Stmt q(db, sql.constData());
  q.Bind(id);
  Status s;
  if (!q.Next(&s))
    return s.ok() ? Status::Error(kNotFound, u"there is no run %1"_s.arg(id), kSource) : s;
  *run = RunOf(q);
  if (s = ReadTables(db, run); !s.ok()) return s;
  return ReadBoxes(db, run);
}

Status IdleTime(const QString& appFolder, QDateTime* at) {
  *at = QDateTime();
  if (!QFileInfo::exists(PathIn(appFolder))) return Status::Ok();
  Db db;
  if (Status s = db.Open(PathIn(appFolder), false); !s.ok() || db.empty()) return s;
  Stmt q(db, "SELECT Value FROM Meta WHERE Name='LastIdlePass'");
  Status s;
  if (q.Next(&s)) *at = FromStamp(q.Text(0));
  return s;
}

Status NewestPass(const QString& appFolder, std::optional<Run>* run) {
  run->reset();
  if (!QFileInfo::exists(PathIn(appFolder))) return Status::Ok();
  Db db;
  if (Status s = db.Open(PathIn(appFolder), false); !s.ok() || db.empty()) return s;
  QByteArray sql = kRunColumns;
  sql += "WHERE Kind='pass' AND Outcome<>'busy' ORDER BY Id DESC LIMIT 1";
  Stmt q(db, sql.constData());
  Status s;
  if (!q.Next(&s)) return s;
  Run r = RunOf(q);
  if (s = ReadTables(db, &r); !s.ok()) return s;
  *run = std::move(r);
  return s;
}

bool Said(const Status& s, QString* error) {
  if (error) *error = s.ok() ? QString() : s.error().description;
  return s.ok();
}

}  // namespace

bool List(const QString& appFolder, const Query& query, QList<Run>* runs, QString* error) {
  return Said(ListRuns(appFolder, query, runs), error);
}
bool Find(const QString& appFolder, qint64 id, Run* run, QString* error) {
  return Said(FindRun(appFolder, id, run), error);
}
bool LastIdlePass(const QString& appFolder, QDateTime* at, QString* error) {
  return Said(IdleTime(appFolder, at), error);
}
bool LastPass(const QString& appFolder, std::optional<Run>* run, QString* error) {
  return Said(NewestPass(appFolder, run), error);
}

}  // namespace vyk6::history
