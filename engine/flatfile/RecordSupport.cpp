// Shared steps of the record builders.
#include "engine/flatfile/RecordSupport.h"

#include <algorithm>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "platform/Failure.h"

namespace vyk6::flatfile {

namespace {

// The header's action, its 50th character: A, U or D, and nothing after it.
void CheckAction(const QString& header) {
  // Position 50 is index 49. A header of 49 characters or fewer gives an empty action here, and
  // one of 51 gives two characters, so both are refused along with a wrong letter.
  const QStringView action = QStringView(header).mid(std::min<qsizetype>(header.size(), 49));
  if (action == u"A" || action == u"U" || action == u"D") return;
  throw LibraryFailure(
      err::kInvalidCall,
      QStringLiteral("ActionType «%1»: la acción debe ser A, U o D").arg(Shown(action)));
}

}  // namespace

void Assemble(Engine& e, const Builder& builder, const RecordWriter& write) {
  // The last record's room, which the next one of its kind takes again.
  e.record.resize(0);
  AssembleOnto(e, builder, write, e.record);
}

void AssembleOnto(Engine& e, const Builder& builder, const RecordWriter& write, QByteArray& bytes) {
  CheckAction(e.p.VkDbsName);
  // Bytes before this offset belong to records already in the buffer. The length check, the
  // replaced position and both rollbacks are measured from it.
  const qsizetype from = bytes.size();
  int replaced = 0;
  qsizetype firstReplacedAt = -1;
  try {
    Line line(bytes, builder.length);
    write(line);
    replaced = line.replaced();
    // The line counts from the start of the buffer, the layout from the start of the record: with
    // 1551 bytes already there, position 1561 becomes 10. -1 still means none was replaced.
    firstReplacedAt = line.firstReplacedAt() < 0 ? -1 : line.firstReplacedAt() - from;
  } catch (...) {
    // Cutting back drops the half-written record, so a batch goes on holding whole records only.
    bytes.resize(from);
    throw;
  }
  if (bytes.size() - from != builder.length) {
    const qsizetype length = bytes.size() - from;
    bytes.resize(from);
    throw LibraryFailure(err::kInternal,
                         QStringLiteral("el registro tiene %1 caracteres en lugar de %2")
                             .arg(length)
                             .arg(builder.length));
  }
  if (replaced > 0) {
    // Counted, and the first one placed: its row and its field.
    e.stats.replaced += replaced;
    if (e.stats.firstReplaced.isEmpty()) {
      QString field;
      // Layout places count from 1 and the offset from 0: a field at 51-60 takes offsets 50 to 59.
      // An offset outside the fields leaves the name empty.
      for (const LayoutField& f : LayoutOf(builder.entity).fields)
        if (firstReplacedAt >= f.first - 1 && firstReplacedAt < f.last) field = f.column;
      e.stats.firstReplaced =
          (e.stats.row.isEmpty() ? EntityOf(builder.entity).table : e.stats.row) +
          QStringLiteral(", ") + field;
    }
  }
}

bool WriteBuilt(Engine& e, const Builder& builder) {
  bool written = false;
  e.errors.Report(builder.label,
                  [&] { return e.stats.AtRow(RunStep([&] { written = WriteRecord(e); })); });
  return written;
}

bool BuildAndWrite(Engine& e, const Builder& builder, const RecordWriter& write) {
  bool written = false;
  e.errors.Report(builder.label, [&] {
    // Both steps share one RunStep: a throw in Assemble skips WriteRecord, and written stays
    // false.
    return e.stats.AtRow(RunStep([&] {
      Assemble(e, builder, write);
      written = WriteRecord(e);
    }));
  });
  return written;
}

}  // namespace vyk6::flatfile
