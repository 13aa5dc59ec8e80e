// Opening, writing and closing the flat file.
#include "engine/flatfile/FlatFile.h"

#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/FlatFileClaim.h"
#include "Vyk6Lib/Regional.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "platform/Failure.h"

namespace vyk6::flatfile {

// Keeps one text file object in the engine, with FileIsOpen telling whether records may go to it.
// Opening sets the flag last, after the claim has noted the file; writing refuses without it, and
// closing clears it only on success. A write during which the file was taken anew notes the claim
// again.
bool AbrirArchivo(Engine& e) {
  return e.errors.Report(QStringLiteral("Abrir archivo"), [&]() -> Status {
    if (!e.ArchivoPlano) {
      if (e.platform.files == nullptr)
        return LibraryError(err::kObjectNotSet, QStringLiteral("no hay sistema de archivos"));
      e.ArchivoPlano = e.platform.files->NewTextFile();
    }
    if (e.p.FileIsOpen) {
      const Status closed = e.ArchivoPlano->Close();
      if (!closed.ok()) return closed;
      e.p.FileIsOpen = false;
    }
    Status s = e.ArchivoPlano->OpenForAppend(e.p.VkDirArchivo + e.p.VkFilename);
    if (!s.ok()) return s;
    if (s = NoteOpened(e); !s.ok()) {
      (void)e.ArchivoPlano->Close();
      return s;
    }
    e.p.FileIsOpen = true;
    return Status::Ok();
  });
}

void EncabezadoReg(Engine& e, const QString& recordType, const QString& action) {
  e.p.VkDbsName = FmtTexto(recordType, 49) + regional::Trim(action);
}

bool WriteRecord(Engine& e) {
  if (!e.p.FileIsOpen || !e.ArchivoPlano) return false;
  QByteArray& line = e.record;
  // The line end is put into the engine's own buffer and chopped before the status is looked at,
  // so e.record has its former length again when Failure is thrown.
  line.append("\r\n", 2);
  const qint64 takes = e.ArchivoPlano->Takes();
  Status s = e.ArchivoPlano->AppendRecord(line);
  line.chop(2);
  // A changed count means the append took the file again, so the claim must learn the identity of
  // the file now open.
  if (s.ok() && e.ArchivoPlano->Takes() != takes) s = NoteOpened(e);
  if (!s.ok()) throw Failure(s.error());
  return true;
}

Status NoteOpened(Engine& e) {
  if (!e.claim || !e.ArchivoPlano || !e.ArchivoPlano->IsOpen()) return Status::Ok();
  return e.claim->Opened(e.ArchivoPlano->Identity());
}

void CerrarArchivo(Engine& e) {
  if (!e.p.FileIsOpen) return;
  e.errors.Report(QStringLiteral("Cierra archivo"), [&]() -> Status {
    Status s = e.ArchivoPlano ? e.ArchivoPlano->Close() : Status::Ok();
    if (!s.ok()) return s;
    e.p.FileIsOpen = false;
    return Status::Ok();
  });
}

}  // namespace vyk6::flatfile
