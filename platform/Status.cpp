// Status, Failure and the library's standard error texts.
#include "Vyk6Lib/Status.h"

#include "platform/Failure.h"

namespace vyk6 {

Status Status::Error(qint32 number, const QString& description, const QString& source) {
  return Error(ErrorInfo{number, description, source});
}

Status Status::Error(const ErrorInfo& info) {
  Status s;
  // The failure is marked apart from the number, so an error numbered 0 is still a failure.
  s.failed_ = true;
  s.info_ = info;
  return s;
}

QString Status::ToString() const {
  if (ok()) return QStringLiteral("OK");
  // The two texts go in through one arg call, so a "%1" or "%3" inside the description stays as it
  // is; with chained calls the source could be put in its place.
  return QStringLiteral("[%1] %2 (%3)").arg(info_.number).arg(info_.description, info_.source);
}

Failure::Failure(ErrorInfo info) : info_(std::move(info)) {
  // Reads the member info_, because the parameter info has already been moved from. The layout is
  // the same as that of Status::ToString.
  what_ = QStringLiteral("[%1] %2 (%3)")
              .arg(info_.number)
              .arg(info_.description, info_.source)
              .toStdString();
}

Failure::Failure(qint32 number, const QString& description, const QString& source)
    : Failure(ErrorInfo{number, description, source}) {}

QString StandardDescription(qint32 number) {
  switch (number) {
    case err::kInvalidCall: return QStringLiteral("Llamada a procedimiento o argumento no válidos");
    case err::kOverflow: return QStringLiteral("Desbordamiento");
    case err::kTypeMismatch: return QStringLiteral("No coinciden los tipos");
    case err::kFileNotFound: return QStringLiteral("No se ha encontrado el archivo");
    case err::kDiskFull: return QStringLiteral("Disco lleno");
    case err::kPermissionDenied: return QStringLiteral("Permiso denegado");
    case err::kPathFileAccess: return QStringLiteral("Error de acceso a la ruta o al archivo");
    case err::kPathNotFound: return QStringLiteral("No se ha encontrado la ruta de acceso");
    case err::kObjectNotSet:
      return QStringLiteral("Variable de objeto o bloque With no establecida");
    case err::kInvalidUseOfNull: return QStringLiteral("Uso no válido de Null");
    case err::kInternal: return QStringLiteral("Error interno");
    // Every number not listed above gets this general text, so the description is never empty.
    default: return QStringLiteral("Error definido por la aplicación o por el objeto");
  }
}

Status LibraryError(qint32 number, const QString& detail) {
  QString text = StandardDescription(number);
  // For example, kDiskFull with the detail "a.txt" gives "Disco lleno: a.txt"; without a detail no
  // colon is added.
  if (!detail.isEmpty()) text += QStringLiteral(": ") + detail;
  return Status::Error(number, text, kLibrarySource);
}

Failure LibraryFailure(qint32 number, const QString& detail) {
  // Going through LibraryError gives the thrown form the same number, text and source as the
  // returned one.
  return Failure(LibraryError(number, detail).error());
}

}  // namespace vyk6
