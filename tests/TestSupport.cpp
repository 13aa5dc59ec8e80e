// Shared test helpers.
#include "tests/TestSupport.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/EventPump.h"

namespace vyk6::test {

TestPlatform::TestPlatform() {
  platform = DefaultPlatform();
  platform.box = &box;
}

namespace {

CliRun Run(const QStringList& args, const QByteArray* input, const QString& workDir,
           const QStringList& extraEnv) {
  QProcess p;
  p.setProgram(QStringLiteral(VYK6_CLI));
  p.setArguments(args);
  if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const QString& kv : extraEnv) env.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
  p.setProcessEnvironment(env);
  if (!input) p.setStandardInputFile(QProcess::nullDevice());
  p.start();
  if (input) {
    p.write(*input);
    p.closeWriteChannel();
  }
  CliRun r;
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    r.err = QStringLiteral("timed out");
    return r;
  }
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

}  // namespace

CliRun RunCli(const QStringList& args, const QString& workDir, const QStringList& extraEnv) {
  return Run(args, nullptr, workDir, extraEnv);
}

CliRun RunCliWithInput(const QStringList& args, const QByteArray& input, const QString& workDir) {
  return Run(args, &input, workDir, {});
}

}  // namespace vyk6::test
