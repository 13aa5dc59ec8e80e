// The flat file of the engine: opening it for appending, the 50-character
// header of every record, writing a finished record line, closing it.
#pragma once

#include <QString>

#include "Vyk6Lib/Status.h"

namespace vyk6 {
class Engine;
}

namespace vyk6::flatfile {

// Opens VkDirArchivo + VkFilename for appending (created when missing),
// closing it first when open. False after a failure, which the error box
// "Abrir archivo" has reported.
bool AbrirArchivo(Engine& e);

// The header: the record type name in 49 characters, then the action code
// trimmed; stored in VkDbsName, where the record builders take it from.
//   EncabezadoReg(e, "Delivery", "D") -> «Delivery» + 41 blanks + «D»
void EncabezadoReg(Engine& e, const QString& recordType, const QString& action);

// The last step of every record builder: appends the engine's record and CR
// LF to the open file and returns true. False when the file is not open
// (nothing is written). Throws Failure when the write fails, for the builder
// to report under its own label.
bool WriteRecord(Engine& e);

// After the flat file was opened (again, after a take): the claim held on
// it, if any, records which file is written now (FlatFileClaim::Opened).
Status NoteOpened(Engine& e);

// Closes the file when open; a failure is reported with "Cierra archivo" and
// leaves FileIsOpen true.
void CerrarArchivo(Engine& e);

}  // namespace vyk6::flatfile
