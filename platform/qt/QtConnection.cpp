// Connections over Qt SQL.
//
// Map of this file, in order:
//   FromSqlError                Qt SQL's errors as a Status, secrets masked
//   QtConnection                the connection: its members, then
//     OpenDatabase, OpenSqlite  opening through a Qt SQL driver
//     OdbcValue, SqlServerOdbc  (helpers) the ODBC string for SQL Server
//     Open                      the four providers and plain ODBC
//     NativePg                  the handle the direct paths run on
//     Run, RunKept              the Qt SQL path: a statement run once, and
//                               one kept for the run
//     Execute, ExecuteForEach,  writing
//     ExecutePrepared,
//     ExecuteRow
//     Describe, Fetch           the fields and rows of a Qt SQL result
//     OpenRecordSet,            reading
//     OpenStream, OpenPrepared
//   NewConnection
//
// Each statement goes first to the direct path of its database, which runs
// it as Qt SQL would where it can: SqliteDirect.cpp (straight on SQLite)
// for QSQLITE, PgDirect.cpp (straight on libpq) for QPSQL. What they leave
// runs here, on Qt SQL. The connection owns both and hands them its
// driver's handle; they never call back into it.
#include "platform/qt/QtConnection.h"

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>

#include "Vyk6Lib/ConnectionString.h"
#include "platform/RecordSetFill.h"
#include "platform/Secrets.h"
#include "platform/qt/ColumnTypes.h"
#include "platform/qt/ConfigStore.h"
#include "platform/qt/PgDirect.h"
#include "platform/qt/SqliteDirect.h"

namespace vyk6::qtsql {

namespace {

constexpr qint32 kProviderError = -2147467259;  // unspecified provider failure
constexpr qint32 kUnknownProvider = 3706;       // provider cannot be found

std::atomic<int> connectionCounter{0};

}  // namespace

Status FromSqlError(const QSqlError& error, const QString& driver, const QStringList& secrets) {
  bool ok = false;
  const QString code = error.nativeErrorCode().section(u';', 0, 0).trimmed();
  qint32 number = code.toInt(&ok);
  QString text;
  const QString db = error.databaseText().trimmed();
  const QString drv = error.driverText().trimmed();
  if (!db.isEmpty() && !drv.isEmpty() && !db.contains(drv))
    text = drv + QStringLiteral(": ") + db;
  else
    text = db.isEmpty() ? drv : db;
  if (!ok || number == 0) {
    if (!code.isEmpty() && !ok) text = u'[' + code + QStringLiteral("] ") + text;
    number = kProviderError;
  }
  if (text.isEmpty()) text = QStringLiteral("Error del proveedor de datos");
  return Status::Error(number, MaskSecrets(text, secrets), driver);
}

namespace {

class QtConnection : public Connection {
 public:
  QtConnection() : name_(QStringLiteral("vyk6-%1").arg(++connectionCounter)) {}
  ~QtConnection() override {
    Close();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  }

  Status Open() override;
  void Close() override {
    pg_.Forget();  // its prepared statements go with it
    DropKept();
    if (!QSqlDatabase::contains(name_)) return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
  }
  // A server connection that was lost (the server went away, or the
  // network) reads as closed, so that the runs open it again.
  ObjectState State() const override {
    if (sqlite_.Handle() != nullptr)
      return ObjectState::Open;  // an SQLite file stays open until Close
    if (!QSqlDatabase::contains(name_)) return ObjectState::Closed;
    const QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen()) return ObjectState::Closed;
    if (driver_ == u"QPSQL" && PgDirect::Lost(NativePg())) return ObjectState::Closed;
    return ObjectState::Open;
  }
  Status Execute(const QString& sql, const QVariantList& bound, qint64* rowsAffected) override;
  Status ExecuteForEach(const QString& sql, const QVariantList& values) override;
  Status OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) override;
  Status OpenStream(const QString& sql, RecordSet& rs, qsizetype window) override;
  Status ExecutePrepared(const QString& sql, const QVariantList& bound,
                         qint64* rowsAffected) override;
  Status OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) override;
  Status ReadRows(const QString& sql, const QVariantList& bound, RowReader& reader) override {
    if (State() != ObjectState::Open) return NotOpen();
    if (Status s; pg_.ReadRows(NativePg(), sql, bound, reader, &s)) return s;
    if (Status s; sqlite_.ReadRowsKept(sql, bound, reader, &s)) return s;
    return Connection::ReadRows(sql, bound, reader);
  }
  bool ReadHeld(const QString& sql, const QVariantList& bound, std::unique_ptr<HeldRows>* rows,
                Status* status) override {
    return State() == ObjectState::Open && pg_.ReadHeld(NativePg(), sql, bound, rows, status);
  }
  Status ExecuteForKeys(const QString& head, const QList<qint64>& keys) override {
    if (State() != ObjectState::Open) return NotOpen();
    if (keys.isEmpty()) return Status::Ok();
    if (Status s; pg_.ExecuteForKeys(NativePg(), head, keys, &s)) return s;
    return Connection::ExecuteForKeys(head, keys);
  }
  Status ExecuteRow(const QString& sql, const QVariantList& bound, const RowShape& shape,
                    qint64* rowsAffected) override;
  Status ExecuteBound(const QString& sql, const BoundValues& row, const RowShape& shape,
                      qint64* rowsAffected) override;
  Status BeginTrans() override { return Transaction(&QSqlDatabase::transaction); }
  Status BeginWriteTrans() override {
    if (driver_ == u"QSQLITE") return Execute(QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr);
    return BeginTrans();
  }
  Status CommitTrans() override { return Transaction(&QSqlDatabase::commit); }
  Status RollbackTrans() override { return Transaction(&QSqlDatabase::rollback); }

 private:
  Status NotOpen() const {
    return Status::Error(err::kObjectClosed,
                         QStringLiteral("La operación no se permite si el objeto está cerrado"),
                         driver_.isEmpty() ? kLibrarySource : driver_);
  }
  Status Transaction(bool (QSqlDatabase::*op)()) {
    if (State() != ObjectState::Open) return NotOpen();
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!(db.*op)()) return FromSqlError(db.lastError(), driver_, secrets_);
    return Status::Ok();
  }
  Status OpenDatabase(const QString& driver, const std::function<void(QSqlDatabase&)>& setup);
  // `busyTimeoutMs`: how long a statement waits for another connection's
  // write lock before it fails. A read-only connection (ReadOnly()) opens
  // the file for reading and leaves its journal mode as it is.
  Status OpenSqlite(const QString& path, bool store, const QString& password,
                    int busyTimeoutMs = 10000);
  // Runs `sql` on `q`, prepared and bound to `bound` when there are values.
  Status Run(QSqlQuery& q, const QString& sql, const QVariantList& bound);
  // Runs `sql` with `bound` on a query Qt SQL prepares once for as long as
  // the connection stays open; null, with *status saying why, when it does
  // not prepare or fails.
  QSqlQuery* RunKept(const QString& sql, const QVariantList& bound, Status* status);
  // The fields of a query's result; `sql` gives back the case of names that
  // the server folded to lower case.
  QList<FieldInfo> Describe(QSqlQuery& q, const QString& sql) const;
  // The fields and rows of an executed query into `rs`.
  Status Fetch(QSqlQuery& q, const QString& sql, RecordSet& rs) const;
  // The SQLite handle of an open QSQLITE connection; null otherwise.
  sqlite3* NativeSqlite() const;
  // The libpq handle of an open QPSQL connection; null otherwise.
  PGconn* NativePg() const;
  // Lets go of the statements kept for the connection, on both paths,
  // before the connection goes.
  void DropKept() {
    keptQueries_.clear();
    sqlite_.Drop();
  }

  QString name_;
  QString driver_;
  QStringList secrets_;
  SqliteDirect sqlite_;  // the direct path of QSQLITE
  PgDirect pg_;          // the direct path of QPSQL
  std::unordered_map<QString, std::unique_ptr<QSqlQuery>> keptQueries_;
};

Status QtConnection::OpenDatabase(const QString& driver,
                                  const std::function<void(QSqlDatabase&)>& setup) {
  if (State() == ObjectState::Open)
    return Status::Error(err::kObjectOpen,
                         QStringLiteral("La operación no se permite si el objeto está abierto"),
                         driver_);
  if (!QSqlDatabase::isDriverAvailable(driver))
    return Status::Error(
        kUnknownProvider,
        QStringLiteral("El controlador %1 de Qt SQL no está instalado").arg(driver),
        kLibrarySource);
  DropKept();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  driver_ = driver;
  QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
  setup(db);
  if (!db.open()) {
    Status s = FromSqlError(db.lastError(), driver_, secrets_);
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
    return s;
  }
  return Status::Ok();
}

Status QtConnection::OpenSqlite(const QString& path, bool store, const QString& password,
                                int busyTimeoutMs) {
  if (path.isEmpty())
    return Status::Error(kProviderError,
                         QStringLiteral("Falta el archivo de la base de datos (Data Source)"),
                         QStringLiteral("QSQLITE"));
  if (!QFileInfo(path).isFile())
    return Status::Error(
        err::kFileNotFound,
        QStringLiteral("No se encuentra el archivo de base de datos '%1'").arg(path),
        QStringLiteral("QSQLITE"));
  const bool readOnly = ReadOnly() && !store;
  Status s = OpenDatabase(QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) {
    db.setDatabaseName(path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMs);
    if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    db.setConnectOptions(options);
  });
  if (s.ok()) sqlite_.Attach(NativeSqlite());
  if (!s.ok() || readOnly) return s;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  QSqlQuery q(db);
  if (store) {
    // The store holds its password's hash; a wrong password does not open it.
    const Status checked = CheckStorePassword(db, path, password);
    if (!checked.ok()) Close();
    return checked;
  }
  // Readers never block the writer, and a commit per row stays cheap.
  if (!q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) ||
      !q.exec(QStringLiteral("PRAGMA synchronous=NORMAL"))) {
    Status e = FromSqlError(q.lastError(), driver_);
    Close();
    return e;
  }
  return Status::Ok();
}

QString OdbcValue(const QString& v) {
  if (!v.contains(u';') && !v.contains(u'{') && !v.contains(u'}') && v.trimmed() == v) return v;
  QString e = v;
  e.replace(u'}', QStringLiteral("}}"));
  return u'{' + e + u'}';
}

// The ODBC string for an SQL Server connection string.
QString SqlServerOdbc(const vyk6::ConnectionString& cs) {
  QString driver = cs.Value(QStringLiteral("Driver"));
  if (driver.isEmpty()) driver = QStringLiteral("FreeTDS");
  if (!driver.startsWith(u'{')) driver = u'{' + driver + u'}';
  QString server = cs.ValueOf({"Data Source", "Server", "Address", "Addr"});
  QString port;
  if (const qsizetype comma = server.indexOf(u','); comma >= 0) {
    port = server.mid(comma + 1).trimmed();
    server = server.left(comma).trimmed();
  }
  const QString bare = server.section(u'\\', 0, 0);
  if (bare.compare(QStringLiteral("(local)"), Qt::CaseInsensitive) == 0 || bare == u"." ||
      bare.isEmpty())
    server = QStringLiteral("127.0.0.1") + server.mid(bare.size());
  QString odbc = QStringLiteral("Driver=%1;Server=%2").arg(driver, OdbcValue(server));
  if (!port.isEmpty()) odbc += QStringLiteral(";Port=") + OdbcValue(port);
  const QString database = cs.ValueOf({"Initial Catalog", "Database"});
  if (!database.isEmpty()) odbc += QStringLiteral(";Database=") + OdbcValue(database);
  const QString integrated = cs.ValueOf({"Integrated Security", "Trusted_Connection"}).toLower();
  if (integrated == u"sspi" || integrated == u"true" || integrated == u"yes") {
    odbc += QStringLiteral(";Trusted_Connection=Yes");
  } else {
    odbc += QStringLiteral(";UID=") + OdbcValue(cs.ValueOf({"User ID", "UID", "User"}));
    odbc += QStringLiteral(";PWD=") + OdbcValue(cs.ValueOf({"Password", "PWD"}));
  }
  if (driver.compare(QStringLiteral("{FreeTDS}"), Qt::CaseInsensitive) == 0)
    odbc += QStringLiteral(";TDS_Version=7.4;ClientCharset=UTF-8");
  return odbc;
}

Status QtConnection::Open() {
  pg_.Forget();
  const vyk6::ConnectionString cs(this->ConnectionString());
  secrets_ = SecretsOf(cs);
  pg_.SetSecrets(secrets_);
  switch (ProviderOf(cs)) {
    case Provider::SQLite: {
      // "Busy Timeout=MS" shortens or lengthens the wait for a writer.
      bool given = false;
      const int busy = cs.Value(QStringLiteral("Busy Timeout")).toInt(&given);
      return OpenSqlite(cs.Value(QStringLiteral("Data Source")), false, QString(),
                        given && busy >= 0 ? busy : 10000);
    }
    case Provider::ConfigStore: {
      // The password is taken untrimmed from the raw pair.
      QString password;
      for (const auto& [key, value] : cs.Pairs())
        if (key.compare(QStringLiteral("Jet OLEDB:Database Password"), Qt::CaseInsensitive) == 0)
          password = value;
      return OpenSqlite(cs.Value(QStringLiteral("Data Source")), true, password);
    }
    case Provider::SqlServer:
      return OpenDatabase(QStringLiteral("QODBC"), [&](QSqlDatabase& db) {
        db.setDatabaseName(SqlServerOdbc(cs));
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
      });
    case Provider::PostgreSQL: {
      // The TLS mode goes into the server's connection options as it is,
      // so only its own words are taken.
      const QStringList& modes = PostgresTlsModes();
      const QString mode = cs.ValueOf({"sslmode", "SSL Mode"}).trimmed().toLower();
      if (!mode.isEmpty() && !modes.contains(mode))
        return Status::Error(kProviderError,
                             QStringLiteral("sslmode '%1' no se reconoce (use %2)")
                                 .arg(mode, modes.join(QStringLiteral(", "))),
                             QStringLiteral("QPSQL"));
      bool numeric = false;
      const QString port = cs.Value(QStringLiteral("Port")).trimmed();
      const int portNumber = port.toInt(&numeric);
      if (!port.isEmpty() && (!numeric || portNumber <= 0 || portNumber > 65535))
        return Status::Error(kProviderError,
                             QStringLiteral("El puerto '%1' no es un número de puerto").arg(port),
                             QStringLiteral("QPSQL"));
      return OpenDatabase(QStringLiteral("QPSQL"), [&](QSqlDatabase& db) {
        db.setHostName(cs.ValueOf({"Host", "Server", "Data Source"}));
        if (!port.isEmpty()) db.setPort(portNumber);
        db.setDatabaseName(cs.ValueOf({"Database", "Initial Catalog"}));
        db.setUserName(cs.ValueOf({"User ID", "Username", "User"}));
        db.setPassword(cs.ValueOf({"Password"}));
        QString options = QStringLiteral("connect_timeout=10");
        if (!mode.isEmpty()) options += QStringLiteral(";sslmode=") + mode;
        db.setConnectOptions(options);
      });
    }
    case Provider::Odbc:
      return OpenDatabase(QStringLiteral("QODBC"), [&](QSqlDatabase& db) {
        db.setDatabaseName(this->ConnectionString());
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
      });
    case Provider::Unknown: break;
  }
  const QString provider = cs.Value(QStringLiteral("Provider"));
  return Status::Error(
      kUnknownProvider,
      (provider.isEmpty() ? QStringLiteral("La cadena de conexión no indica el proveedor")
                          : QStringLiteral("No se reconoce el proveedor '%1'").arg(provider)) +
          QStringLiteral(" (use Provider=SQLite, SQLOLEDB, Microsoft.Jet.OLEDB.4.0 o PostgreSQL, "
                         "o una cadena ODBC con Driver= o DSN=)"),
      kLibrarySource);
}

sqlite3* QtConnection::NativeSqlite() const {
  if (sqlite_.Handle() != nullptr) return sqlite_.Handle();
  if (driver_ != u"QSQLITE" || State() != ObjectState::Open) return nullptr;
  return SqliteDirect::HandleOf(QSqlDatabase::database(name_, false).driver()->handle());
}

PGconn* QtConnection::NativePg() const {
  if (driver_ != u"QPSQL" || !QSqlDatabase::contains(name_)) return nullptr;
  const QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (!db.isOpen()) return nullptr;
  return PgDirect::HandleOf(db.driver()->handle());
}

Status QtConnection::Run(QSqlQuery& q, const QString& sql, const QVariantList& bound) {
  bool ok;
  if (bound.isEmpty()) {
    ok = q.exec(sql);
  } else {
    ok = q.prepare(sql);
    if (ok) {
      for (const QVariant& v : bound) q.addBindValue(v);
      ok = q.exec();
    }
  }
  if (!ok) return FromSqlError(q.lastError(), driver_, secrets_);
  return Status::Ok();
}

QSqlQuery* QtConnection::RunKept(const QString& sql, const QVariantList& bound, Status* status) {
  std::unique_ptr<QSqlQuery>& q = keptQueries_[sql];
  if (q == nullptr) {
    auto prepared = std::make_unique<QSqlQuery>(QSqlDatabase::database(name_, false));
    prepared->setForwardOnly(true);
    if (!prepared->prepare(sql)) {
      *status = FromSqlError(prepared->lastError(), driver_, secrets_);
      keptQueries_.erase(sql);
      return nullptr;
    }
    q = std::move(prepared);
  }
  for (int i = 0; i < bound.size(); ++i) q->bindValue(i, bound[i]);
  if (!q->exec()) {
    *status = FromSqlError(q->lastError(), driver_, secrets_);
    return nullptr;
  }
  return q.get();
}

Status QtConnection::Execute(const QString& sql, const QVariantList& bound, qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  QSqlQuery q(QSqlDatabase::database(name_, false));
  Status s = Run(q, sql, bound);
  if (s.ok() && rowsAffected) *rowsAffected = q.numRowsAffected();
  return s;
}

Status QtConnection::ExecuteForEach(const QString& sql, const QVariantList& values) {
  if (State() != ObjectState::Open) return NotOpen();
  if (values.isEmpty()) return Status::Ok();
  if (Status s; pg_.ExecuteEach(NativePg(), sql, values, &s)) return s;
  qsizetype done = 0;
  sqlite_.ExecuteEach(sql, values, &done);
  if (done == values.size()) return Status::Ok();
  QSqlQuery q(QSqlDatabase::database(name_, false));
  if (!q.prepare(sql)) return FromSqlError(q.lastError(), driver_, secrets_);
  for (qsizetype i = done; i < values.size(); ++i) {
    q.bindValue(0, values[i]);
    if (!q.exec()) return FromSqlError(q.lastError(), driver_, secrets_);
  }
  return Status::Ok();
}

Status QtConnection::ExecutePrepared(const QString& sql, const QVariantList& bound,
                                     qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  if (Status s; pg_.Execute(NativePg(), sql, bound, rowsAffected, &s)) return s;
  // A failure on SQLite runs again below, on the Qt SQL path, which words
  // its error as every other statement's: a failed statement changed nothing.
  if (sqlite_.ExecuteKept(sql, bound, rowsAffected)) return Status::Ok();
  Status s;
  QSqlQuery* q = RunKept(sql, bound, &s);
  if (q == nullptr) return s;
  if (rowsAffected) *rowsAffected = q->numRowsAffected();
  q->finish();
  return Status::Ok();
}

Status QtConnection::ExecuteRow(const QString& sql, const QVariantList& bound,
                                const RowShape& shape, qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  // A failure runs again as ExecutePrepared runs it, which words its error.
  if (sqlite_.ExecuteRow(sql, bound, shape, rowsAffected)) return Status::Ok();
  return ExecutePrepared(sql, bound, rowsAffected);
}

Status QtConnection::ExecuteBound(const QString& sql, const BoundValues& row, const RowShape& shape,
                                  qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  if (Status s; pg_.ExecuteBound(NativePg(), sql, row, rowsAffected, &s)) return s;
  if (sqlite_.ExecuteBound(sql, row, shape, rowsAffected)) return Status::Ok();
  // Elsewhere (and to word a failure) as the values' QVariants.
  return ExecuteRow(sql, ToVariants(row), shape, rowsAffected);
}

QList<FieldInfo> QtConnection::Describe(QSqlQuery& q, const QString& sql) const {
  const QSqlRecord rec = q.record();
  QList<FieldInfo> fields;
  fields.reserve(rec.count());
  const bool sqlite = driver_ == u"QSQLITE";
  const QVariant handle = sqlite ? q.result()->handle() : QVariant();
  for (int i = 0; i < rec.count(); ++i) {
    const QSqlField f = rec.field(i);
    FieldInfo info{f.name(), FromMetaType(f.metaType().id()), 0};
    if (sqlite) {
      const char* decl = SqliteDirect::DeclaredTypeOf(handle, i);
      if (decl != nullptr) info = FromDeclaredType(f.name(), QString::fromUtf8(decl));
    } else if (driver_ == u"QODBC") {
      info.type = FromOdbcType(f.typeID(), f.metaType().id());
      if (IsText(info.type) && f.length() > 0) info.definedSize = f.length();
    } else if (driver_ == u"QPSQL") {
      // Names written without quotes come back in lower case.
      if (info.name == info.name.toLower()) info.name = NameAsWritten(info.name, sql);
      info.type = FromPgType(f.typeID(), f.metaType().id());
      if (IsText(info.type) && f.length() > 0) info.definedSize = f.length();
    }
    fields.append(info);
  }
  return fields;
}

Status QtConnection::Fetch(QSqlQuery& q, const QString& sql, RecordSet& rs) const {
  QList<FieldInfo> fields = Describe(q, sql);
  const int n = fields.size();
  QList<QVariant> cells;
  QVarLengthArray<bool, 64> fromText(n);
  for (int i = 0; i < n; ++i)
    fromText[i] = IsDate(fields[i].type) || fields[i].type == adtype::kBoolean;
  while (q.next()) {
    for (int i = 0; i < n; ++i) {
      QVariant v = q.value(i);
      const int t = v.typeId();
      if (fromText[i] || t == QMetaType::QDateTime || t == QMetaType::QDate ||
          t == QMetaType::QTime)
        v = Normalise(v, fields[i].type);
      cells.append(std::move(v));
    }
  }
  if (q.lastError().isValid()) return FromSqlError(q.lastError(), driver_, secrets_);
  RecordSetFill::Fill(rs, std::move(fields), std::move(cells));
  return Status::Ok();
}

Status QtConnection::OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  {
    QList<FieldInfo> fields;
    QList<QVariant> cells;
    if (sqlite_.Read(sql, bound, &fields, &cells)) {
      RecordSetFill::Fill(rs, std::move(fields), std::move(cells));
      return Status::Ok();
    }
  }
  QSqlQuery q(QSqlDatabase::database(name_, false));
  q.setForwardOnly(true);
  Status s = Run(q, sql, bound);
  if (!s.ok()) return s;
  return Fetch(q, sql, rs);
}

Status QtConnection::OpenStream(const QString& sql, RecordSet& rs, qsizetype window) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  if (Status s; sqlite_.OpenStream(sql, rs, window, &s)) return s;
  return OpenRecordSet(sql, rs, {});
}

Status QtConnection::OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  if (Status s; pg_.Read(NativePg(), sql, rs, bound, &s)) return s;
  if (sqlite_.ReadKept(sql, bound, rs)) return Status::Ok();
  Status s;
  QSqlQuery* q = RunKept(sql, bound, &s);
  if (q == nullptr) return s;
  s = Fetch(*q, sql, rs);
  q->finish();
  return s;
}

}  // namespace

std::unique_ptr<Connection> NewConnection() { return std::make_unique<QtConnection>(); }

}  // namespace vyk6::qtsql
