// The flat file's lock: one holder at a time on a lock file beside the flat
// file, the marker a killed writer leaves behind, and the repair of an
// incomplete last line.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <QFile>

#include "platform/FileLock.h"
#include "platform/posix/PosixTextFile.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

TEST(FileLock, OneHolderAtATimeOnTheLockFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  bool busy = false;
  Status status;
  QString holder;
  auto first = FileLock::TryLock(path, &busy, &status);
  ASSERT_TRUE(first);
  EXPECT_TRUE(QFile::exists(path + ".lock"));
  EXPECT_FALSE(QFile::exists(path));  // the flat file itself is not touched
  ASSERT_TRUE(first->Mark("pass").ok());
  EXPECT_FALSE(FileLock::TryLock(path, &busy, &status, &holder));
  EXPECT_TRUE(busy);
  EXPECT_EQ(holder, QString("pass %1").arg(getpid()));

  // The lock stays with the lock file when the flat file is renamed away.
  QFile(path).open(QIODevice::WriteOnly);
  ASSERT_TRUE(QFile::rename(path, dir.filePath("taken.mnt")));
  EXPECT_FALSE(FileLock::TryLock(path, &busy, &status));
  EXPECT_TRUE(busy);

  first.reset();
  EXPECT_TRUE(FileLock::TryLock(path, &busy, &status));
  EXPECT_FALSE(FileLock::TryLock(dir.filePath("no/such/folder.mnt"), &busy, &status));
  EXPECT_FALSE(busy);
  EXPECT_EQ(status.error().number, err::kPathNotFound);
}

TEST(FileLock, AMarkerNotClearedIsFoundByTheNextHolder) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  bool busy = false;
  Status status;
  {
    auto lock = FileLock::TryLock(path, &busy, &status);
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->LeftBehind().isEmpty());
    ASSERT_TRUE(lock->Mark("direct").ok());
  }  // unlocked without Unmark: what a killed writer leaves
  auto next = FileLock::TryLock(path, &busy, &status);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->LeftBehind(), QString("direct %1").arg(getpid()));
  ASSERT_TRUE(next->Unmark().ok());
  next.reset();
  EXPECT_TRUE(FileLock::TryLock(path, &busy, &status)->LeftBehind().isEmpty());
}

TEST(FileLock, APlantedLinkIsNoLockFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  const QString victim = dir.filePath("victim.txt");
  QFile v(victim);
  ASSERT_TRUE(v.open(QIODevice::WriteOnly));
  v.write("keep me");
  v.close();
  ASSERT_TRUE(QFile::link(victim, path + ".lock"));
  bool busy = false;
  Status status;
  EXPECT_FALSE(FileLock::TryLock(path, &busy, &status));
  EXPECT_FALSE(busy);
  ASSERT_TRUE(v.open(QIODevice::ReadOnly));
  EXPECT_EQ(v.readAll(), "keep me");
}

// The identity of the file at `path`, as the writer of the flat file has it.
FileIdentity IdentityOf(const QString& path) {
  PosixTextFile file;
  EXPECT_TRUE(file.OpenForAppend(path).ok());
  return file.Identity();
}

// clang-format off
TEST(FileLock, CutsOnlyAnIncompleteLastLine) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  const QByteArray longLine = QByteArray(5000, 'x') + "\r\n";
  struct Row { QByteArray content; QByteArray after; };
  for (const Row& r : {Row{"", ""}, Row{"a\r\n", "a\r\n"}, Row{"a\r\nbc", "a\r\n"},
                       Row{"abc", ""}, Row{"a\r\nb\r", "a\r\n"},
                       Row{longLine + QByteArray(6000, 'y'), longLine}}) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(r.content);
    f.close();
    EXPECT_EQ(FileLock::CutIncompleteLastLine(path, IdentityOf(path)), r.content.size() - r.after.size());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), r.after);
  }
  EXPECT_EQ(FileLock::CutIncompleteLastLine(dir.filePath("none.mnt"), IdentityOf(path)), 0);
}
// clang-format on

// What a killed writer left is looked for only in the file it wrote: not in
// a file that replaced it at the path, nor through a symbolic link there.
TEST(FileLock, CutsOnlyTheFileTheKilledWriterWrote) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  const auto write = [](const QString& p, const QByteArray& bytes) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  write(path, "a\r\nb");
  const FileIdentity written = IdentityOf(path);
  ASSERT_TRUE(QFile::rename(path, dir.filePath("taken.mnt")));
  write(path, "c\r\nd");  // another file at the path now
  EXPECT_EQ(FileLock::CutIncompleteLastLine(path, written), 0);
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::link(dir.filePath("taken.mnt"), path));  // a link to the very file
  EXPECT_EQ(FileLock::CutIncompleteLastLine(path, written), 0);
  QFile taken(dir.filePath("taken.mnt"));
  ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
  EXPECT_EQ(taken.readAll(), "a\r\nb");
  // The same file seen under another device number (mounted again): cut
  // only when the file system keeps birth times, which tell it apart.
  ASSERT_TRUE(QFile::remove(path));
  ASSERT_TRUE(QFile::rename(dir.filePath("taken.mnt"), path));
  FileIdentity remounted = written;
  remounted.device += 1;
  EXPECT_EQ(FileLock::CutIncompleteLastLine(path, remounted), written.birth != 0 ? 1 : 0);
}

// A lock file that is no regular file is never followed or waited on.
TEST(FileLock, ALockFileThatIsNoRegularFileIsRefused) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(path + ".lock").constData(), 0644), 0);
  bool busy = false;
  Status status;
  EXPECT_FALSE(FileLock::TryLock(path, &busy, &status));
  EXPECT_FALSE(busy);
  EXPECT_TRUE(status.error().description.contains("no es un archivo regular"))
      << status.ToString().toStdString();
}

// clang-format on

}  // namespace
}  // namespace vyk6
