// Creating APPINI.ini, the staging database and the configuration store.
// Each file is built under a temporary name beside its own and renamed into
// place when complete; the store comes last, so a folder with a store is a
// complete one.
#include "Vyk6Lib/Setup.h"

#include <functional>

#include <QRandomGenerator>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/clEncry.h"
#include "engine/config/Config.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/config/Options.h"
#include "engine/connection/Dialect.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "platform/SqlScript.h"

namespace vyk6::config {

namespace {

QString NewPassword() {
  static const QString alphabet =
      QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnpqrstuvwxyz23456789");
  QString out;
  for (int i = 0; i < 20; ++i)
    out +=
        alphabet.at(static_cast<qsizetype>(QRandomGenerator::system()->bounded(alphabet.size())));
  return out;
}

// The name a file is built under before it is renamed to `path`.
QString Temporary(const QString& path) { return path + QStringLiteral(".tmp"); }

// Refuses a symbolic link at `path`: the folder's files are never written
// through one.
Status RefuseLink(FileSystem& files, const QString& path) {
  if (!files.IsLink(path)) return Status::Ok();
  return LibraryError(err::kPathFileAccess,
                      QStringLiteral("%1 es un enlace simbólico; no se escribe a través de él "
                                     "(bórrelo y repita)")
                          .arg(path));
}

// Removes what a set-up cut short left under `temporary`: the file and the
// journals SQLite keeps beside it (a journal left there would be replayed
// into the next file of that name). Links are removed, not followed.
void RemoveLeftovers(FileSystem& files, const QString& temporary) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"})
    files.Remove(temporary + QLatin1String(suffix));
}

// Builds the file `path` under its temporary name with `build`, then
// renames it into place. On failure nothing is left under either name, and
// the status names `path` and the cause.
Status BuildThenRename(FileSystem& files, const QString& path,
                       const std::function<Status(const QString& temporary)>& build) {
  const QString temporary = Temporary(path);
  RemoveLeftovers(files, temporary);
  Status s = build(temporary);
  if (s.ok()) s = files.Rename(temporary, path);
  if (s.ok()) return s;
  RemoveLeftovers(files, temporary);
  const ErrorInfo& e = s.error();
  return Status::Error(e.number, QStringLiteral("No se pudo crear %1: %2").arg(path, e.description),
                       e.source);
}

Status WriteSettingsFile(FileSystem& files, const QString& path, const QString& scrambled) {
  return BuildThenRename(files, path, [&](const QString& temporary) {
    return files.WriteNew(
        temporary, cp1252::Encode(QStringLiteral("[PWD]=") + scrambled + QStringLiteral("\r\n")),
        true);
  });
}

// Fills a new configuration store at `path` with every option at its
// initial value for `folder`; with a `server`, options 20-25 name it.
Status FillStore(Engine& e, const QString& path, const QString& password, const QString& folder,
                 const StagingServer* server) {
  QString scrambled;
  if (server && !server->password.isEmpty()) {
    Vyk6Lib::clEncry encry(e.platform);
    encry.Encrytar(server->password);
    scrambled = encry.EnyNuevaCadena();
    if (scrambled.isEmpty())
      return LibraryError(err::kInternal,
                          QStringLiteral("la contraseña del servidor no se puede guardar cifrada"));
  }
  Status s = e.platform.data->CreateConfigStore(path, password);
  if (!s.ok()) return s;
  auto cnn = e.NewConnection();
  cnn->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                           ConnectionValue(path) + QStringLiteral(";Jet OLEDB:Database Password=") +
                           ConnectionValue(password));
  if (!(s = cnn->Open()).ok()) return s;
  if (!(s = RunScript(*cnn, QString::fromUtf8(embedded::kConfigSchemaSqlite))).ok()) return s;
  if (!(s = cnn->BeginTrans()).ok()) return s;
  for (const OptionInfo& o : Options()) {
    QString value = o.initial;
    if (o.option() == Option::VkDirArchivo) value = folder;
    if (o.option() == Option::OptBasedeDatos) value = QStringLiteral("staging.db");
    if (o.option() == Option::OptAutenticacion) value = QStringLiteral("SQLITE");
    if (server) {
      if (o.option() == Option::OptServidor) value = server->ServerOption();
      if (o.option() == Option::OptBasedeDatos) value = server->database;
      if (o.option() == Option::OptAutenticacion) value = QStringLiteral("POSTGRESQL");
      if (o.option() == Option::OptUsuario) value = server->user;
      if (o.option() == Option::OptPassword) value = scrambled;
      if (o.option() == Option::OptModoTls) value = server->sslmode;
    }
    s = cnn->Execute(QStringLiteral("INSERT INTO VykOptions (NumOpc, Valor) VALUES (?, ?)"),
                     {o.number, value});
    if (!s.ok()) {
      cnn->RollbackTrans();
      return s;
    }
  }
  s = cnn->CommitTrans();
  cnn->Close();
  return s;
}

}  // namespace

Status RunScript(Connection& cnn, const QString& script) {
  for (const QString& statement : SplitSqlScript(script)) {
    const Status s = cnn.Execute(statement);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

QString StagingServer::ConnectionText() const {
  QString s = QStringLiteral("Provider=PostgreSQL;Host=") + ConnectionValue(host);
  if (!port.isEmpty()) s += QStringLiteral(";Port=") + ConnectionValue(port);
  return s + QStringLiteral(";Database=") + ConnectionValue(database) +
         QStringLiteral(";User ID=") + ConnectionValue(user) + QStringLiteral(";Password=") +
         ConnectionValue(password) + QStringLiteral(";sslmode=") + ConnectionValue(sslmode);
}

QString StagingServer::ServerOption() const {
  if (port.isEmpty()) return host;
  return (host.contains(u':') ? u'[' + host + u']' : host) + u':' + port;
}

namespace {

// The staging tables (and the journal) that the database `cnn` opens
// already holds.
Status TablesFound(Connection& cnn, QStringList* found) {
  QStringList tables = TableNames();
  tables << QStringLiteral("VykPassJournal");
  QVariantList bound;
  for (const QString& t : tables) bound << t.toLower();
  RecordSet rs;
  const Status s =
      cnn.OpenRecordSet(dialect::TablesFoundQuery(cnn.provider(), tables.size()), rs, bound);
  if (!s.ok()) return s;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
    const QString name = rs.Value(0).toString();
    for (const QString& t : tables)
      if (t.compare(name, Qt::CaseInsensitive) == 0) *found << t;
  }
  return Status::Ok();
}

// Opens `server` and checks that it holds none of the staging tables.
Status OpenEmptyServer(Engine& e, const StagingServer& server, std::unique_ptr<Connection>* cnn) {
  *cnn = e.NewConnection();
  (*cnn)->SetConnectionString(server.ConnectionText());
  if (Status s = (*cnn)->Open(); !s.ok())
    return Status::Error(s.error().number,
                         QStringLiteral("No se pudo abrir la base de datos %1 en %2: %3")
                             .arg(server.database, server.ServerOption(), s.error().description),
                         s.error().source);
  QStringList found;
  if (Status s = TablesFound(**cnn, &found); !s.ok()) return s;
  if (!found.isEmpty())
    return LibraryError(
        err::kPathFileAccess,
        QStringLiteral("la base de datos %1 en %2 ya tiene tablas de la interfaz (%3); "
                       "use una base de datos sin ellas")
            .arg(server.database, server.ServerOption(), found.join(QStringLiteral(", "))));
  return Status::Ok();
}

// Creates the staging tables and the journal on the open server, all or
// none.
Status CreateServerTables(Connection& cnn) {
  const char* script = dialect::StagingSchema(cnn.provider());
  if (!script)
    return LibraryError(err::kInternal,
                        QStringLiteral("no se crean tablas de la interfaz en este servidor"));
  if (Status s = cnn.BeginTrans(); !s.ok()) return s;
  Status s = RunScript(cnn, QString::fromUtf8(script));
  if (s.ok()) s = cnn.CommitTrans();
  if (!s.ok()) cnn.RollbackTrans();
  return s;
}

Status InitFolder(const QString& dir, const Platform& platform, const StagingServer* server) {
  Engine e(platform);
  std::unique_ptr<Connection> serverCnn;
  if (server)
    if (Status s = OpenEmptyServer(e, *server, &serverCnn); !s.ok()) return s;
  FileSystem& files = *e.platform.files;
  QString absolute;
  if (const Status made = files.MakeFolder(dir, &absolute); !made.ok()) return made;
  const QString folder = BarInvert(absolute);
  const QString store = folder + QStringLiteral("dbini.mdb");
  const QString settings = folder + QStringLiteral("APPINI.ini");
  const QString staging = folder + QStringLiteral("staging.db");
  for (const QString& path : {settings, staging, store})
    if (Status s = RefuseLink(files, path); !s.ok()) return s;
  if (files.Exists(store))
    return LibraryError(err::kPathFileAccess,
                        QStringLiteral("ya existe una base de datos de configuración en ") + store);
  for (const QString& path : {settings, staging, store}) RemoveLeftovers(files, Temporary(path));

  // The password: the one APPINI.ini already holds, or a new one.
  e.p.VkDirApp = folder;
  QString password;
  if (files.Exists(settings)) {
    GetPwdDbConfig(e);
    password = e.p.VkPassword;
  }
  if (password.isEmpty()) {
    password = NewPassword();
    Vyk6Lib::clEncry encry(e.platform);
    encry.Encrytar(password);
    if (encry.EnyNuevaCadena().isEmpty())
      return LibraryError(err::kInternal, QStringLiteral("no se pudo cifrar la contraseña"));
    const Status s = WriteSettingsFile(files, settings, encry.EnyNuevaCadena());
    if (!s.ok()) return s;
  }

  if (!server && !files.Exists(staging))
    if (const Status s = CreateStagingDatabase(staging, platform); !s.ok()) return s;

  // Last: a store under its own name marks the folder complete; the
  // server's tables are made just before.
  return BuildThenRename(files, store, [&](const QString& temporary) {
    Status s = FillStore(e, temporary, password, folder, server);
    if (s.ok() && serverCnn) s = CreateServerTables(*serverCnn);
    return s;
  });
}

}  // namespace

Status InitApplicationFolder(const QString& dir, const Platform& platform) {
  return InitFolder(dir, platform, nullptr);
}

Status InitApplicationFolder(const QString& dir, const Platform& platform,
                             const StagingServer& server) {
  return InitFolder(dir, platform, &server);
}

Status CreateStagingDatabase(const QString& path, const Platform& platform) {
  Engine e(platform);
  FileSystem& files = *e.platform.files;
  if (Status s = RefuseLink(files, path); !s.ok()) return s;
  if (files.Exists(path))
    return LibraryError(err::kPathFileAccess, QStringLiteral("ya existe ") + path);
  return BuildThenRename(files, path, [&](const QString& temporary) {
    Status s = files.WriteNew(temporary, QByteArray(), false);
    if (!s.ok()) return s;
    auto cnn = e.NewConnection();
    cnn->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") +
                             ConnectionValue(temporary));
    s = cnn->Open();
    if (s.ok()) s = RunScript(*cnn, QString::fromUtf8(dialect::StagingSchema(Provider::SQLite)));
    if (s.ok()) s = RunScript(*cnn, QString::fromUtf8(dialect::JournalSchema(Provider::SQLite)));
    cnn->Close();
    return s;
  });
}

}  // namespace vyk6::config
