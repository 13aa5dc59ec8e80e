// The values bound in place of the inserts' SQL literals.
#include <gtest/gtest.h>

#include "engine/exp/StagingRow.h"
#include "tests/TestSupport.h"

namespace vyk6::test {
namespace {

// Bound turns the text of an SQL literal into the value to bind. Quoted text loses its outer
// quotes and its doubled apostrophes; a bare number becomes a number only when typed is true.
TEST(BoundValue, EachLiteralBecomesTheValueItStandsFor) {
  struct Row {
    QString literal;
    bool typed;
    QVariant bound;
  };
  const QVariant null(QMetaType::fromType<QString>());
  // '0012' is quoted, so its zeros survive. Twenty nines exceed qlonglong and become a double.
  for (const Row& r : {Row{"'D''Ávila'", true, QString("D'Ávila")}, Row{"''", true, QString("")},
                       Row{"''''", false, QString("'")}, Row{"'0012'", true, QString("0012")},
                       Row{"Null", true, null}, Row{"Null", false, null},
                       Row{"0", true, qlonglong{0}}, Row{"-45", true, qlonglong{-45}},
                       Row{"1500.5", true, 1500.5}, Row{"99999999999999999999", true, 1e20},
                       Row{"1500.5", false, QString("1500.5")}, Row{"0", false, QString("0")}}) {
    const QVariant v = exp::sql::Bound(r.literal, r.typed);
    // QVariant can convert when it compares, so the types are checked separately.
    EXPECT_EQ(v.typeId(), r.bound.typeId()) << r.literal.toStdString();
    EXPECT_EQ(v.isNull(), r.bound.isNull()) << r.literal.toStdString();
    EXPECT_EQ(v, r.bound) << r.literal.toStdString();
  }
}

}  // namespace
}  // namespace vyk6::test
