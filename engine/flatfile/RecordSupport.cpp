// Shared steps of the record builders.
#include "engine/flatfile/RecordSupport.h"

#include "platform/Regional.h"

namespace vyk6::flatfile {

void Assemble(Engine& e, void (*assemble)(Engine&, QString&)) {
  QString& line = e.w.LineaReg;
  line.resize(0);  // keeps the capacity of the last record
  line.reserve(2100);
  assemble(e, line);
}

bool BuildAndWrite(Engine& e, const QString& label, void (*assemble)(Engine&, QString&)) {
  bool written = false;
  e.errors.Report(label, [&] {
    Assemble(e, assemble);
    written = WriteRecord(e);
  });
  return written;
}

void FillEffectiveDate(Engine& e) {
  if (!regional::IsDateText(e.w.RegFechaIni)) e.w.RegFechaIni = regional::DateToText(e.p.VkFecha);
}

}  // namespace vyk6::flatfile
