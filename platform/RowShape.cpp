// The shapes of the rows of a run's statements.
#include <atomic>

#include "Vyk6Lib/Database.h"

namespace vyk6 {

RowShape::RowShape(const QList<bool>& constant) : size_(constant.size()) {
  static std::atomic<quint64> made{0};
  id_ = ++made;
  for (int i = 0; i < constant.size(); ++i)
    if (!constant[i]) varying_.append(i);
}

}  // namespace vyk6
