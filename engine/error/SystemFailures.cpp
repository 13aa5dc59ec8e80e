#include "engine/error/SystemFailures.h"

#include <initializer_list>

#include "Vyk6Lib/Status.h"

namespace vyk6 {

namespace {

struct Kind {
  const char16_t* meaning;
  std::initializer_list<const char16_t*> phrases;  // lower case
};

// In the order they are tried: a server that cannot extend a file because
// the disk is full also says "could not", and a refused write to a
// read-only database is a permission, not a lock.
const Kind kKinds[] = {
    {u"El disco está lleno: libere espacio y reintente.",
     {u"database or disk is full", u"no space left on device", u"disk full",
      u"could not extend file", u"disk quota exceeded"}},
    {u"Permiso denegado: el programa no puede leer o escribir donde lo necesita "
     u"(revise los permisos del archivo, de la carpeta o del usuario en la base de datos).",
     {u"permission denied", u"attempt to write a readonly database", u"read-only file system",
      u"access denied", u"operation not permitted", u"must be owner of"}},
    {u"La base de datos está bloqueada u ocupada por otro programa: reintente en unos segundos.",
     {u"database is locked", u"database table is locked", u"database is busy",
      u"database schema is locked", u"could not obtain lock", u"lock timeout", u"deadlock detected",
      u"lock request time out", u"was deadlocked"}},
    {u"Se perdió la conexión con la base de datos o no se pudo establecer: "
     u"revise la red y el servidor y reintente.",
     {u"server closed the connection", u"no connection to the server", u"connection to server",
      u"could not connect", u"connection refused", u"terminating connection",
      u"communication link failure", u"broken pipe", u"connection reset", u"lost connection",
      u"unable to connect", u"adaptive server is unavailable", u"could not translate host name",
      u"is the server running", u"connection timed out", u"login timeout expired"}},
};

}  // namespace

QString SystemMeaning(const ErrorInfo& error) {
  // The library's own numbers for these already say it in Spanish.
  if (error.source == kLibrarySource &&
      (error.number == err::kDiskFull || error.number == err::kPermissionDenied))
    return {};
  const QString text = error.description.toLower();
  for (const Kind& kind : kKinds)
    for (const char16_t* phrase : kind.phrases)
      if (text.contains(QStringView(phrase))) return QString::fromUtf16(kind.meaning);
  return {};
}

QString ShownDescription(const ErrorInfo& error) {
  const QString meaning = SystemMeaning(error);
  if (meaning.isEmpty()) return error.description;
  return meaning + QStringLiteral(" Detalle del sistema: ") + error.description;
}

}  // namespace vyk6
