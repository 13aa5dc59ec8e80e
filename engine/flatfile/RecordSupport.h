// What the record builders share: running the assembly and the write under
// the builder's error label, and the effective-date fallback of the Account,
// Customer and Supplier records.
#pragma once

#include <QString>

#include "engine/flatfile/Fields.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/Records.h"
#include "engine/object/Engine.h"

namespace vyk6::flatfile {

// Builds the record's bytes in LineaReg with the builder's first step
// (which throws Failure when it cannot), leaving the capacity of the last
// record to the line. Throws Failure, too, for a header whose action is not
// A, U or D, and for a record of another length than its layout's: no line
// of the file may move the fields of the terminal's reading.
void Assemble(Engine& e, const Builder& builder);

// Assemble, then writes the record. True when written; false when the file
// is closed, or after an error, which the OK/Cancel box reports under the
// builder's label.
bool BuildAndWrite(Engine& e, const Builder& builder);

// The effective date of RegFechaIni. When RegFechaIni is blank or no date,
// it becomes VkFecha as a date text, which the field keeps afterwards (and
// which throws Failure when VkFecha is no date either).
Digits FallBackEffectiveDate(Engine& e);
inline Digits EffectiveDate(Engine& e) {
  regional::Day day;
  if (regional::TextToDay(e.w.RegFechaIni, &day)) return Yymmdd(day);
  return FallBackEffectiveDate(e);
}

}  // namespace vyk6::flatfile
