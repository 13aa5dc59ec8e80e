// Making a new application folder: APPINI.ini with a fresh password in
// scrambled form, and the configuration store dbini.mdb with every option at
// its initial value.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {
class Connection;
class Status;
struct Platform;
}  // namespace vyk6

namespace vyk6::config {

// Creates `dir` when needed, then APPINI.ini and dbini.mdb in it. Refuses
// (and changes nothing) when dbini.mdb exists. An APPINI.ini that already
// holds a password is kept, and the store is made with that password.
// Option 1 is the folder itself, option 21 "staging.db", option 22 "SQLITE";
// staging.db, the embedded staging database, is created with its seven
// tables unless it exists (its rows are never touched).
VYK6_EXPORT Status InitApplicationFolder(const QString& dir, const Platform& platform);

// Creates the SQLite staging database at `path` with the staging tables and
// the journal of the passes.
// Fails when the file exists.
VYK6_EXPORT Status CreateStagingDatabase(const QString& path, const Platform& platform);

// Runs every statement of an SQL script on an open connection, stopping at
// the first failure.
VYK6_EXPORT Status RunScript(Connection& cnn, const QString& script);

}  // namespace vyk6::config
