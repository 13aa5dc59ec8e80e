// The seven record layouts of the flat file as data: for each record type,
// its length and its fields (first and last position, 1-based, and the
// staging column whose place the field takes). The fields of a layout cover
// positions 1 to its length without gap or overlap. The tables are read off
// the record writers, which put each field under its name, so the writing
// and the reading of records (`vyk6 decode`) share one statement of each
// layout.
//
// Positions hold for the nominal record: a one-character action code, a
// one-character type code and one-digit compartment numbers. A record of
// another length does not fit its layout.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/Export.h"

namespace vyk6 {
enum class EntityId;
}

namespace vyk6::flatfile {

struct LayoutField {
  int first = 0;   // first position, 1-based
  int last = 0;    // last position, included
  QString column;  // staging column(s); "(record type)", "(action)" and
                   // "(filler)" name the header and the unnamed runs
  int width() const { return last - first + 1; }
};

struct Layout {
  QString recordType;  // "Carrier", "Driver", ... as in positions 1-49
  int length = 0;
  QList<LayoutField> fields;
};

// Carrier, Driver, Vehicle, Account, Customer, Supplier, Delivery.
VYK6_EXPORT const QList<Layout>& RecordLayouts();

// The layout of an entity's records.
VYK6_EXPORT const Layout& LayoutOf(EntityId entity);

// The layout whose record type is `recordType` (exact, case-sensitive, as
// the terminal reads it), or null.
VYK6_EXPORT const Layout* FindLayout(const QString& recordType);

// The record type name of a line: its first 49 characters without the
// blanks on the right.
VYK6_EXPORT QString RecordTypeOf(const QString& line);

// The values of the layout's fields in `line`, in order. REQUIRES:
// line.size() == layout.length.
VYK6_EXPORT QStringList SplitRecord(const Layout& layout, const QString& line);

// The value of the field named `column` in `line`; an empty text when the
// layout has no such field.
VYK6_EXPORT QString FieldValue(const Layout& layout, const QString& line, const QString& column);

}  // namespace vyk6::flatfile
