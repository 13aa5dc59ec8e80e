// Creating APPINI.ini and the configuration store.
#include "Vyk6Lib/Setup.h"

#include <QRandomGenerator>

#include "Vyk6Lib/clEncry.h"
#include "engine/config/Config.h"
#include "engine/config/EmbeddedSql.h"
#include "engine/config/Options.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "platform/Cp1252.h"
#include "platform/Database.h"
#include "platform/FileSystem.h"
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

Status WriteSettingsFile(FileSystem& files, const QString& path, const QString& scrambled) {
  return files.WriteAll(
      path, cp1252::Encode(QStringLiteral("[PWD]=") + scrambled + QStringLiteral("\r\n")), true);
}

}  // namespace

Status RunScript(Connection& cnn, const QString& script) {
  for (const QString& statement : SplitSqlScript(script)) {
    const Status s = cnn.Execute(statement);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

Status InitApplicationFolder(const QString& dir, const Platform& platform) {
  Engine e(platform);
  FileSystem& files = *e.platform.files;
  QString absolute;
  if (const Status made = files.MakeFolder(dir, &absolute); !made.ok()) return made;
  const QString folder = BarInvert(absolute);
  const QString store = folder + QStringLiteral("dbini.mdb");
  const QString settings = folder + QStringLiteral("APPINI.ini");
  if (files.Exists(store))
    return LibraryError(err::kPathFileAccess,
                        QStringLiteral("ya existe una base de datos de configuración en ") + store);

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

  Status s = e.platform.data->CreateConfigStore(store, password);
  if (!s.ok()) return s;
  auto fail = [&](const Status& st) {
    files.Remove(store);
    return st;
  };
  auto cnn = e.NewConnection();
  cnn->SetConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + store +
                           QStringLiteral(";Jet OLEDB:Database Password=") + password);
  if (!(s = cnn->Open()).ok()) return fail(s);
  if (!(s = RunScript(*cnn, QString::fromUtf8(embedded::kConfigSchemaSqlite))).ok()) return fail(s);
  if (!(s = cnn->BeginTrans()).ok()) return fail(s);
  for (const OptionInfo& o : Options()) {
    QString value = o.initial;
    if (o.number == 1) value = folder;
    if (o.number == 21) value = QStringLiteral("staging.db");
    if (o.number == 22) value = QStringLiteral("SQLITE");
    s = cnn->Execute(QStringLiteral("INSERT INTO VykOptions (NumOpc, Valor) VALUES (?, ?)"),
                     {o.number, value});
    if (!s.ok()) {
      cnn->RollbackTrans();
      return fail(s);
    }
  }
  if (!(s = cnn->CommitTrans()).ok()) return fail(s);
  cnn->Close();

  const QString staging = folder + QStringLiteral("staging.db");
  if (!files.Exists(staging)) return CreateStagingDatabase(staging, platform);
  return Status::Ok();
}

Status CreateStagingDatabase(const QString& path, const Platform& platform) {
  Engine e(platform);
  FileSystem& files = *e.platform.files;
  if (files.Exists(path))
    return LibraryError(err::kPathFileAccess, QStringLiteral("ya existe ") + path);
  Status s = files.WriteAll(path, QByteArray(), false);
  if (!s.ok()) return s;
  auto cnn = e.NewConnection();
  cnn->SetConnectionString(QStringLiteral("Provider=SQLite;Data Source=") + path);
  s = cnn->Open();
  if (s.ok()) s = RunScript(*cnn, QString::fromUtf8(embedded::kStagingSchemaSqlite));
  if (s.ok()) s = RunScript(*cnn, QString::fromUtf8(embedded::kJournalSqlite));
  cnn->Close();
  if (!s.ok()) files.Remove(path);
  return s;
}

}  // namespace vyk6::config
