// The layout tables shared with `vyk6 decode`: complete, in order, and of
// the record lengths the terminal expects.
#include <gtest/gtest.h>

#include <QSet>

#include "Vyk6Lib/Layouts.h"
#include "tests/TestSupport.h"

namespace vyk6::flatfile {
namespace {

// Order matters as well as content, since both lists are compared item by item: the third type,
// "Vehicle", must be the one with length 1050.
TEST(Layouts, SevenRecordTypesOfTheirLengths) {
  QStringList types;
  QList<int> lengths;
  for (const Layout& l : RecordLayouts()) {
    types << l.recordType;
    lengths << l.length;
  }
  EXPECT_EQ(types, (QStringList{"Carrier", "Driver", "Vehicle", "Account", "Customer", "Supplier",
                                "Delivery"}));
  EXPECT_EQ(lengths, (QList<int>{680, 853, 1050, 1550, 1551, 1551, 2053}));
}

// `next` holds the position where the coming field must start. It begins at 1 and moves past each
// field, so a gap or an overlap fails at the field that causes it, and for Carrier it must end at
// 681.
TEST(Layouts, FieldsCoverEveryPositionOnceWithUniqueNames) {
  for (const Layout& l : RecordLayouts()) {
    SCOPED_TRACE(l.recordType.toStdString());
    ASSERT_GE(l.fields.size(), 3);
    EXPECT_EQ(l.fields[0].column, "(record type)");
    EXPECT_EQ(l.fields[0].width(), 49);
    EXPECT_EQ(l.fields[1].column, "(action)");
    int next = 1;
    QSet<QString> names;
    for (const LayoutField& f : l.fields) {
      EXPECT_EQ(f.first, next) << f.column.toStdString();
      EXPECT_GE(f.width(), 1) << f.column.toStdString();
      next = f.last + 1;
      // Fillers may share one name, so they are left out of the uniqueness check, but only after
      // their position and width have been checked.
      if (f.column == "(filler)") continue;
      EXPECT_FALSE(names.contains(f.column)) << f.column.toStdString();
      names.insert(f.column);
    }
    EXPECT_EQ(next, l.length + 1);
  }
}

// Trailing blanks are dropped from the type, while the search for a layout is exact: "vehicle" in
// lower case finds nothing and yields a null pointer.
TEST(Layouts, FindsALayoutByTheNameInTheFirstFortyNinePositions) {
  const QString line = QString("Vehicle").leftJustified(49) + "U" + QString(1000, '0');
  EXPECT_EQ(RecordTypeOf(line), "Vehicle");
  ASSERT_NE(FindLayout(RecordTypeOf(line)), nullptr);
  EXPECT_EQ(FindLayout("Vehicle")->length, 1050);
  EXPECT_EQ(FindLayout("vehicle"), nullptr);
  EXPECT_EQ(FindLayout(""), nullptr);
  EXPECT_EQ(RecordTypeOf("Delivery  "), "Delivery");
}

TEST(Layouts, SplitsARecordIntoItsFields) {
  const Layout& carrier = *FindLayout("Carrier");
  // Type, action and two numbers of 7 digits take 49 + 1 + 7 + 7 = 64 positions, so "0000456"
  // stands at 58 to 64. Dots fill the rest, which makes a misplaced cut visible.
  QString line = QString("Carrier").leftJustified(49) + "A" + "0000001" + "0000456";
  line = line.leftJustified(680, '.');
  const QStringList values = SplitRecord(carrier, line);
  ASSERT_EQ(values.size(), carrier.fields.size());
  EXPECT_EQ(values[1], "A");
  EXPECT_EQ(values[2], "0000001");
  // The pieces joined together give back all 680 characters, so splitting neither drops nor trims
  // anything.
  EXPECT_EQ(values.join("").size(), 680);
  EXPECT_EQ(FieldValue(carrier, line, "CarrierNumber"), "0000456");
  EXPECT_EQ(FieldValue(carrier, line, "NoSuchColumn"), "");
  EXPECT_EQ(FieldValue(*FindLayout("Delivery"), QString(2053, 'x'), "Item12.OrderQuantity").size(),
            6);
}

}  // namespace
}  // namespace vyk6::flatfile
