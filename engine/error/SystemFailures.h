// What the failures of the system an operator meets mean, in the boxes'
// language. A database driver or the operating system describes them in
// its own words ("Unable to fetch row: database is locked", "No space left
// on device"); the box says first what happened and what to do, and keeps
// the system's text as the detail.
#pragma once

#include <QString>

namespace vyk6 {

struct ErrorInfo;

// The meaning of `error` when it is one of the system's failures the boxes
// explain (a database locked or busy, a connection lost or refused, a disk
// full, a permission denied); empty for any other.
//   Meaning({5, "Unable to fetch row: database is locked", "QSQLITE"})
//       == "La base de datos está bloqueada u ocupada por otro programa; ..."
QString SystemMeaning(const ErrorInfo& error);

// The description a box shows: the meaning first, then the system's text as
// the detail; the description as it is when there is no meaning to add.
//   "La base de datos está bloqueada ... Detalle del sistema: Unable to ..."
QString ShownDescription(const ErrorInfo& error);

}  // namespace vyk6
