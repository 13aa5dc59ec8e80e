// Shared test helpers.
#include "tests/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "Vyk6Lib/EventPump.h"

namespace vyk6::test {

// Gives tests a platform with a scripted message box, and runs the command-line tool as a child
// process. Both public runners share one function, which starts the tool, supplies its input,
// waits, and collects the exit code and output.
TestPlatform::TestPlatform() {
  platform = DefaultPlatform();
  platform.box = &box;
}

namespace {

CliRun Run(const QStringList& args, const QByteArray* input, const QString& workDir,
           const QStringList& extraEnv, const QStringList& wrapper) {
  QProcess p;
  if (wrapper.isEmpty()) {
    p.setProgram(QStringLiteral(VYK6_CLI));
    p.setArguments(args);
  } else {
    p.setProgram(wrapper.front());
    p.setArguments(wrapper.mid(1) + QStringList{QStringLiteral(VYK6_CLI)} + args);
  }
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // The value is everything after the first "=", so "A=b=c" sets A to "b=c".
  for (const QString& kv : extraEnv) env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(env);
  if (!input) p.setStandardInputFile(QProcess::nullDevice());
  p.start();
  if (input) {
    p.write(*input);
    // Closing the pipe lets the tool see the end of its input.
    p.closeWriteChannel();
  }
  CliRun r;
  // After two minutes the tool is killed and the exit code stays -1.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.err = QStringLiteral("timed out");
    return r;
  }
  // A crash also gives -1, which no expected exit code equals.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace

CliRun RunCli(const QStringList& args, const QString& workDir, const QStringList& extraEnv,
              const QStringList& wrapper) {
  return Run(args, nullptr, workDir, extraEnv, wrapper);
}

CliRun RunCliWithInput(const QStringList& args, const QByteArray& input, const QString& workDir) {
  return Run(args, &input, workDir, {}, {});
}

}  // namespace vyk6::test
