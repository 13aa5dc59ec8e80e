// vyk6 init and vyk6 config from the command line.
#include <gtest/gtest.h>

#include <csignal>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "Vyk6Lib/clVyk6.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// Runs the built tool as a separate process and checks its exit codes, messages and the files it
// leaves. The fixture gives each test a fresh temporary directory and the path of an application
// folder that does not exist yet, so a test normally starts with init. Settings are then changed
// by one run and read back by another, which shows that they reached the disk. Later tests damage
// the folder, limit file sizes, plant links or kill the tool, and then check what the next init
// makes of the result.
class ConfigCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    app = tmp.filePath("app");
  }
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    // The marker tells a file that cannot be opened from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  static void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
  }
  QStringList Files() const {
    // The System filter makes broken symbolic links appear in the list and Hidden adds dot files,
    // so a leftover of either kind makes a comparison with the expected list fail.
    return QDir(app).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
  }
  // The password option 24 holds, unscrambled, as the engine reads it.
  QString StoredPassword() {
    // A new engine object has to load the option from the store, so the result is what the tool
    // saved.
    TestPlatform tp;
    Vyk6Lib::clVyk6 e(tp.platform);
    EXPECT_TRUE(e.ReadParametes(app));
    return e.PwdDecrypt();
  }
  QTemporaryDir tmp;
  QString app;
};

// Kept in name order, because it is compared with the sorted result of Files() as a whole.
const QStringList kComplete{"APPINI.ini", "dbini.mdb", "staging.db"};

// What the terminal showed while `vyk6 ARGS` ran on it, `typed` being typed
// once the tool has shown `prompt`; the exit code in *exitCode.
QByteArray RunOnATerminal(const QStringList& args, const QByteArray& prompt,
                          const QByteArray& typed, int* exitCode) {
  // These arrays own the characters that argv points to, so they must stay unchanged until execv.
  // Both are built before the fork, which leaves the child with nothing to do but start the tool.
  QList<QByteArray> bytes{QByteArrayLiteral("vyk6")};
  for (const QString& a : args) bytes << a.toUtf8();
  std::vector<char*> argv;
  for (QByteArray& b : bytes) argv.push_back(b.data());
  argv.push_back(nullptr);
  int master = -1;
  // The child gets a new terminal as its standard input, output and error, so the tool behaves as
  // it does for a person at a keyboard. A pipe would take the other way of reading the password.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    execv(VYK6_CLI_PATH, argv.data());
    // Reached when execv fails. _exit skips the exit handlers and buffered output the child
    // inherited from the test process; 127 is the shell's usual code for a command that could not
    // be run.
    _exit(127);
  }
  QByteArray shown;
  bool sent = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    // The limit is 20 seconds without output, counted anew for each wait, not for the whole run.
    if (poll(&p, 1, 20000) <= 0) break;
    char buf[256];
    const ssize_t n = read(master, buf, sizeof buf);
    // On Linux, reading the master side fails with an error once the other side is closed, so an
    // error ends the loop just as an end of file does.
    if (n <= 0) break;  // the tool has ended
    shown.append(buf, n);
    // The prompt may arrive in several pieces, so the search covers everything shown so far.
    // Typing before the prompt could reach the terminal while echo is still on, and the password
    // would then appear in the output. The flag keeps it from being typed again on later reads.
    if (!sent && shown.contains(prompt)) {
      sent = write(master, typed.constData(), typed.size()) == typed.size();
    }
  }
  // Closing the master hangs up the child's terminal, which normally ends a tool still waiting for
  // input. It comes before waitpid, which would otherwise wait for such a tool without limit.
  close(master);
  int status = 0;
  waitpid(pid, &status, 0);
  *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return shown;
}

TEST_F(ConfigCli, InitSetAndShow) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  EXPECT_TRUE(QFile::exists(app + "/APPINI.ini"));
  const CliRun set = RunCli({"config", "set", "4", "7", "--app", app});
  ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
  const CliRun show = RunCli({"config", "show", "--app", app});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  // The leading line break ties the number to the start of its line, so option 4 cannot be matched
  // by the end of 14 or 24.
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n4 +VkTerminal +7\\n")));
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n22 +OptAutenticacion +SQLITE\\n")));
  // The working folder is the default application folder.
  EXPECT_EQ(RunCli({"config", "show"}, app).out, show.out);
}

TEST_F(ConfigCli, PasswordsAreStoredScrambledAndShownMasked) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_EQ(RunCli({"config", "set", "24", "s3creto", "--app", app}).exitCode, 0);
  const CliRun show = RunCli({"config", "show", "--app", app});
  // The mask has eight asterisks although "s3creto" has seven characters, so it does not give the
  // length away.
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n24 +OptPassword +\\*{8}\\n")));
  EXPECT_FALSE(show.out.contains("s3creto"));
}

TEST_F(ConfigCli, APasswordGivenAsDashIsReadFromStandardInput) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  struct Row {
    QByteArray input;
    QString stored;
  };
  // One line end, LF or CR LF, is removed and nothing else: "con blanco \r\n" keeps its last
  // blank. Text after the first line is ignored, a missing line end is accepted, and an empty line
  // stores an empty password.
  for (const Row& r : {Row{"s3creto ñ\n", "s3creto ñ"}, Row{"con blanco \r\n", "con blanco "},
                       Row{"sin fin de linea", "sin fin de linea"},
                       Row{"primera\nsegunda\n", "primera"}, Row{"\n", ""}}) {
    SCOPED_TRACE(r.input.toStdString());
    const CliRun set = RunCliWithInput({"config", "set", "24", "-", "--app", app}, r.input);
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    EXPECT_EQ(set.out, r.stored.isEmpty() ? "Option 24 (OptPassword) = \n"
                                          : "Option 24 (OptPassword) = ********\n");
    // Every string contains the empty string, so this check would fail for the empty password.
    if (!r.stored.isEmpty()) {
      EXPECT_FALSE(set.out.contains(r.stored));
    }
    EXPECT_EQ(StoredPassword(), r.stored);
  }
  // Input that ends before any line is an error, unlike the lone line break above, which sets an
  // empty password.
  const CliRun ended = RunCliWithInput({"config", "set", "24", "-", "--app", app}, "");
  EXPECT_EQ(ended.exitCode, 2);
  EXPECT_TRUE(ended.err.contains("standard input")) << ended.err.toStdString();
  // The password as an argument still works; a "-" for another option is a value.
  ASSERT_EQ(RunCli({"config", "set", "24", "plain", "--app", app}).exitCode, 0);
  EXPECT_EQ(StoredPassword(), "plain");
  // RunCli connects the null device as input, so if "-" were read from there for this option too,
  // the run would meet an immediate end of input and not exit with 0.
  ASSERT_EQ(RunCli({"config", "set", "8", "-", "--app", app}).exitCode, 0);
}

TEST_F(ConfigCli, OnATerminalThePasswordIsAskedForAndNotEchoed) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  int exitCode = -1;
  // The typed text ends in CR, as the Enter key sends it. The stored value is expected without it.
  const QByteArray shown = RunOnATerminal({"config", "set", "24", "-", "--app", app},
                                          "Option 24 (OptPassword): ", "oculta 7\r", &exitCode);
  EXPECT_EQ(exitCode, 0) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Option 24 (OptPassword): ")) << shown.toStdString();
  EXPECT_FALSE(shown.contains("oculta")) << shown.toStdString();
  EXPECT_EQ(StoredPassword(), "oculta 7");
}

TEST_F(ConfigCli, ValuesAreCheckedAsTheOptionsDialogChecksThem) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  const QString out = tmp.filePath("out");
  ASSERT_TRUE(QDir().mkpath(out));
  const CliRun set = RunCli({"config", "set", "1", out, "--app", app});
  ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
  // The folder is stored with a slash added at its end.
  EXPECT_EQ(set.out, "Option 1 (VkDirArchivo) = " + out + "/\n");
  struct Case {
    QStringList setting;
    QString message;
  };
  const QString kOnlyAFileName =
      "Nombre de archivo incorrecto: escriba solo el nombre del archivo, sin carpeta !";
  const QString kControl = "no puede contener caracteres de control !";
  // The limits are tried one step beyond: 60 seconds against 59, 1000 minutes against 999, 256
  // characters against 255 and 51 against 50. /proc exists but takes no new files, which separates
  // the "cannot write" message from the "does not exist" one. Option 30 is refused here because
  // the interval of option 31 is still zero.
  const QList<Case> cases = {
      {{"1", tmp.filePath("no/such")}, "Directorio incorrecto: Ubicación de archivo no existe !"},
      {{"1", "/proc"}, "Directorio incorrecto: no se puede escribir en la ubicación de archivo !"},
      {{"1", ""},
       "El campo o variable 'UBICACIÓN DE ARCHIVO PLANO' No puede contener un valor "
       "NULO o de longitud cero! Escriba un valor correcto en este campo"},
      {{"20", " "}, "'NOMBRE DEL SERVIDOR' No puede contener un valor NULO"},
      {{"31", "1,60"}, "Valor inválido en el campo segundos. Máximo 59"},
      {{"31", "1000,0"}, "Valor inválido en el campo minutos. Máximo 999"},
      {{"30", "1"},
       "El valor del intervalo de tiempo (minutos/segundos) debe ser mayor que cero !"},
      {{"99", "31/02/2030"}, "Fecha de vencimiento incorrecta !"},
      {{"33", QString(256, 'x')}, "'OPCIÓN 33' No puede contener más de 255 caracteres!"},
      {{"24", QString(51, 'x')}, "'CONTRASEÑA' No puede contener más de 50 caracteres!"},
      {{"2", "../x"}, kOnlyAFileName},
      {{"2", "sub/x"}, kOnlyAFileName},
      {{"2", "sub\\x"}, kOnlyAFileName},
      {{"2", ".."}, kOnlyAFileName},
      {{"2", "a\nb"}, "Valor inválido en el campo NOMBRE DE ARCHIVO PLANO: " + kControl},
      {{"4", "7\n8"}, "Valor inválido en el campo ID DE TERMINAL: " + kControl},
      {{"20", "srv\t"}, "Valor inválido en el campo NOMBRE DEL SERVIDOR: " + kControl},
      {{"24", "cla\x7Fve"}, "Valor inválido en el campo CONTRASEÑA: " + kControl},
  };
  // Taken before the refused settings and compared after them, so a value that was rejected but
  // stored all the same would show up.
  const QString before = RunCli({"config", "show", "--app", app}).out;
  for (const Case& c : cases) {
    // Cut to 40 characters so that the 256-character value does not flood the failure message.
    SCOPED_TRACE(c.setting.join(' ').left(40).toStdString());
    const CliRun refused =
        RunCli(QStringList{"config", "set"} + c.setting + QStringList{"--app", app});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.startsWith("vyk6: option " + c.setting[0] + " was not changed: "))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(c.message)) << refused.err.toStdString();
  }
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).out, before);
  // Two dots are refused as a whole name, not as the beginning of a longer one.
  ASSERT_EQ(RunCli({"config", "set", "2", "..salida.mnt", "--app", app}).exitCode, 0);
  // In the order that makes sense, the interval and automatic sending.
  ASSERT_EQ(RunCli({"config", "set", "31", "2", "--app", app}).exitCode, 0);
  // The same setting was refused in the list above; it passes now because the interval has just
  // been set to two minutes.
  ASSERT_EQ(RunCli({"config", "set", "30", "1", "--app", app}).exitCode, 0);
  const QString show = RunCli({"config", "show", "--app", app}).out;
  // A value without a comma is taken as minutes, so "2" comes back as "2,0".
  EXPECT_TRUE(show.contains(QRegularExpression("\\n31 +OptTiempo +2,0\\n"))) << show.toStdString();
}

TEST_F(ConfigCli, CompaniesAreAddedReplacedAndRemoved) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_EQ(
      RunCli({"config", "company", "1", "--provider", "0042", "--close", "--app", app}).exitCode,
      0);
  // Company "01" is the same entry as "1" above. The new call replaces the entry as a whole:
  // without --close the last column returns to "no", although the first call had set it.
  ASSERT_EQ(
      RunCli({"config", "company", "01", "--provider", "7", "--order-type", "X", "--app", app})
          .exitCode,
      0);
  CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_TRUE(show.out.contains(QRegularExpression("\\n1 +01 +7 +X +no\\n")))
      << show.out.toStdString();
  EXPECT_FALSE(show.out.contains(QRegularExpression("\\n1 +01 +42 ")));  // replaced
  ASSERT_EQ(RunCli({"config", "company", "01", "--remove", "--app", app}).exitCode, 0);
  // Removing a company that is not there is a failed operation and gives 1; leaving out a required
  // argument is a usage error and gives 2.
  EXPECT_EQ(RunCli({"config", "company", "01", "--remove", "--app", app}).exitCode, 1);
  EXPECT_EQ(RunCli({"config", "company", "02", "--app", app}).exitCode, 2);  // no --provider
}

TEST_F(ConfigCli, ATerminalThatIsNoNumberIsShownWithoutCompanies) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  ASSERT_EQ(RunCli({"config", "set", "4", "T1", "--app", app}).exitCode, 0);
  const CliRun show = RunCli({"config", "show", "--app", app});
  ASSERT_EQ(show.exitCode, 0) << show.err.toStdString();
  EXPECT_TRUE(
      show.out.contains("Terminal \"T1\" (option 4) is not a number, so it cannot have "
                        "companies: its orders use the supplier of option 3 (1)"))
      << show.out.toStdString();
  const CliRun company = RunCli({"config", "company", "01", "--provider", "5", "--app", app});
  EXPECT_EQ(company.exitCode, 2);
  EXPECT_TRUE(company.err.contains("cannot have companies")) << company.err.toStdString();
  // A numeric terminal makes the notice disappear, so it depends on the current value of option 4.
  ASSERT_EQ(RunCli({"config", "set", "4", "7", "--app", app}).exitCode, 0);
  EXPECT_FALSE(RunCli({"config", "show", "--app", app}).out.contains("is not a number"));
}

TEST_F(ConfigCli, ClearErrors) {
  // Must come before init, while the folder has no store.
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).exitCode, 1);  // no store yet
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  const CliRun again = RunCli({"init", app});
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_TRUE(again.err.contains("dbini.mdb"));
  EXPECT_EQ(RunCli({"config", "set", "77", "x", "--app", app}).exitCode, 2);
  EXPECT_EQ(RunCli({"config", "set", "x", "1", "--app", app}).exitCode, 2);

  // A wrong password in APPINI.ini, then no APPINI.ini (the fallback).
  QFile ini(app + "/APPINI.ini");
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The scrambled text is trimmed because the tool prints a line end after it, which would
  // otherwise become part of the setting. Opening the file for writing has already emptied it, so
  // this is its sole line.
  ini.write("[PWD]=" + RunCli({"scramble", "wrong"}).out.trimmed().toLatin1() + "\r\n");
  ini.close();
  CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_EQ(show.exitCode, 1);
  EXPECT_TRUE(show.err.contains("No es una contraseña válida.")) << show.err.toStdString();
  // With the file gone the error must name the fallback password, which tells this case from the
  // wrong password just tried.
  ASSERT_TRUE(QFile::remove(app + "/APPINI.ini"));
  show = RunCli({"config", "show", "--app", app});
  EXPECT_EQ(show.exitCode, 1);
  EXPECT_TRUE(show.err.contains("fallback password"));
}

// A set-up killed before its store was in place: the next init completes
// the folder, keeping its password and staging rows, and clears what the
// killed one left under the temporary names.
TEST_F(ConfigCli, InitCompletesAFolderLeftHalfMade) {
  ASSERT_EQ(RunCli({"init", app}).exitCode, 0);
  // Deleting the store from a finished folder reproduces the state of a set-up that stopped just
  // before its last file.
  ASSERT_TRUE(QFile::remove(app + "/dbini.mdb"));
  const QByteArray settings = Bytes(app + "/APPINI.ini");
  const QByteArray staging = Bytes(app + "/staging.db");
  for (const char* leftover : {"/dbini.mdb.tmp", "/dbini.mdb.tmp-journal", "/staging.db.tmp"})
    Write(app + leftover, "half written");
  const CliRun again = RunCli({"init", app});
  ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
  // Comparing the whole list also proves that the three temporary files are gone.
  EXPECT_EQ(Files(), kComplete);
  EXPECT_EQ(Bytes(app + "/APPINI.ini"), settings);
  EXPECT_EQ(Bytes(app + "/staging.db"), staging);
  const CliRun show = RunCli({"config", "show", "--app", app});
  EXPECT_EQ(show.exitCode, 0) << show.err.toStdString();
  EXPECT_EQ(RunCli({"init", app}).exitCode, 1);  // complete now
}

// A disk that fills up during init (files may not grow past 16 KB): the
// message names the file and the reason, no file is left half written
// under its name, and init once there is room completes the folder.
TEST_F(ConfigCli, InitShortOfDiskSaysWhichFileAndIsCompletedLater) {
  // An ignored signal stays ignored across exec, so a write past the limit fails with an error the
  // tool can report and does not kill it. Bash counts the limit in units of 1024 bytes, so 16
  // means 16 KB. The runner appends the tool's path and arguments, which become $0 and $@ of the
  // script.
  const QStringList fullDisk{"bash", "-c", "trap '' XFSZ; ulimit -f 16; exec \"$0\" \"$@\""};
  const CliRun full = RunCli({"init", app}, {}, {}, fullDisk);
  EXPECT_EQ(full.exitCode, 1);
  EXPECT_TRUE(full.err.contains(QRegularExpression("No se pudo crear .*/app/staging\\.db: \\S")))
      << full.err.toStdString();
  // The small settings file fits under the limit and stays; neither staging.db nor a temporary
  // copy of it may remain.
  EXPECT_EQ(Files(), QStringList{"APPINI.ini"});
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).exitCode, 1);

  const QByteArray settings = Bytes(app + "/APPINI.ini");
  const CliRun init = RunCli({"init", app});
  ASSERT_EQ(init.exitCode, 0) << init.err.toStdString();
  EXPECT_EQ(Files(), kComplete);
  EXPECT_EQ(Bytes(app + "/APPINI.ini"), settings);
  EXPECT_EQ(RunCli({"config", "show", "--app", app}).exitCode, 0);
}

// A symbolic link planted under one of the folder's names is refused, and
// nothing is written through it; links under the temporary names are
// removed, never followed.
TEST_F(ConfigCli, InitWritesNothingThroughASymbolicLink) {
  int n = 0;
  for (const QString& name : kComplete) {
    for (const bool dangling : {false, true}) {
      // Each of the three names is tried with an existing and a missing target, which makes six
      // folders, app1 to app6, each with the target of the same number.
      const QString folder = tmp.filePath(QString("app%1").arg(++n));
      const QString target = tmp.filePath(QString("target%1").arg(n));
      ASSERT_TRUE(QDir().mkpath(folder));
      if (!dangling) Write(target, "keep");
      ASSERT_TRUE(QFile::link(target, folder + "/" + name));
      const CliRun run = RunCli({"init", folder});
      EXPECT_EQ(run.exitCode, 1) << name.toStdString();
      EXPECT_TRUE(run.err.contains(name + " es un enlace simbólico")) << run.err.toStdString();
      // With a missing target, writing through the link would create the file, so it must still be
      // absent.
      EXPECT_EQ(Bytes(target), dangling ? QByteArray("<none>") : QByteArray("keep"))
          << name.toStdString();
      EXPECT_TRUE(QFileInfo(folder + "/" + name).isSymLink());
      // QFile::exists follows links, so when the link itself is called dbini.mdb this check would
      // find its target.
      if (name != "dbini.mdb") {
        EXPECT_FALSE(QFile::exists(folder + "/dbini.mdb")) << name.toStdString();
      }
    }
  }
  for (const QString& name : kComplete) {
    Write(tmp.filePath(name + ".target"), "keep");
    ASSERT_TRUE(QDir().mkpath(app));
    ASSERT_TRUE(QFile::link(tmp.filePath(name + ".target"), app + "/" + name + ".tmp"));
  }
  // Unlike a link under a final name, one under a temporary name does not stop init.
  const CliRun run = RunCli({"init", app});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(Files(), kComplete);
  for (const QString& name : kComplete) EXPECT_EQ(Bytes(tmp.filePath(name + ".target")), "keep");
}

}  // namespace
// `init --demo` killed at moments spread over its run, then run again: the
// folder is complete (run again on a folder it had completed, it refuses as
// for any application folder). A folder made without --demo is refused.
TEST(InitDemo, KilledAnywhereItIsCompletedByRunningItAgain) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  int killed = 0;
  QString folder;
  for (int at = 0; at < 24; ++at) {
    folder = dir.filePath(QString::number(at));
    QProcess p;
    p.setProgram(VYK6_CLI_PATH);
    p.setArguments({"init", folder, "--demo"});
    p.setStandardInputFile(QProcess::nullDevice());
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    // The delay grows by 6 ms a round, from 0 to 138 ms, so the kills fall at different stages of
    // the set-up.
    if (!p.waitForFinished(at * 6)) {
      // processId is 0 once Qt has seen the process end, and kill with pid 0 would signal the
      // test's whole process group.
      if (const qint64 pid = p.processId(); pid > 0) {
        ::kill(static_cast<pid_t>(pid), SIGKILL);
        ++killed;
      }
      p.waitForFinished();
    }
    const auto complete = [&] {
      for (const char* name : {"APPINI.ini", "dbini.mdb", "staging.db", "business.db"})
        if (!QFileInfo::exists(folder + "/" + name)) return false;
      // All four files may exist while the demo data is still unfinished; the marker file tells
      // the two states apart.
      return !QFileInfo::exists(folder + "/.demo-pending");
    };
    // Recorded before the second run, which completes the folder and would hide the difference. A
    // late kill may find all the work already done.
    const bool wasComplete = complete();
    const CliRun again = RunCli({"init", folder, "--demo"});
    if (wasComplete) {
      EXPECT_EQ(again.exitCode, 1) << at;
      EXPECT_TRUE(again.err.contains("ya existe")) << again.err.toStdString();
    } else {
      EXPECT_EQ(again.exitCode, 0)
          << "killed after " << at * 6 << " ms: " << again.err.toStdString();
    }
    EXPECT_TRUE(complete()) << at;
  }
  // On a fast machine the tool could finish before most kills; with fewer than 8 real ones of 24
  // the test would prove too little.
  EXPECT_GE(killed, 8);
  // Uses the folder of the last round to show that a completed demo can really be exported from.
  EXPECT_EQ(RunCli({"export", "carriers", "--app", folder}).exitCode, 0);

  const QString plain = dir.filePath("plain");
  ASSERT_EQ(RunCli({"init", plain}).exitCode, 0);
  EXPECT_EQ(RunCli({"init", plain, "--demo"}).exitCode, 1);
  EXPECT_FALSE(QFileInfo::exists(plain + "/business.db"));
}

}  // namespace vyk6::test
