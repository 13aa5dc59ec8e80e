// Demo data entry points: the schema and the generator's order of work.
#include "demo/DemoData.h"

#include <QFile>
#include <QFileInfo>

#include "BusinessSchema.h"
#include "DemoGenerator.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Setup.h"

namespace vyk6::demo {

using namespace Qt::StringLiterals;

// Creates a demo database and fills it with generated rows. CreateBusinessDatabase makes the file,
// then runs CreateSchema and Fill on one connection, each only if the step before succeeded. Fill
// needs the tables in place and does its inserts in a single transaction.
QString SchemaScript(Provider provider) {
  return QString::fromUtf8(provider == Provider::PostgreSQL ? embedded::kBusinessSchemaPostgresql
                                                            : embedded::kBusinessSchemaSqlite);
}

Status CreateSchema(Connection& cnn) {
  return config::RunScript(cnn, SchemaScript(ProviderOf(ConnectionString(cnn.ConnectionString()))));
}

Status Fill(Connection& cnn, const Options& options, Counts* counts) {
  Status s = cnn.BeginTrans();
  if (!s.ok()) return s;
  Generator g(cnn, options);
  // Orders stays last because it picks from the agencies, vehicles, drivers, carriers and products
  // gathered earlier.
  for (Status (Generator::*step)() :
       {&Generator::Places, &Generator::Parties, &Generator::Agencies, &Generator::Products,
        &Generator::Vehicles, &Generator::Orders}) {
    s = (g.*step)();
    if (!s.ok()) {
      cnn.RollbackTrans();
      return s;
    }
  }
  s = cnn.CommitTrans();
  // Counts are handed over only after the commit, so a failed run leaves the caller's value
  // untouched.
  if (s.ok() && counts) *counts = g.counts();
  return s;
}

QString SqliteConnectionString(const QString& path) {
  return u"Provider=SQLite;Data Source="_s + path;
}

Status CreateBusinessDatabase(const QString& path, DataAccess& data, const Options& options,
                              Counts* counts) {
  if (QFileInfo::exists(path)) return LibraryError(err::kPathFileAccess, u"ya existe "_s + path);
  {
    QFile f(path);
    // Creates an empty file, which SQLite accepts as a new database, and reports an unwritable
    // path early.
    if (!f.open(QIODevice::WriteOnly))
      return LibraryError(err::kPathFileAccess, path + u": "_s + f.errorString());
  }
  Status s;
  {
    auto cnn = data.NewConnection();
    cnn->SetConnectionString(SqliteConnectionString(path));
    s = cnn->Open();
    if (s.ok()) s = CreateSchema(*cnn);
    if (s.ok()) s = Fill(*cnn, options, counts);
    cnn->Close();
  }
  // Removes the half-built file, which would otherwise make a retry stop at the exists check.
  if (!s.ok()) QFile::remove(path);
  return s;
}

}  // namespace vyk6::demo
