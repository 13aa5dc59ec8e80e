// The shapes of the rows of a run's statements, and their bound values.
#include <atomic>

#include "Vyk6Lib/Database.h"
#include "platform/TextInto.h"

namespace vyk6 {

// Turns the constant flags into the ascending indexes of the values that change from row to row:
// {true, false, false} gives size_ 3 and varying_ {1, 2}.
RowShape::RowShape(const QList<bool>& constant) : size_(constant.size()) {
  static std::atomic<quint64> made{0};
  // The atomic increment gives each shape built here its own number from 1 up, even across
  // threads; equal flags still get different ids.
  id_ = ++made;
  for (int i = 0; i < constant.size(); ++i)
    if (!constant[i]) varying_.append(i);
}

QVariant BoundValue::ToVariant() const {
  switch (kind) {
    case Kind::kNull: return QVariant(QMetaType::fromType<QString>());
    case Kind::kInteger: return qlonglong{integer};
    case Kind::kReal: return real;
    case Kind::kText: return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    case Kind::kOther: return other;
  }
  return other;
}

BoundValue BoundValue::Of(const QVariant& v) {
  BoundValue b;
  // A null keeps its whole variant, type included, so ToVariant gives back the same typed null and
  // not the QString null of kNull.
  if (v.isNull()) {
    b.kind = Kind::kOther;
    b.other = v;
    return b;
  }
  // The match is on the exact type: a 32-bit int is not widened but travels as kOther.
  switch (v.typeId()) {
    case QMetaType::LongLong:
      b.kind = Kind::kInteger;
      b.integer = *static_cast<const qlonglong*>(v.constData());
      return b;
    case QMetaType::Double:
      b.kind = Kind::kReal;
      b.real = *static_cast<const double*>(v.constData());
      return b;
    case QMetaType::QString:
      if (Utf8Of(*static_cast<const QString*>(v.constData()), &b.text)) {
        b.kind = Kind::kText;
        return b;
      }
      b.text.clear();
      break;
    default: break;
  }
  b.kind = Kind::kOther;
  b.other = v;
  return b;
}

QVariantList ToVariants(const BoundValues& values) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(values.size()));
  for (const BoundValue& v : values) list.append(v.ToVariant());
  return list;
}

}  // namespace vyk6
