// The file lock: one holder at a time, and the repair of an incomplete last
// line left by a writer killed in the middle of a record.
#include <gtest/gtest.h>

#include <QFile>

#include "platform/FileLock.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

TEST(FileLock, OneHolderAtATime) {
  QTemporaryDir dir;
  const QString path = dir.filePath("flat.mnt");
  bool busy = false;
  Status status;
  auto first = FileLock::TryLock(path, &busy, &status);
  ASSERT_TRUE(first);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_FALSE(FileLock::TryLock(path, &busy, &status));
  EXPECT_TRUE(busy);
  first.reset();
  EXPECT_TRUE(FileLock::TryLock(path, &busy, &status));
  EXPECT_FALSE(FileLock::TryLock(dir.filePath("no/such/folder.mnt"), &busy, &status));
  EXPECT_FALSE(busy);
  EXPECT_EQ(status.error().number, err::kPathNotFound);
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
    bool busy = false;
    Status status;
    auto lock = FileLock::TryLock(path, &busy, &status);
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->CutIncompleteLastLine(), r.content.size() - r.after.size());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), r.after);
  }
}
// clang-format on

}  // namespace
}  // namespace vyk6
