// Shared steps of the record builders.
#include "engine/flatfile/RecordSupport.h"

#include "platform/Regional.h"

namespace vyk6::flatfile {

void Assemble(Engine& e, void (*assemble)(Engine&, Line&)) {
  // The last record's room, which the next one of its kind takes again.
  QByteArray& bytes = e.w.LineaReg;
  const qsizetype last = bytes.size();
  bytes.resize(0);  // keeps the capacity
  Line line(bytes, last > 0 ? last : 2100);
  assemble(e, line);
}

bool BuildAndWrite(Engine& e, const QString& label, void (*assemble)(Engine&, Line&)) {
  bool written = false;
  e.errors.Report(label, [&] {
    return e.stats.AtRow(RunStep([&] {
      Assemble(e, assemble);
      written = WriteRecord(e);
    }));
  });
  return written;
}

Digits FallBackEffectiveDate(Engine& e) {
  e.w.RegFechaIni = regional::DateToText(e.p.VkFecha);
  return YymmddOfText(e.w.RegFechaIni);
}

}  // namespace vyk6::flatfile
