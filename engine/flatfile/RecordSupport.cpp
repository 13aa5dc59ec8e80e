// Shared steps of the record builders.
#include "engine/flatfile/RecordSupport.h"

#include "platform/Regional.h"

namespace vyk6::flatfile {

void FillEffectiveDate(Engine& e) {
  if (!regional::IsDateText(e.w.RegFechaIni)) e.w.RegFechaIni = regional::DateToText(e.p.VkFecha);
}

}  // namespace vyk6::flatfile
