// Helpers shared by the tests: temporary folders, running the vyk6 tool,
// printing QStrings in failure messages.
#pragma once

#include <ostream>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "Vyk6Lib/Platform.h"
#include "platform/fake/ScriptedMsgBox.h"

QT_BEGIN_NAMESPACE
// Lets EXPECT_EQ print QStrings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace vyk6::test {

// A platform with a scripted box and the real data access and files.
struct TestPlatform {
  ScriptedMsgBox box;
  Platform platform;
  TestPlatform();
};

// The result of running the vyk6 tool.
struct CliRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the vyk6 tool with `args` (no standard input), in `workDir` when given;
// with `wrapper`, as its last argument (e.g. {"setpriv", "--reuid=65534"}).
CliRun RunCli(const QStringList& args, const QString& workDir = QString(),
              const QStringList& extraEnv = {}, const QStringList& wrapper = {});
// Runs the vyk6 tool with `args`, `input` on its standard input (a pipe).
CliRun RunCliWithInput(const QStringList& args, const QByteArray& input,
                       const QString& workDir = QString());

}  // namespace vyk6::test
