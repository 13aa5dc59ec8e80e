// A pass under faults injected at every step of its batches through the
// platform seam: a write, a flush, an opening or a cut of the flat file
// failing, the importer taking the file right after a write, a commit that
// fails or is lost with the connection (committed or not), the process
// killed before or after any of them. Whatever happens, once a normal pass
// has run after it, every row is marked and the files the importer gets
// (the flat file and the files taken away) hold each record whole, once,
// and twice at most for one record per take.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QHash>

#include "Vyk6Lib/Pass.h"
#include "Vyk6Lib/clVyk6.h"
#include "platform/fake/Faults.h"
#include "tests/StagingApp.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

using Vyk6Lib::clVyk6;
using FileOp = FileFaults::Op;
using FileAction = FileFaults::Action;
using CnnOp = ConnectionFaults::Op;
using CnnAction = ConnectionFaults::Action;

// Two tables, so two batches in a pass.
constexpr int kCarriers = 4;
constexpr int kCustomers = 3;
constexpr int kRows = kCarriers + kCustomers;

class PassFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<StagingApp>(tp.platform);
    for (int i = 0; i < kCarriers; ++i)
      app->Insert("Carrier", {{"CarrierNumber", QString::number(100 + i)}});
    for (int i = 0; i < kCustomers; ++i)
      app->Insert("Customer", {{"CustomerNumber", QString::number(200 + i)}});
  }

  // Back to every row unmarked, no journal and no flat file.
  void Reset() {
    app->Exec("UPDATE Carrier SET StatusFlag=0");
    app->Exec("UPDATE Customer SET StatusFlag=0");
    if (app->Scalar("SELECT COUNT(*) FROM sqlite_master WHERE name='VykPassJournal'").toInt() > 0)
      app->Exec("DELETE FROM VykPassJournal");
    QDir folder(app->folder());
    for (const QString& name : folder.entryList({"Felsa40.mnt*"}, QDir::Files | QDir::System))
      folder.remove(name);
  }

  // One pass on the folder, its flat file and connections from `files` and
  // `data` when given, every box answered `answer` where it can be.
  pass::Result Pass(FileSystem* files = nullptr, DataAccess* data = nullptr,
                    BoxAnswer answer = BoxAnswer::Cancel) {
    ScriptedMsgBox box;
    box.SetFallback(answer);
    Platform p = tp.platform;
    p.box = &box;
    if (files) p.files = files;
    if (data) p.data = data;
    clVyk6 engine(p);
    if (!engine.ReadParametes(app->folder())) return {};
    engine.SetStringCnxion();
    return pass::Procesar(engine, {});
  }

  // The same in a child process, which the faults may end as kill -9 would
  // end it; its exit code (9 when a fault ended it).
  int PassInChild(FileFaults& fileFaults, ConnectionFaults& cnnFaults) {
    app->Release();  // no SQLite connection crosses the fork
    const pid_t pid = ::fork();
    if (pid == 0) {
      FaultyFileSystem files(fileFaults);
      FaultyDataAccess data(*tp.platform.data, cnnFaults);
      Pass(&files, &data);
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The files the importer got or gets: the flat file and those taken away.
  QStringList Files() {
    QDir folder(app->folder());
    QStringList files;
    for (const QString& name : folder.entryList({"Felsa40.mnt", "Felsa40.mnt.taken*"}, QDir::Files))
      files << folder.filePath(name);
    return files;
  }

  // Each record line of those files with its count; *partial counts the
  // pieces without a line end.
  QHash<QByteArray, int> Records(int* partial) {
    QHash<QByteArray, int> records;
    *partial = 0;
    for (const QString& path : Files()) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      QList<QByteArray> lines = f.readAll().split('\n');
      if (!lines.last().isEmpty()) ++*partial;
      lines.removeLast();
      for (const QByteArray& line : lines) ++records[line];
    }
    return records;
  }

  // Runs a normal pass after whatever went before it; then every row is
  // marked and every record is there whole, with at most `extra` copies
  // more than one.
  void ExpectEachRecordOnce(int extra, const std::string& what) {
    const pass::Result r = Pass();
    EXPECT_TRUE(r.ok) << what;
    EXPECT_EQ(app->Scalar("SELECT COUNT(*) FROM Carrier WHERE StatusFlag=1").toInt() +
                  app->Scalar("SELECT COUNT(*) FROM Customer WHERE StatusFlag=1").toInt(),
              kRows)
        << what;
    int partial = 0;
    const QHash<QByteArray, int> records = Records(&partial);
    EXPECT_EQ(records.size(), kRows) << what;  // a cut or glued record would be one more
    int copies = 0;
    for (const int n : records) copies += n - 1;
    EXPECT_LE(copies, extra) << what;
    EXPECT_EQ(partial, 0) << what;
  }

  static std::string Describe(const char* kind, int op, int nth, int action, BoxAnswer answer) {
    return QString("%1 op %2 #%3 action %4 answered %5")
        .arg(kind)
        .arg(op)
        .arg(nth)
        .arg(action)
        .arg(AnswerCaption(answer))
        .toStdString();
  }

  TestPlatform tp;
  std::unique_ptr<StagingApp> app;
};

// A write, a flush, an opening, a follow or a cut of the flat file failing
// (answered Retry, then a normal pass), or the importer taking the file
// right after it: nothing lost, and a take costs one record at most.
TEST_F(PassFaults, AFileFaultAtAnyStepLosesNothingAndATakeCostsOneRecordAtMost) {
  for (const FileOp op : {FileOp::Open, FileOp::Write, FileOp::Sync, FileOp::Follow, FileOp::Cut})
    for (const FileAction action : {FileAction::Fail, FileAction::TakeAfter})
      for (int nth = 1; nth <= (op == FileOp::Write ? kRows + 3 : 3); ++nth)
        for (const BoxAnswer answer : {BoxAnswer::Retry, BoxAnswer::Cancel}) {
          const std::string what =
              Describe("file", static_cast<int>(op), nth, static_cast<int>(action), answer);
          Reset();
          FileFaults faults;
          faults.Add(op, nth, action);
          FaultyFileSystem files(faults);
          Pass(&files, nullptr, answer);
          ExpectEachRecordOnce(faults.Takes(), what);
          if (HasFailure()) return;
        }
}

// A commit that fails, or whose connection is lost before or after the
// database committed, answered Retry or Cancel: the journal tells which,
// and no record is lost or written twice.
TEST_F(PassFaults, ACommitFailedOrLostAtAnyStepIsSettledByTheJournal) {
  for (const CnnAction action : {CnnAction::Fail, CnnAction::LoseBefore, CnnAction::LoseAfter})
    for (int nth = 1; nth <= 6; ++nth)
      for (const BoxAnswer answer : {BoxAnswer::Retry, BoxAnswer::Cancel}) {
        const std::string what = Describe("commit", 0, nth, static_cast<int>(action), answer);
        Reset();
        ConnectionFaults faults;
        faults.Add(CnnOp::Commit, nth, action);
        FaultyDataAccess data(*tp.platform.data, faults);
        const pass::Result r = Pass(nullptr, &data, answer);
        if (answer == BoxAnswer::Cancel && action != CnnAction::Fail && r.boxes > 0) {
          // A commit in doubt answered Cancel ends the pass there: no later
          // table writes behind records whose fate the journal must tell.
          EXPECT_FALSE(r.ok) << what;
          if (!r.tables.isEmpty()) {
            EXPECT_FALSE(r.tables.last().ok) << what;
          }
        }
        ExpectEachRecordOnce(0, what);
        if (HasFailure()) return;
      }
}

// The process killed (as kill -9 ends it) before or after any step of the
// file or of a commit: the next pass cuts what was never committed, and
// writes each record once.
TEST_F(PassFaults, AKillAtAnyStepIsRepairedByTheNextPass) {
  struct Step {
    bool file;  // a step of the flat file, else a commit
    int op;
    int last;  // the steps walked: 1 to last
  };
  for (const Step& step : {Step{true, static_cast<int>(FileOp::Open), 2},
                           Step{true, static_cast<int>(FileOp::Write), kRows + 1},
                           Step{true, static_cast<int>(FileOp::Sync), 3},
                           Step{false, static_cast<int>(CnnOp::Commit), 6}})
    for (const bool before : {true, false})
      for (int nth = 1; nth <= step.last; ++nth) {
        const std::string what =
            Describe(step.file ? "kill at file" : "kill at commit", step.op, nth, before, {});
        Reset();
        FileFaults fileFaults;
        ConnectionFaults cnnFaults;
        if (step.file)
          fileFaults.Add(static_cast<FileOp>(step.op), nth,
                         before ? FileAction::ExitBefore : FileAction::ExitAfter);
        else
          cnnFaults.Add(static_cast<CnnOp>(step.op), nth,
                        before ? CnnAction::ExitBefore : CnnAction::ExitAfter);
        PassInChild(fileFaults, cnnFaults);
        ExpectEachRecordOnce(0, what);
        if (HasFailure()) return;
      }
}

// The importer takes the file in the middle of a batch, and the pass is
// killed before that batch's commit: the records already in the taken file
// were committed at the take, and the new file's uncommitted records are
// cut by the next pass, so the take costs the record in flight at most.
TEST_F(PassFaults, ATakeInTheMiddleOfABatchThenAKillCostsOneRecordAtMost) {
  struct Case {
    int takeAfterWrite;
    FileOp killAt;
    int killNth;
  };
  for (const Case& c :
       {Case{2, FileOp::Write, 4}, Case{2, FileOp::Write, 5}, Case{1, FileOp::Write, 3},
        Case{3, FileOp::Sync, 1}, Case{kCarriers, FileOp::Write, kCarriers + 2}}) {
    const std::string what = QString("take after write %1, kill before %2 #%3")
                                 .arg(c.takeAfterWrite)
                                 .arg(static_cast<int>(c.killAt))
                                 .arg(c.killNth)
                                 .toStdString();
    Reset();
    FileFaults fileFaults;
    ConnectionFaults cnnFaults;
    fileFaults.Add(FileOp::Write, c.takeAfterWrite, FileAction::TakeAfter);
    fileFaults.Add(c.killAt, c.killNth, FileAction::ExitBefore);
    EXPECT_EQ(PassInChild(fileFaults, cnnFaults), 9) << what;
    ASSERT_EQ(Files().size(), 2) << what;  // the taken file and the new one
    ExpectEachRecordOnce(1, what);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace vyk6::test
