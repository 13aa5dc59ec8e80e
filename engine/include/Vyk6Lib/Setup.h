// Making a new application folder: APPINI.ini with a fresh password in
// scrambled form, the staging database, and the configuration store
// dbini.mdb with every option at its initial value.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {
class Connection;
class Status;
struct Platform;
}  // namespace vyk6

namespace vyk6::config {

// Creates `dir` when needed, then APPINI.ini, staging.db and dbini.mdb in
// it, in that order. Each file is built under its name plus ".tmp" (what an
// earlier set-up left there is removed first) and renamed into place when
// complete; dbini.mdb comes last, so a folder that has it is complete, and
// one without it (a set-up killed or short of disk) is completed by the
// next call. Refuses (and changes nothing) when dbini.mdb exists, or when
// any of the three names is a symbolic link: nothing is written through
// one. An APPINI.ini that already holds a password is kept, and the store
// is made with that password. Option 1 is the folder itself, option 21
// "staging.db", option 22 "SQLITE"; staging.db, the embedded staging
// database, is created with its seven tables unless it exists (its rows are
// never touched). A failure names the file and the system's reason.
VYK6_EXPORT Status InitApplicationFolder(const QString& dir, const Platform& platform);

// A staging database on a server (PostgreSQL), as the options name it.
struct StagingServer {
  QString host;  // a name or address
  QString port;  // empty: the server's default
  QString database;
  QString user;
  QString password;  // plain; the store keeps it scrambled
  QString sslmode = QStringLiteral("prefer");

  // The connection string of the server, every value enclosed where it must
  // be.
  VYK6_EXPORT QString ConnectionText() const;
  // Option 20: "host", "host:port", "[v6 address]:port".
  VYK6_EXPORT QString ServerOption() const;
};

// As above, with the staging tables on `server` instead of staging.db:
// options 20-25 name the server (option 22 "POSTGRESQL", the password
// scrambled) and the seven staging tables and the journal of the passes are
// created in its database, in one transaction, just before the store is
// renamed into place. Refuses, before anything is written, a server that
// cannot be reached and a database that already holds any of those tables,
// naming the ones it found.
VYK6_EXPORT Status InitApplicationFolder(const QString& dir, const Platform& platform,
                                         const StagingServer& server);

// Creates the SQLite staging database at `path` with the staging tables and
// the journal of the passes, built under `path` plus ".tmp" and renamed into
// place. Fails when the file exists or `path` is a symbolic link.
VYK6_EXPORT Status CreateStagingDatabase(const QString& path, const Platform& platform);

// Runs every statement of an SQL script on an open connection, stopping at
// the first failure.
VYK6_EXPORT Status RunScript(Connection& cnn, const QString& script);

}  // namespace vyk6::config
