// The record builders' test fixture.
#include "tests/engine/flatfile/RecordFixture.h"

#include <QFile>

#include "Vyk6Lib/Cp1252.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/object/EngineAccess.h"

namespace vyk6::test {

void RecordTest::SetUp() {
  ASSERT_TRUE(dir.isValid());
  object = std::make_unique<Vyk6Lib::clVyk6>(tp.platform);
  // Points to the engine that belongs to `object` and does not own it, so it is valid only while
  // `object` lives.
  engine = &EngineAccess::Of(*object);
  e().p.VkDirArchivo = dir.path() + "/";
  e().p.VkFilename = "Felsa40.mnt";
  ASSERT_TRUE(flatfile::AbrirArchivo(e()));
  // Copied once folder and name are set and the file is open, so Restore brings back settings that
  // still point to the test's file.
  initialP = e().p;
  initialOpt = e().opt;
}

// Puts back settings and options only. The rows, the records already in the file and the boxes
// already shown all remain.
void RecordTest::Restore() {
  e().p = initialP;
  e().opt = initialOpt;
}

QString RecordTest::FilePath() const { return dir.filePath("Felsa40.mnt"); }

// The header is set before the builder runs, because builders copy it. Success means true and no
// new box, and the result is the record decoded from Windows-1252, without its line end.
QString RecordTest::Build(Builder builder, const QString& type, const QString& action) {
  flatfile::EncabezadoReg(e(), type, action);
  const int boxes = tp.box.count();
  EXPECT_TRUE(builder(*engine)) << type.toStdString();
  EXPECT_EQ(tp.box.count(), boxes) << tp.box.last().text.toStdString();
  return cp1252::Decode(e().record);
}

QByteArray RecordTest::FileBytes() const {
  QFile f(FilePath());
  // A file that cannot be opened reads as empty, so tests that expect no output also pass if it
  // was never created.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray();
  return f.readAll();
}

QStringList RecordTest::FileLines() const {
  QStringList lines = cp1252::Decode(FileBytes()).split("\r\n");
  // Every record ends with a line break, so splitting leaves an empty last item. It is removed,
  // and an empty file gives no lines at all.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void RecordTest::RunCases(const std::function<void(Engine&)>& fill, Builder builder,
                          const QString& type, const QList<FieldCase>& cases) {
  const flatfile::Layout* layout = flatfile::FindLayout(type);
  ASSERT_NE(layout, nullptr);
  for (const FieldCase& c : cases) {
    // Each case starts from the saved settings and a fresh fill, and its own change comes last so
    // that nothing overwrites it.
    Restore();
    fill(e());
    c.change(e());
    // Refused cases cannot go through Build, which expects success and no box. Here the builder
    // must return false, show one box with the expected text and leave the number of lines as it
    // was.
    if (c.length == kRefused) {
      flatfile::EncabezadoReg(e(), type, "A");
      const qsizetype lines = FileLines().size();
      const int boxes = tp.box.count();
      EXPECT_FALSE(builder(*engine)) << c.what;
      ASSERT_EQ(tp.box.count(), boxes + 1) << c.what;
      EXPECT_TRUE(tp.box.last().text.contains(c.expected))
          << c.what << ": " << tp.box.last().text.toStdString();
      EXPECT_EQ(FileLines().size(), lines) << c.what;
      continue;
    }
    const QString line = Build(builder, type);
    EXPECT_EQ(Slice(line, c.first, c.last), c.expected)
        << type.toStdString() << ": " << c.what << " at " << c.first << "-" << c.last;
    // A length of 0 in the case stands for the length of the layout.
    EXPECT_EQ(line.size(), c.length ? c.length : layout->length) << c.what;
    ASSERT_FALSE(FileLines().isEmpty());
    EXPECT_EQ(FileLines().last(), line) << c.what;
  }
}

QString Assemble(const QList<Piece>& pieces, int length) {
  QString line;
  for (const Piece& p : pieces) {
    // Positions count from 1: after a first piece of 49 characters the next must be marked 50. A
    // wrong width is thus reported at the piece that follows it.
    EXPECT_EQ(p.first, line.size() + 1) << "piece «" << p.text.toStdString() << "»";
    line += p.text;
  }
  EXPECT_EQ(line.size(), length);
  return line;
}

void ExpectLayoutMatches(const flatfile::Layout& layout, const QList<Piece>& pieces) {
  // Stops here if the counts differ, since the loop uses one index for both lists.
  ASSERT_EQ(layout.fields.size(), pieces.size()) << layout.recordType.toStdString();
  for (qsizetype i = 0; i < pieces.size(); ++i) {
    EXPECT_EQ(layout.fields[i].first, pieces[i].first)
        << layout.recordType.toStdString() << " " << layout.fields[i].column.toStdString();
    EXPECT_EQ(layout.fields[i].width(), pieces[i].text.size())
        << layout.recordType.toStdString() << " " << layout.fields[i].column.toStdString();
  }
}

QString Slice(const QString& line, int first, int last) {
  // Both ends are included and counted from 1, so 65 to 75 becomes 11 characters from index 64.
  return line.mid(first - 1, last - first + 1);
}

QString B(int n) { return QString(n, ' '); }

QString Z(int n) { return QString(n, '0'); }

// Adds blanks on the right and never cuts, so the text should not be longer than the width.
QString Pad(const QString& text, int width) { return text + B(width - text.size()); }

}  // namespace vyk6::test
