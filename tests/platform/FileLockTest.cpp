// The flat file's lock: one holder at a time on a lock file beside the flat
// file, the marker a killed writer leaves behind, and the repair of an
// incomplete last line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>

#include "platform/FileLock.h"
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
    EXPECT_EQ(FileLock::CutIncompleteLastLine(path), r.content.size() - r.after.size());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), r.after);
  }
  EXPECT_EQ(FileLock::CutIncompleteLastLine(dir.filePath("none.mnt")), 0);
}
// clang-format on

}  // namespace
}  // namespace vyk6
