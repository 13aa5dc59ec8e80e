// What the record builders share: running the assembly and the write under
// the builder's error label, and the effective-date fallback of the Account,
// Customer and Supplier records.
#pragma once

#include <QString>

#include "engine/flatfile/FlatFile.h"
#include "engine/object/Engine.h"

namespace vyk6::flatfile {

// Runs `assemble(line)`, which builds the record in LineaReg, then writes it.
// True when written; false when the file is closed, or after an error, which
// the OK/Cancel box reports under `label`.
template <typename Assemble>
bool BuildAndWrite(Engine& e, const QString& label, Assemble&& assemble) {
  bool written = false;
  e.errors.Report(label, [&] {
    QString& line = e.w.LineaReg;
    line.resize(0);  // keeps the capacity of the last record
    line.reserve(2100);
    assemble(line);
    written = WriteRecord(e);
  });
  return written;
}

// When RegFechaIni is blank or no date, it becomes VkFecha as a date text;
// the field keeps that value afterwards.
void FillEffectiveDate(Engine& e);

}  // namespace vyk6::flatfile
