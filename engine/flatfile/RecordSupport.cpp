// Shared steps of the record builders.
#include "engine/flatfile/RecordSupport.h"

#include "platform/Regional.h"

namespace vyk6::flatfile {

void Assemble(Engine& e, void (*assemble)(Engine&, Line&)) {
  QByteArray& bytes = e.w.LineaReg;
  bytes.resize(0);  // keeps the capacity of the last record
  bytes.reserve(2100);
  Line line(bytes);
  assemble(e, line);
}

bool BuildAndWrite(Engine& e, const QString& label, void (*assemble)(Engine&, Line&)) {
  bool written = false;
  e.errors.Report(label, [&] {
    Assemble(e, assemble);
    written = WriteRecord(e);
  });
  return written;
}

Digits FallBackEffectiveDate(Engine& e) {
  e.w.RegFechaIni = regional::DateToText(e.p.VkFecha);
  return YymmddOfText(e.w.RegFechaIni);
}

}  // namespace vyk6::flatfile
