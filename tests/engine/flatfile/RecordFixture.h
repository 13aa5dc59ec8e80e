// A test fixture for the record builders: an engine whose flat file is open
// in a temporary folder, and helpers to spell an expected record piece by
// piece at its positions.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/object/Engine.h"
#include "tests/TestSupport.h"

namespace vyk6::test {

// Writes one record of the fixture's values (the header from VkDbsName).
using Builder = std::function<bool(Engine&)>;

class RecordTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Sets the header of `type` with `action` and runs `builder`, which must
  // succeed; returns the record built.
  QString Build(Builder builder, const QString& type, const QString& action = "A");
  // The flat file's bytes, and its lines decoded from Windows-1252 (split at
  // CR LF, without the empty text after the last one).
  QByteArray FileBytes() const;
  QStringList FileLines() const;
  QString FilePath() const;
  // Puts the settings back as they were after SetUp.
  void Restore();

  TestPlatform tp;
  QTemporaryDir dir;
  std::unique_ptr<Vyk6Lib::clVyk6> object;
  Engine* engine = nullptr;
  Engine& e() { return *engine; }
  Properties initialP;
  PrivateSettings initialOpt;

  // One edge case of a record: a change to the fixture, then the text
  // expected at positions first..last; or, for a refused record
  // (kRefused), the text its box must contain.
  static constexpr int kRefused = -1;
  struct FieldCase {
    const char* what;
    std::function<void(Engine&)> change;
    int first;
    int last;
    QString expected;
    int length = 0;  // the record's length; 0: the layout's; kRefused
  };
  // For each case: the engine is restored, `fill` fills the fixture, the
  // case changes it, the record is built and written, and positions
  // first..last and the length are checked (or, refused, its box and that
  // nothing was written).
  void RunCases(const std::function<void(Engine&)>& fill, Builder builder, const QString& type,
                const QList<FieldCase>& cases);
};

// One piece of an expected record: its first position (1-based) and text.
struct Piece {
  int first;
  QString text;
};

// The pieces joined. Fails the test when a piece does not start right after
// the one before it or the result is not `length` characters long.
QString Assemble(const QList<Piece>& pieces, int length);

// Fails the test unless the layout table has one field per piece, starting
// where the piece starts and as wide.
void ExpectLayoutMatches(const flatfile::Layout& layout, const QList<Piece>& pieces);

// Positions first..last (1-based, included) of a line.
QString Slice(const QString& line, int first, int last);
// n blanks, n zeros; the text filled with blanks to `width`.
QString B(int n);
QString Z(int n);
QString Pad(const QString& text, int width);

}  // namespace vyk6::test
