// The flat file's text stream on real files: appending, CR LF, the code
// page, and the failures an operator meets (missing folder, full disk).
#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/PosixFileSystem.h"
#include "platform/posix/PosixTextFile.h"
#include "tests/TestSupport.h"

namespace vyk6 {
namespace {

QByteArray ReadAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return "<unreadable>";
  return f.readAll();
}

class PosixTextFileTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString path() const { return dir.filePath("Felsa40.mnt"); }
};

TEST_F(PosixTextFileTest, AppendsAcrossCloseAndReopenWithCrLf) {
  for (bool durable : {false, true}) {
    QFile::remove(path());
    PosixTextFile file(durable);
    ASSERT_TRUE(file.OpenForAppend(path()).ok());
    EXPECT_TRUE(file.IsOpen());
    ASSERT_TRUE(file.AppendLine("uno").ok());
    // Handed to the system already: another reader sees it before closing.
    EXPECT_EQ(ReadAll(path()), "uno\r\n");
    ASSERT_TRUE(file.Close().ok());
    EXPECT_FALSE(file.IsOpen());

    ASSERT_TRUE(file.OpenForAppend(path()).ok());
    ASSERT_TRUE(file.AppendLine("dos").ok());
    ASSERT_TRUE(file.AppendLine("").ok());
    ASSERT_TRUE(file.Close().ok());
    EXPECT_EQ(ReadAll(path()), "uno\r\ndos\r\n\r\n") << "durable " << durable;
  }
}

TEST_F(PosixTextFileTest, OpeningTwiceWithoutClosingNeitherLosesNorRepeats) {
  PosixTextFile file;
  ASSERT_TRUE(file.OpenForAppend(path()).ok());
  ASSERT_TRUE(file.AppendLine("a").ok());
  ASSERT_TRUE(file.OpenForAppend(path()).ok());
  ASSERT_TRUE(file.AppendLine("b").ok());
  EXPECT_EQ(ReadAll(path()), "a\r\nb\r\n");
}

TEST_F(PosixTextFileTest, WritesOneWindows1252BytePerCharacter) {
  // ñ and Á are in the code page; Ł and ź are not and become '?'.
  const QString line = QStringLiteral("Peña Álvarez Łódź €");
  PosixTextFile file;
  ASSERT_TRUE(file.OpenForAppend(path()).ok());
  ASSERT_TRUE(file.AppendLine(line).ok());
  const QByteArray bytes = ReadAll(path());
  EXPECT_EQ(bytes, QByteArray("Pe\xF1"
                              "a \xC1lvarez ?\xF3"
                              "d? \x80\r\n"));
  EXPECT_EQ(bytes.size(), line.size() + 2);
}

TEST_F(PosixTextFileTest, ClosingTwiceIsHarmlessAndWritingClosedFails) {
  PosixTextFile file;
  EXPECT_TRUE(file.Close().ok());
  const Status s = file.AppendLine("x");
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().number, err::kPathFileAccess);
  EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(PosixTextFileTest, OpenFailuresNameThePathAndTheCause) {
  struct Row {
    QString path;
    qint32 number;
  };
  QFile::remove(dir.filePath("notadir"));
  QFile plain(dir.filePath("notadir"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  for (const Row& r : {Row{dir.filePath("missing/Felsa40.mnt"), err::kPathNotFound},
                       Row{dir.filePath("notadir/Felsa40.mnt"), err::kPathNotFound}}) {
    PosixTextFile file;
    const Status s = file.OpenForAppend(r.path);
    ASSERT_FALSE(s.ok()) << r.path.toStdString();
    EXPECT_EQ(s.error().number, r.number) << r.path.toStdString();
    EXPECT_TRUE(s.error().description.contains(r.path)) << s.ToString().toStdString();
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("missing")));
}

TEST_F(PosixTextFileTest, AReadOnlyFileIsPermissionDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root ignores file permissions";
  QFile f(path());
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner));
  PosixTextFile file;
  const Status s = file.OpenForAppend(path());
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().number, err::kPermissionDenied);
}

// Only a regular file is ever written: a link is not followed (its target
// stays untouched), and a FIFO (which would hold the open, or take records
// that no one keeps), a device or a folder is refused, naming the path.
TEST_F(PosixTextFileTest, OnlyARegularFileIsOpened) {
  const QString target = dir.filePath("outside.txt");
  {
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep\n");
  }
  const QString link = dir.filePath("link.mnt");
  ASSERT_TRUE(QFile::link(target, link));
  const QString dangling = dir.filePath("dangling.mnt");
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere.txt"), dangling));
  const QString fifo = dir.filePath("fifo.mnt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
  struct Row {
    QString path;
    const char* what;
  };
  for (const Row& r :
       {Row{link, "enlace"}, Row{dangling, "enlace"}, Row{fifo, "FIFO"},
        Row{QStringLiteral("/dev/null"), "dispositivo"}, Row{dir.path(), "carpeta"}}) {
    PosixTextFile file;
    const Status s = file.OpenForAppend(r.path);
    ASSERT_FALSE(s.ok()) << r.path.toStdString();
    EXPECT_EQ(s.error().number, err::kPathFileAccess);
    EXPECT_TRUE(s.error().description.contains(r.path)) << s.ToString().toStdString();
    EXPECT_TRUE(s.error().description.contains(r.what)) << s.ToString().toStdString();
    EXPECT_FALSE(file.IsOpen());
  }
  EXPECT_EQ(ReadAll(target), "keep\n");
  EXPECT_FALSE(QFile::exists(dir.filePath("nowhere.txt")));
}

TEST_F(PosixTextFileTest, ARecordThatOnlyPartlyFitsIsCutAwayAgain) {
  // A file size limit lets the second record in only partly, as a disk that
  // fills up in the middle of a write would.
  PosixTextFile file;
  ASSERT_TRUE(file.OpenForAppend(path()).ok());
  ASSERT_TRUE(file.AppendLine("abcdef").ok());
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 12;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const Status s = file.AppendLine("ghijklmn");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error().number, err::kDiskFull);
  EXPECT_EQ(ReadAll(path()), "abcdef\r\n");
  ASSERT_TRUE(file.AppendLine("next").ok());
  EXPECT_EQ(ReadAll(path()), "abcdef\r\nnext\r\n");
}

// The importer takes the file away (renames it to read it, or deletes it):
// the record written at that moment is written again into a new file at the
// path, and the records after it go there too.
TEST_F(PosixTextFileTest, FollowsThePathWhenTheFileIsTakenAway) {
  PosixTextFile file;
  ASSERT_TRUE(file.OpenForAppend(path()).ok());
  ASSERT_TRUE(file.AppendLine("one").ok());
  ASSERT_TRUE(QFile::rename(path(), dir.filePath("taken.mnt")));
  ASSERT_TRUE(file.AppendLine("two").ok());
  ASSERT_TRUE(file.AppendLine("three").ok());
  EXPECT_EQ(file.Takes(), 1);
  EXPECT_EQ(ReadAll(dir.filePath("taken.mnt")), "one\r\ntwo\r\n");  // read, or not: "two" is
  EXPECT_EQ(ReadAll(path()), "two\r\nthree\r\n");                   // written again here

  ASSERT_TRUE(QFile::remove(path()));
  ASSERT_TRUE(file.AppendLine("four").ok());
  EXPECT_EQ(file.Takes(), 2);
  EXPECT_EQ(ReadAll(path()), "four\r\n");
  ASSERT_TRUE(file.Close().ok());
}

TEST(PosixFileSystem, MakesFilesWithItsDurableSwitch) {
  PosixFileSystem files;
  EXPECT_FALSE(files.durable());
  auto plain = files.NewTextFile();
  files.SetDurable(true);
  auto durable = files.NewTextFile();
  EXPECT_FALSE(dynamic_cast<PosixTextFile&>(*plain).durable());
  EXPECT_TRUE(dynamic_cast<PosixTextFile&>(*durable).durable());
}

// The whole-file operations the engine uses on the application folder.
TEST(PosixFileSystem, FoldersAndWholeFiles) {
  QTemporaryDir dir;
  PosixFileSystem files;
  QString absolute;
  ASSERT_TRUE(files.MakeFolder(dir.filePath("a/b/c"), &absolute).ok());
  EXPECT_EQ(absolute, dir.filePath("a/b/c"));
  EXPECT_TRUE(files.MakeFolder(dir.filePath("a/b"), nullptr).ok());  // already there

  const QString ini = dir.filePath("a/APPINI.ini");
  EXPECT_FALSE(files.Exists(ini));
  ASSERT_TRUE(files.WriteAll(ini, "[PWD]=x\r\n", true).ok());
  EXPECT_TRUE(files.Exists(ini));
  EXPECT_EQ(QFile::permissions(ini) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
  ASSERT_TRUE(files.WriteAll(ini, "short", true).ok());  // replaces, never appends
  QByteArray bytes;
  ASSERT_TRUE(files.ReadAll(ini, &bytes).ok());
  EXPECT_EQ(bytes, "short");

  // A file where a folder should be, a missing file, a missing folder.
  Status s = files.MakeFolder(ini + "/sub", nullptr);
  EXPECT_EQ(s.error().number, err::kPathNotFound) << s.ToString().toStdString();
  EXPECT_TRUE(s.error().description.contains("APPINI.ini"));
  s = files.ReadAll(dir.filePath("a/none"), &bytes);
  EXPECT_EQ(s.error().number, err::kPathNotFound);
  s = files.WriteAll(dir.filePath("nowhere/x"), "x", false);
  EXPECT_EQ(s.error().number, err::kPathNotFound);

  ASSERT_TRUE(files.Remove(ini).ok());
  EXPECT_FALSE(files.Exists(ini));
  EXPECT_TRUE(files.Remove(ini).ok());  // nothing to remove is no failure
}

}  // namespace
}  // namespace vyk6
