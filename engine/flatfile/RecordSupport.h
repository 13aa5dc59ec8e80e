// What the record builders share: running the assembly and the write under
// the builder's error label.
#pragma once

#include <functional>

#include <QString>

#include "engine/flatfile/Fields.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/Records.h"
#include "engine/object/Engine.h"

namespace vyk6::flatfile {

// Builds the record's bytes in the engine's record with the row's values (which
// throws Failure when it cannot), leaving the capacity of the last record
// to the line. Throws Failure, too, for a header whose action is not A, U
// or D, and for a record of another length than its layout's: no line of
// the file may move the fields of the terminal's reading.
// `write` writes the record after the header (entities::WriteRecord with
// the row's values and the engine's settings).
using RecordWriter = std::function<void(Line&)>;
void Assemble(Engine& e, const Builder& builder, const RecordWriter& write);
// As Assemble, appending the record to `bytes` (a batch's buffer); on
// failure `bytes` is left as it was.
void AssembleOnto(Engine& e, const Builder& builder, const RecordWriter& write, QByteArray& bytes);

// Writes the record Assemble built. True when written; false when the file
// is closed, or after an error, which the OK/Cancel box reports under the
// builder's label.
bool WriteBuilt(Engine& e, const Builder& builder);

// Assemble, then writes the record. True when written; false when the file
// is closed, or after an error, which the OK/Cancel box reports under the
// builder's label.
bool BuildAndWrite(Engine& e, const Builder& builder, const RecordWriter& write);

}  // namespace vyk6::flatfile
