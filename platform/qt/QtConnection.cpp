// Connections over Qt SQL.
#include "platform/qt/QtConnection.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>

#include "platform/ConnectionString.h"
#include "platform/qt/ColumnTypes.h"
#include "platform/qt/ConfigStore.h"

namespace vyk6::qtsql {

namespace {

constexpr qint32 kProviderError = -2147467259;  // unspecified provider failure
constexpr qint32 kUnknownProvider = 3706;       // provider cannot be found

QString Masked(QString text, const QStringList& secrets) {
  for (const QString& s : secrets)
    if (s.size() >= 2) text.replace(s, QStringLiteral("****"));
  return text;
}

std::atomic<int> connectionCounter{0};

// Whether the QPSQL driver's handle holds its libpq connection (the type
// is named after libpq's struct).
bool IsPgHandle(const QVariant& handle) {
  return qstrcmp(handle.typeName(), "pg_conn*") == 0 || qstrcmp(handle.typeName(), "PGconn*") == 0;
}

struct StatementDeleter {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The statement of a streamed record set, stepped a window at a time.
struct SqliteStream {
  Statement st;  // null once read to its end, or when its connection closed
  sqlite3* db = nullptr;
  int rc = SQLITE_DONE;  // the last step's result
  QList<FieldInfo> fields;
  QList<bool> normalised;
};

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
  return Status::Error(number, Masked(text, secrets), driver);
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
    pgConn_ = nullptr;  // its prepared statements go with it
    ForgetPg();
    DropKept();
    if (!QSqlDatabase::contains(name_)) return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
  }
  // A server connection that was lost (the server went away, or the
  // network) reads as closed, so that the runs open it again.
  ObjectState State() const override {
    if (native_ != nullptr) return ObjectState::Open;  // an SQLite file stays open until Close
    if (!QSqlDatabase::contains(name_)) return ObjectState::Closed;
    const QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen()) return ObjectState::Closed;
    if (driver_ == u"QPSQL") {
      PGconn* conn = NativePg();
      if (!conn || PQstatus(conn) == CONNECTION_BAD) return ObjectState::Closed;
    }
    return ObjectState::Open;
  }
  Status Execute(const QString& sql, const QVariantList& bound, qint64* rowsAffected) override;
  Status ExecuteForEach(const QString& sql, const QVariantList& values) override;
  Status OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) override;
  Status OpenStream(const QString& sql, RecordSet& rs, qsizetype window) override;
  Status ExecutePrepared(const QString& sql, const QVariantList& bound,
                         qint64* rowsAffected) override;
  Status OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) override;
  Status BeginTrans() override { return Transaction(&QSqlDatabase::transaction); }
  Status BeginWriteTrans() override {
    if (driver_ == u"QSQLITE") return Execute(QStringLiteral("BEGIN IMMEDIATE"), {}, nullptr);
    return BeginTrans();
  }
  Status CommitTrans() override { return Transaction(&QSqlDatabase::commit); }
  Status RollbackTrans() override { return Transaction(&QSqlDatabase::rollback); }

 private:
  Status NotOpen() const {
    return Status::Error(3704,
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
  Status Prepared(QSqlQuery& q, const QString& sql, const QVariantList& bound);
  // The fields of a query's result; `sql` gives back the case of names that
  // the server folded to lower case.
  QList<FieldInfo> Describe(QSqlQuery& q, const QString& sql) const;
  // The SQLite handle of an open QSQLITE connection; null otherwise.
  sqlite3* NativeSqlite() const;
  // Reads a query's result straight from SQLite, values and field types as
  // Qt SQL's driver gives them. False when the statement is not a single
  // read-only query with values of the types bound here, or fails: the Qt
  // SQL path then runs it, with its own error texts.
  bool ReadNative(const QString& sql, const QVariantList& bound, QList<FieldInfo>* fields,
                  QList<QVariant>* cells);
  // Runs `sql` once per value straight on SQLite from values[*done] on,
  // advancing *done past each row run; stops where the Qt SQL path must
  // take over (see ReadNative).
  void ExecuteNative(const QString& sql, const QVariantList& values, qsizetype* done);
  // The libpq handle of an open QPSQL connection; null otherwise.
  PGconn* NativePg() const;
  // NativePg, the statements prepared on an earlier handle forgotten.
  PGconn* PgSession();
  // The failure of a libpq result, worded as Qt SQL words it; frees `r`.
  Status PgFailure(PGconn* conn, PGresult* r) const;
  // Runs `sql` (one ? placeholder) once per value straight on libpq, on a
  // statement prepared once per connection: one round trip per value, no
  // statement text built. False, with nothing run, where the Qt SQL path
  // must run it (not PostgreSQL, another placeholder count, a value that is
  // not a whole number or a text); otherwise *status says how it went.
  bool ExecuteNativePg(const QString& sql, const QVariantList& values, Status* status);
  FieldInfo DeclaredField(const QString& name, const char* declared);
  // The columns of `st`, stepped once with `rc` (their types as declared,
  // or else as the first row's values are).
  void DescribeColumns(sqlite3_stmt* st, int rc, QList<FieldInfo>* fields);
  // Reads the result of `st`, bound to `bound`, as ReadNative does; the
  // statement is reset afterwards. `kept`: a statement of kept_, whose
  // columns are described once. With `raw`, the rows go there as they are
  // stored, for MakeRaw to make each value when it is asked for (with the
  // columns *normalised says), and `cells` is left alone.
  bool ReadStatement(sqlite3_stmt* st, const QVariantList& bound, QList<FieldInfo>* fields,
                     QList<QVariant>* cells, bool kept, RecordSet::RawRows* raw = nullptr,
                     QList<bool>* normalisedOut = nullptr);
  // The fields and rows of an executed query into `rs`.
  Status Fetch(QSqlQuery& q, const QString& sql, RecordSet& rs) const;
  // `sql` prepared on SQLite once for as long as the connection stays open;
  // null where the Qt SQL path must run it (not SQLite, does not prepare).
  sqlite3_stmt* KeptSqlite(const QString& sql);
  // Binds `bound` to the marks of `st` as BindValue does each value, the
  // texts from bindTexts_, kept until the next call.
  bool BindAll(sqlite3_stmt* st, const QVariantList& bound);
  // Binds `bound` to the marks of the kept writing statement `st` as
  // BindValue does, over the values it ran with last: SQLite keeps a
  // statement's bindings from one run to the next, so a value the last run
  // bound too (the columns a staging row shares with the row before it) is
  // left bound. False, with the statement's bindings cleared, on a failure.
  bool BindChanged(sqlite3_stmt* st, const QVariantList& bound);
  // Forgets what BindChanged bound to `st` and clears its bindings.
  void UnbindKept(sqlite3_stmt* st) {
    if (bound_.erase(st) > 0) sqlite3_clear_bindings(st);
  }
  // `sql` prepared by Qt SQL once for as long as the connection stays open;
  // *status says why when it does not prepare.
  QSqlQuery* KeptQuery(const QString& sql, Status* status);
  // Runs `sql` with `bound` straight on libpq, on a statement prepared once
  // per connection. False, with nothing run, where the Qt SQL path must run
  // it (not PostgreSQL, a mark count other than the values', a value that is
  // not Null, a number or a text); otherwise *status says how it went.
  bool ExecutePreparedPg(const QString& sql, const QVariantList& bound, qint64* rowsAffected,
                         Status* status);
  // Reads `sql` with `bound` straight on libpq, on a statement prepared
  // (and its columns described) once per connection, converting each value
  // as the Qt SQL driver does. False, with nothing run, where the Qt SQL
  // path must read it (not PostgreSQL, a mark count other than the values',
  // a value that is not Null, a number or a text, a column of a type read
  // only there); otherwise *status says how it went.
  bool OpenPreparedPg(const QString& sql, RecordSet& rs, const QVariantList& bound, Status* status);
  // The libpq statements go with their connection.
  void ForgetPg() {
    pgStatements_.clear();
    pgReads_.clear();
  }
  // Finalizes the statements kept for the connection, and those of the
  // streamed record sets still reading (they end, failing, at their next
  // window), before the connection goes.
  void DropKept() {
    keptQueries_.clear();
    described_.clear();
    bound_.clear();
    recent_ = {};
    kept_.clear();
    keptDb_ = nullptr;
    native_ = nullptr;
    for (const std::weak_ptr<SqliteStream>& w : streams_)
      if (const auto stream = w.lock()) stream->st.reset();
    streams_.clear();
  }

  QString name_;
  QString driver_;
  QStringList secrets_;
  QHash<QByteArray, FieldInfo> declared_;             // SQLite declared types already read
  std::vector<std::weak_ptr<SqliteStream>> streams_;  // streamed record sets reading
  PGconn* pgConn_ = nullptr;                          // the connection pgStatements_ belong to
  QHash<QString, QByteArray> pgStatements_;           // statements prepared on it, by text
  // A reading statement prepared on libpq, with its result's columns.
  struct PgRead {
    QByteArray name;
    bool native = false;  // every column of a type read here
    QList<FieldInfo> fields;
    QList<unsigned> oids;
  };
  QHash<QString, PgRead> pgReads_;  // reading statements prepared on it, by text
  int pgPrepared_ = 0;
  sqlite3* keptDb_ = nullptr;  // the handle kept_ belong to
  std::unordered_map<QString, Statement> kept_;
  // The statements of kept_ used last, with their texts (held, so that
  // their characters cannot be freed and reused by another text).
  struct Recent {
    QString sql;
    sqlite3_stmt* st = nullptr;
  };
  std::array<Recent, 4> recent_;
  size_t nextRecent_ = 0;
  // The columns of kept reading statements whose every column has a
  // declared type, read once.
  struct Described {
    QList<FieldInfo> fields;
    QList<bool> normalised;
  };
  std::unordered_map<sqlite3_stmt*, Described> described_;
  // What BindChanged bound to each mark of a kept writing statement: the
  // value, held so that its characters stay where the binding reads them
  // and cannot change, and the UTF-8 bytes a text is bound from.
  struct Slot {
    quint64 image[sizeof(QVariant) / sizeof(quint64)] = {};  // the value's bytes as last bound
    // A copy of that value (the same bytes) binds as it did: it is Null, a
    // number, or a text that is empty or owns its characters (not a
    // literal's or raw data, which may change under it).
    bool copyBindsAlike = false;
    QString text;    // a text bound, which keeps its characters as they were
    QVariant other;  // any other value bound
    std::string utf8;
  };
  std::unordered_map<sqlite3_stmt*, std::vector<Slot>> bound_;
  sqlite3* native_ = nullptr;           // the open SQLite handle, once known
  std::vector<std::string> bindTexts_;  // the texts bound by BindAll, as UTF-8
  std::unordered_map<QString, std::unique_ptr<QSqlQuery>> keptQueries_;
};

Status QtConnection::OpenDatabase(const QString& driver,
                                  const std::function<void(QSqlDatabase&)>& setup) {
  if (State() == ObjectState::Open)
    return Status::Error(
        3705, QStringLiteral("La operación no se permite si el objeto está abierto"), driver_);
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
  if (s.ok()) native_ = NativeSqlite();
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
  pgConn_ = nullptr;
  ForgetPg();
  const vyk6::ConnectionString cs(this->ConnectionString());
  secrets_.clear();
  for (const auto& [key, value] : cs.Pairs())
    if (key.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
        key.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0)
      secrets_ << value;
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

Status QtConnection::Prepared(QSqlQuery& q, const QString& sql, const QVariantList& bound) {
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

Status QtConnection::Execute(const QString& sql, const QVariantList& bound, qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  QSqlQuery q(QSqlDatabase::database(name_, false));
  Status s = Prepared(q, sql, bound);
  if (s.ok() && rowsAffected) *rowsAffected = q.numRowsAffected();
  return s;
}

PGconn* QtConnection::NativePg() const {
  if (driver_ != u"QPSQL" || !QSqlDatabase::contains(name_)) return nullptr;
  const QSqlDatabase db = QSqlDatabase::database(name_, false);
  if (!db.isOpen()) return nullptr;
  const QVariant handle = db.driver()->handle();
  if (!IsPgHandle(handle)) return nullptr;
  return *static_cast<PGconn* const*>(handle.constData());
}

namespace {

// Values libpq takes as texts, as Qt SQL would bind them: whole numbers and
// texts, and also (`nullsAndReals`) Nulls and reals.
bool PgBindable(const QVariantList& values, bool nullsAndReals) {
  for (const QVariant& v : values) {
    const int type = v.typeId();
    if (v.isNull()) {
      if (!nullsAndReals) return false;
      continue;
    }
    if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::QString &&
        (!nullsAndReals || type != QMetaType::Double))
      return false;
  }
  return true;
}

// `sql` with its ? marks outside quotes numbered $1, $2...; *marks their count.
QString PgMarks(const QString& sql, int* marks) {
  QString text;
  text.reserve(sql.size() + 8);
  *marks = 0;
  bool inText = false;
  for (const QChar c : sql) {
    if (c == u'\'') inText = !inText;
    if (!inText && c == u'?')
      text += u'$' + QString::number(++*marks);
    else
      text += c;
  }
  return text;
}

// The values as libpq's parameter texts (null for a Null), kept in *texts.
template <typename Texts, typename Values>
void PgParameters(const QVariantList& bound, Texts* texts, Values* values) {
  for (qsizetype i = 0; i < bound.size(); ++i) {
    if (bound[i].isNull()) {
      (*values)[i] = nullptr;
      continue;
    }
    (*texts)[i] = bound[i].toString().toUtf8();
    (*values)[i] = (*texts)[i].constData();
  }
}

}  // namespace

PGconn* QtConnection::PgSession() {
  PGconn* conn = NativePg();
  if (conn != nullptr && conn != pgConn_) {  // opened again: its statements went with the old one
    pgConn_ = conn;
    ForgetPg();
  }
  return conn;
}

Status QtConnection::PgFailure(PGconn* conn, PGresult* r) const {
  const QString message = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
  const QString state = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
  PQclear(r);
  return FromSqlError(
      QSqlError(QStringLiteral("Unable to execute statement"),
                message.isEmpty() ? QString::fromUtf8(PQerrorMessage(conn)).trimmed() : message,
                QSqlError::StatementError, state),
      driver_, secrets_);
}

bool QtConnection::ExecuteNativePg(const QString& sql, const QVariantList& values, Status* status) {
  if (NativePg() == nullptr || !PgBindable(values, false)) return false;
  int marks = 0;
  const QString text = PgMarks(sql, &marks);
  if (marks != 1) return false;
  PGconn* conn = PgSession();
  auto it = pgStatements_.constFind(sql);
  if (it == pgStatements_.cend()) {
    const QByteArray name = "p_each_" + QByteArray::number(++pgPrepared_);
    PGresult* r = PQprepare(conn, name.constData(), text.toUtf8().constData(), 1, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      *status = PgFailure(conn, r);
      return true;
    }
    PQclear(r);
    it = pgStatements_.insert(sql, name);
  }
  const QByteArray& name = it.value();
  for (const QVariant& v : values) {
    const QByteArray param = v.toString().toUtf8();
    const char* value = param.constData();
    PGresult* r = PQexecPrepared(conn, name.constData(), 1, &value, nullptr, nullptr, 0);
    if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
      *status = PgFailure(conn, r);
      return true;
    }
    PQclear(r);
  }
  *status = Status::Ok();
  return true;
}

Status QtConnection::ExecuteForEach(const QString& sql, const QVariantList& values) {
  if (State() != ObjectState::Open) return NotOpen();
  if (values.isEmpty()) return Status::Ok();
  if (Status s; ExecuteNativePg(sql, values, &s)) return s;
  qsizetype done = 0;
  ExecuteNative(sql, values, &done);
  if (done == values.size()) return Status::Ok();
  QSqlQuery q(QSqlDatabase::database(name_, false));
  if (!q.prepare(sql)) return FromSqlError(q.lastError(), driver_, secrets_);
  for (qsizetype i = done; i < values.size(); ++i) {
    q.bindValue(0, values[i]);
    if (!q.exec()) return FromSqlError(q.lastError(), driver_, secrets_);
  }
  return Status::Ok();
}

namespace {

// Prepares one statement; null when it does not prepare or is followed by
// another (which Qt SQL refuses with its own message).
Statement PrepareOne(sqlite3* db, const QString& sql) {
  sqlite3_stmt* raw = nullptr;
  const void* tail = nullptr;
  const auto bytes = static_cast<int>(sql.size() * sizeof(QChar));
  if (sqlite3_prepare16_v2(db, sql.utf16(), bytes, &raw, &tail) != SQLITE_OK) {
    sqlite3_finalize(raw);
    return nullptr;
  }
  Statement st(raw);
  const auto* rest = static_cast<const QChar*>(tail);
  const qsizetype left = rest == nullptr ? 0 : sql.size() - (rest - sql.constData());
  if (st == nullptr || !QStringView(rest, left).trimmed().isEmpty()) return nullptr;
  return st;
}

// True when every byte is ASCII and none is a NUL; read eight at a time.
bool IsAscii(const char* text, int size) {
  if (text == nullptr) return false;
  constexpr quint64 kHigh = 0x8080808080808080ULL, kOnes = 0x0101010101010101ULL;
  int i = 0;
  for (; i + 8 <= size; i += 8) {
    quint64 w;
    std::memcpy(&w, text + i, sizeof w);
    // A byte of 0x80 or more sets its high bit in w; a NUL (and only a
    // NUL, among bytes below 0x80) sets it in w - kOnes.
    if (((w | (w - kOnes)) & kHigh) != 0) return false;
  }
  for (; i < size; ++i)
    if (static_cast<unsigned char>(text[i]) >= 0x80 || text[i] == 0) return false;
  return true;
}

// Binds a value as Qt SQL's SQLite driver does; false for the types it
// converts first, left to it. Texts and byte arrays are bound without a
// copy: `v` outlives the statement's step.
bool Bind(sqlite3_stmt* st, int index, const QVariant& v) {
  if (v.isNull()) return sqlite3_bind_null(st, index) == SQLITE_OK;
  int rc = SQLITE_MISUSE;
  switch (v.typeId()) {
    case QMetaType::QByteArray: {
      const auto* ba = static_cast<const QByteArray*>(v.constData());
      rc = sqlite3_bind_blob(st, index, ba->constData(), static_cast<int>(ba->size()),
                             SQLITE_STATIC);
      break;
    }
    case QMetaType::Int:
    case QMetaType::Bool: rc = sqlite3_bind_int(st, index, v.toInt()); break;
    case QMetaType::Double: rc = sqlite3_bind_double(st, index, v.toDouble()); break;
    case QMetaType::UInt:
    case QMetaType::LongLong: rc = sqlite3_bind_int64(st, index, v.toLongLong()); break;
    case QMetaType::QString: {
      const auto* text = static_cast<const QString*>(v.constData());
      rc = sqlite3_bind_text16(st, index, text->utf16(),
                               static_cast<int>(text->size() * sizeof(QChar)), SQLITE_STATIC);
      break;
    }
    default: return false;
  }
  return rc == SQLITE_OK;
}

// Which columns are read through Normalise: dates and Booleans.
QList<bool> NormalisedColumns(const QList<FieldInfo>& fields) {
  QList<bool> normalised;
  normalised.reserve(fields.size());
  for (const FieldInfo& f : fields) normalised.append(IsDate(f.type) || f.type == adtype::kBoolean);
  return normalised;
}

// UTF-8 that SQLite's own UTF-16 conversion reads as any decoder does:
// valid, with no NUL and no U+FFFE or U+FFFF (which SQLite makes U+FFFD).
bool PlainUtf8(const char* text, int size) {
  if (text == nullptr || !QByteArrayView(text, size).isValidUtf8()) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(text);
  const auto* end = b + size;
  if (std::memchr(b, 0, static_cast<size_t>(size)) != nullptr) return false;
  // U+FFFE and U+FFFF: EF BF BE and EF BF BF.
  for (const auto* p = b; (p = static_cast<const unsigned char*>(
                               std::memchr(p, 0xEF, static_cast<size_t>(end - p)))) != nullptr;
       ++p)
    if (end - p > 2 && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)) return false;
  return true;
}

// The current row of `st` appended to *raw as it is stored; MakeRaw makes
// each value as Qt SQL reads it. A text that only SQLite's own UTF-16
// conversion reads as Qt SQL does is made now.
void AppendRaw(sqlite3_stmt* st, int columns, RecordSet::RawRows* raw) {
  using Cell = RecordSet::RawCell;
  for (int i = 0; i < columns; ++i) {
    Cell c;
    switch (sqlite3_column_type(st, i)) {
      case SQLITE_NULL: break;
      case SQLITE_INTEGER:
        c.kind = Cell::kInteger;
        c.integer = sqlite3_column_int64(st, i);
        break;
      case SQLITE_FLOAT:
        c.kind = Cell::kReal;
        c.real = sqlite3_column_double(st, i);
        break;
      case SQLITE_BLOB: {
        c.kind = Cell::kBlob;
        const auto* blob = static_cast<const char*>(sqlite3_column_blob(st, i));
        c.size = sqlite3_column_bytes(st, i);
        c.offset = static_cast<qsizetype>(raw->bytes.size());
        raw->bytes.append(blob, static_cast<size_t>(c.size));
        break;
      }
      default: {
        const auto* utf8 = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
        const int size = sqlite3_column_bytes(st, i);
        const bool ascii = IsAscii(utf8, size);
        if (ascii || PlainUtf8(utf8, size)) {
          c.kind = ascii ? Cell::kAscii : Cell::kUtf8;
          c.offset = static_cast<qsizetype>(raw->bytes.size());
          c.size = size;
          raw->bytes.append(utf8, static_cast<size_t>(size));
        } else {
          const auto* text = static_cast<const QChar*>(sqlite3_column_text16(st, i));
          c.kind = Cell::kMade;
          c.integer = raw->made.size();
          raw->made.append(QString(text, sqlite3_column_bytes16(st, i) / qsizetype{sizeof(QChar)}));
        }
        break;
      }
    }
    raw->cells.push_back(c);
  }
}

// A value held by AppendRaw, as Qt SQL reads it: plain ASCII as it is
// stored, plain UTF-8 decoded, any other text as SQLite converted it.
QVariant MakeRaw(const RecordSet::RawCell& c, const RecordSet::RawRows& raw,
                 const QList<FieldInfo>& fields, const QList<bool>& normalised, int field) {
  using Cell = RecordSet::RawCell;
  static const QVariant kNull{QMetaType::fromType<QString>()};
  QVariant v;
  const char* bytes = raw.bytes.data() + c.offset;
  switch (c.kind) {
    case Cell::kNull: v = kNull; break;
    case Cell::kInteger: v = qlonglong{c.integer}; break;
    case Cell::kReal: v = c.real; break;
    case Cell::kBlob: v = QByteArray(bytes, c.size); break;
    case Cell::kAscii: v = QString::fromLatin1(bytes, c.size); break;
    case Cell::kUtf8: v = QString::fromUtf8(bytes, c.size); break;
    case Cell::kMade: v = raw.made.at(c.integer); break;
  }
  if (normalised[field]) v = Normalise(v, fields[field].type);
  return v;
}

}  // namespace

sqlite3* QtConnection::NativeSqlite() const {
  if (native_ != nullptr) return native_;
  if (driver_ != u"QSQLITE" || State() != ObjectState::Open) return nullptr;
  const QVariant h = QSqlDatabase::database(name_, false).driver()->handle();
  if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(h.constData());
}

void QtConnection::ExecuteNative(const QString& sql, const QVariantList& values, qsizetype* done) {
  sqlite3* db = NativeSqlite();
  if (db == nullptr) return;
  const Statement st = PrepareOne(db, sql);
  if (st == nullptr || sqlite3_bind_parameter_count(st.get()) != 1) return;
  for (; *done < values.size(); ++*done) {
    if (!Bind(st.get(), 1, values[*done])) return;
    const int rc = sqlite3_step(st.get());
    sqlite3_reset(st.get());
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) return;  // its statement changed nothing
  }
}

FieldInfo QtConnection::DeclaredField(const QString& name, const char* declared) {
  const QByteArray key(declared);
  auto it = declared_.constFind(key);
  if (it == declared_.cend())
    it = declared_.insert(key, FromDeclaredType(QString(), QString::fromUtf8(key)));
  FieldInfo f = it.value();
  f.name = name;
  return f;
}

bool QtConnection::ReadNative(const QString& sql, const QVariantList& bound,
                              QList<FieldInfo>* fields, QList<QVariant>* cells) {
  sqlite3* db = NativeSqlite();
  if (db == nullptr) return false;
  const Statement owned = PrepareOne(db, sql);
  return owned != nullptr && ReadStatement(owned.get(), bound, fields, cells, false);
}

void QtConnection::DescribeColumns(sqlite3_stmt* st, int rc, QList<FieldInfo>* fields) {
  const int n = sqlite3_column_count(st);
  fields->clear();
  fields->reserve(n);
  for (int i = 0; i < n; ++i) {
    QString name = QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_name16(st, i)));
    name.remove(u'"');
    if (const char* decl = sqlite3_column_decltype(st, i)) {
      fields->append(DeclaredField(name, decl));
      continue;
    }
    // No declared type: the first row's value type, as Qt SQL reads it.
    int meta = QMetaType::UnknownType;
    switch (rc == SQLITE_ROW ? sqlite3_column_type(st, i) : SQLITE_NULL) {
      case SQLITE_INTEGER: meta = QMetaType::Int; break;
      case SQLITE_FLOAT: meta = QMetaType::Double; break;
      case SQLITE_BLOB: meta = QMetaType::QByteArray; break;
      case SQLITE_TEXT: meta = QMetaType::QString; break;
      default: break;
    }
    fields->append(FieldInfo{name, FromMetaType(meta), 0});
  }
}

bool QtConnection::ReadStatement(sqlite3_stmt* st, const QVariantList& bound,
                                 QList<FieldInfo>* fields, QList<QVariant>* cells, bool kept,
                                 RecordSet::RawRows* raw, QList<bool>* normalisedOut) {
  if (!sqlite3_stmt_readonly(st) || sqlite3_bind_parameter_count(st) != bound.size()) return false;
  if (!bound_.empty()) UnbindKept(st);
  struct Reset {
    sqlite3_stmt* st;
    ~Reset() {
      sqlite3_reset(st);
      sqlite3_clear_bindings(st);
    }
  } reset{st};
  if (!BindAll(st, bound)) return false;
  int rc = sqlite3_step(st);
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
  QList<bool> normalised;
  if (auto known = kept ? described_.find(st) : described_.end(); known != described_.end()) {
    *fields = known->second.fields;
    normalised = known->second.normalised;
  } else {
    DescribeColumns(st, rc, fields);
    normalised = NormalisedColumns(*fields);
    // Declared types hold for every run; the others come from the first row.
    bool declared = true;
    for (int i = 0; declared && i < fields->size(); ++i)
      declared = sqlite3_column_decltype(st, i) != nullptr;
    if (kept && declared) described_.emplace(st, Described{*fields, normalised});
  }
  const int columns = static_cast<int>(fields->size());
  if (raw != nullptr) {
    *normalisedOut = normalised;
    for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) AppendRaw(st, columns, raw);
    return rc == SQLITE_DONE;
  }
  cells->clear();
  RecordSet::RawRows row;  // one row at a time, its room kept
  for (; rc == SQLITE_ROW; rc = sqlite3_step(st)) {
    row.cells.clear();
    row.bytes.resize(0);
    row.made.clear();
    AppendRaw(st, columns, &row);
    for (int i = 0; i < columns; ++i)
      cells->append(MakeRaw(row.cells[static_cast<size_t>(i)], row, *fields, normalised, i));
  }
  return rc == SQLITE_DONE;
}

namespace {

// The spelling of the column `folded` (a name the server gave in lower
// case) as the statement writes it: the first word of `sql` that is the
// same name in another case; `folded` itself when there is none.
QString AsWritten(const QString& folded, const QString& sql) {
  qsizetype from = 0;
  while ((from = sql.indexOf(folded, from, Qt::CaseInsensitive)) >= 0) {
    const qsizetype end = from + folded.size();
    auto word = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    if ((from == 0 || !word(sql[from - 1])) && (end == sql.size() || !word(sql[end])))
      return sql.mid(from, folded.size());
    from = end;
  }
  return folded;
}

}  // namespace

QList<FieldInfo> QtConnection::Describe(QSqlQuery& q, const QString& sql) const {
  const QSqlRecord rec = q.record();
  QList<FieldInfo> fields;
  fields.reserve(rec.count());
  sqlite3_stmt* stmt = nullptr;
  if (driver_ == u"QSQLITE") {
    const QVariant h = q.result()->handle();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3_stmt*") == 0)
      stmt = *static_cast<sqlite3_stmt* const*>(h.constData());
  }
  for (int i = 0; i < rec.count(); ++i) {
    const QSqlField f = rec.field(i);
    FieldInfo info{f.name(), FromMetaType(f.metaType().id()), 0};
    if (stmt != nullptr) {
      const char* decl = sqlite3_column_decltype(stmt, i);
      if (decl != nullptr) info = FromDeclaredType(f.name(), QString::fromUtf8(decl));
    } else if (driver_ == u"QODBC") {
      info.type = FromOdbcType(f.typeID(), f.metaType().id());
      if (IsText(info.type) && f.length() > 0) info.definedSize = f.length();
    } else if (driver_ == u"QPSQL") {
      // Names written without quotes come back in lower case.
      if (info.name == info.name.toLower()) info.name = AsWritten(info.name, sql);
      info.type = FromPgType(f.typeID(), f.metaType().id());
      if (IsText(info.type) && f.length() > 0) info.definedSize = f.length();
    }
    fields.append(info);
  }
  return fields;
}

Status QtConnection::OpenStream(const QString& sql, RecordSet& rs, qsizetype window) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  sqlite3* db = NativeSqlite();
  if (db == nullptr) return OpenRecordSet(sql, rs, {});
  auto stream = std::make_shared<SqliteStream>();
  stream->st = PrepareOne(db, sql);
  sqlite3_stmt* st = stream->st.get();
  if (st == nullptr || !sqlite3_stmt_readonly(st) || sqlite3_bind_parameter_count(st) != 0)
    return OpenRecordSet(sql, rs, {});
  stream->rc = sqlite3_step(st);
  if (stream->rc != SQLITE_ROW && stream->rc != SQLITE_DONE) {
    stream->st.reset();
    return OpenRecordSet(sql, rs, {});  // words the failure as every statement's
  }
  stream->db = db;
  DescribeColumns(st, stream->rc, &stream->fields);
  stream->normalised = NormalisedColumns(stream->fields);
  streams_.erase(std::remove_if(streams_.begin(), streams_.end(),
                                [](const std::weak_ptr<SqliteStream>& w) { return w.expired(); }),
                 streams_.end());
  streams_.push_back(stream);
  const QString driver = driver_;
  RecordSet::RowFeed feed = [stream, driver](qsizetype rows, RecordSet::RawRows* raw,
                                             bool* end) -> Status {
    *end = true;
    if (stream->st == nullptr)
      return stream->rc == SQLITE_DONE
                 ? Status::Ok()
                 : Status::Error(3704,
                                 QStringLiteral("La conexión se cerró mientras se leían sus filas"),
                                 driver);
    for (qsizetype n = 0; n < rows && stream->rc == SQLITE_ROW; ++n) {
      AppendRaw(stream->st.get(), static_cast<int>(stream->fields.size()), raw);
      stream->rc = sqlite3_step(stream->st.get());
    }
    if (stream->rc != SQLITE_ROW && stream->rc != SQLITE_DONE) {
      const Status failed = Status::Error(sqlite3_extended_errcode(stream->db),
                                          QString::fromUtf8(sqlite3_errmsg(stream->db)), driver);
      stream->st.reset();
      return failed;
    }
    *end = stream->rc == SQLITE_DONE;
    if (*end) stream->st.reset();
    return Status::Ok();
  };
  // A connection closed while the set reads finalizes its statement
  // (DropKept): the feed says so at its next window.
  RecordSet::MakeValue make = [stream](const RecordSet::RawCell& c, const RecordSet::RawRows& raw,
                                       int field) {
    return MakeRaw(c, raw, stream->fields, stream->normalised, field);
  };
  rs.Stream(stream->fields, std::move(feed), std::move(make), window);
  return rs.StreamStatus();
}

Status QtConnection::OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  {
    QList<FieldInfo> fields;
    QList<QVariant> cells;
    if (ReadNative(sql, bound, &fields, &cells)) {
      rs.Fill(std::move(fields), std::move(cells));
      return Status::Ok();
    }
  }
  QSqlQuery q(QSqlDatabase::database(name_, false));
  q.setForwardOnly(true);
  Status s = Prepared(q, sql, bound);
  if (!s.ok()) return s;
  return Fetch(q, sql, rs);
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
  rs.Fill(std::move(fields), std::move(cells));
  return Status::Ok();
}

namespace {

// The UTF-8 bytes of `text` into *out, as SQLite makes them of the text
// bound in UTF-16; false, with *out unspecified, for a text it is left to
// convert: one with a NUL or a surrogate that is not part of a pair.
bool Utf8Of(const QString& text, std::string* out) {
  const auto* in = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype n = text.size();
  out->resize(static_cast<size_t>(n) * 3);  // the most a UTF-16 unit becomes
  char* o = out->data();
  for (qsizetype k = 0; k < n; ++k) {
    const char32_t c = in[k];
    if (c == 0) return false;
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      if (c > 0xDBFF || k + 1 == n || in[k + 1] < 0xDC00 || in[k + 1] > 0xDFFF) return false;
      const char32_t u = 0x10000 + ((c - 0xD800) << 10) + (in[++k] - 0xDC00);
      *o++ = static_cast<char>(0xF0 | (u >> 18));
      *o++ = static_cast<char>(0x80 | ((u >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (u & 0x3F));
    } else {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  out->resize(static_cast<size_t>(o - out->data()));
  return true;
}

// Binds `text` as Bind does, as the UTF-8 bytes Utf8Of makes of it into
// *bytes where it can; `text` and *bytes are read until the mark is bound
// again.
bool BindText(sqlite3_stmt* st, int index, const QString& text, std::string* bytes) {
  if (Utf8Of(text, bytes))
    return sqlite3_bind_text(st, index, bytes->c_str(), static_cast<int>(bytes->size()),
                             SQLITE_STATIC) == SQLITE_OK;
  return sqlite3_bind_text16(st, index, text.utf16(), static_cast<int>(text.size() * sizeof(QChar)),
                             SQLITE_STATIC) == SQLITE_OK;
}

// Binds `v` to mark `index` as Bind does, a text as the UTF-8 bytes Utf8Of
// makes of it, into *bytes, which the binding reads until the mark is bound
// again.
bool BindValue(sqlite3_stmt* st, int index, const QVariant& v, std::string* bytes) {
  if (v.isNull()) return Bind(st, index, v);
  switch (v.typeId()) {
    case QMetaType::LongLong:
      return sqlite3_bind_int64(st, index, *static_cast<const qlonglong*>(v.constData())) ==
             SQLITE_OK;
    case QMetaType::Double:
      return sqlite3_bind_double(st, index, *static_cast<const double*>(v.constData())) ==
             SQLITE_OK;
    case QMetaType::QString:
      return BindText(st, index, *static_cast<const QString*>(v.constData()), bytes);
    default: return Bind(st, index, v);
  }
}

}  // namespace

bool QtConnection::BindAll(sqlite3_stmt* st, const QVariantList& bound) {
  if (bindTexts_.size() < static_cast<size_t>(bound.size()))
    bindTexts_.resize(static_cast<size_t>(bound.size()));
  for (int i = 0; i < bound.size(); ++i)
    if (!BindValue(st, i + 1, bound[i], &bindTexts_[static_cast<size_t>(i)])) return false;
  return true;
}

namespace {

// True when `v` holds the bytes of `image`: a copy of the value they were
// taken from, of the same type and value, a text's characters shared.
bool SameBytes(const quint64 (&image)[sizeof(QVariant) / sizeof(quint64)], const QVariant& v) {
  quint64 b[sizeof(QVariant) / sizeof(quint64)];
  std::memcpy(b, static_cast<const void*>(&v), sizeof b);
  quint64 differ = 0;
  for (size_t i = 0; i < std::size(b); ++i) differ |= image[i] ^ b[i];
  return differ == 0;
}

// True when a copy of `v` binds as `v` did (see Slot::copyBindsAlike).
bool CopyBindsAlike(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::Double: return true;
    case QMetaType::QString: {
      const auto* text = static_cast<const QString*>(v.constData());
      return text->isEmpty() || text->capacity() > 0;
    }
    default: return v.isNull();
  }
}

}  // namespace

bool QtConnection::BindChanged(sqlite3_stmt* st, const QVariantList& bound) {
  std::vector<Slot>& held = bound_[st];
  const bool fresh = held.size() != static_cast<size_t>(bound.size());
  if (fresh) {
    sqlite3_clear_bindings(st);
    held.assign(static_cast<size_t>(bound.size()), Slot{});
  }
  for (int i = 0; i < bound.size(); ++i) {
    Slot& slot = held[static_cast<size_t>(i)];
    const QVariant& v = bound[i];
    if (!fresh && slot.copyBindsAlike && SameBytes(slot.image, v)) continue;
    std::memcpy(slot.image, static_cast<const void*>(&v), sizeof slot.image);
    bool ok = false;
    if (v.typeId() == QMetaType::QString && !v.isNull()) {
      slot.text = *static_cast<const QString*>(v.constData());
      slot.copyBindsAlike = slot.text.isEmpty() || slot.text.capacity() > 0;
      ok = BindText(st, i + 1, slot.text, &slot.utf8);
    } else {
      slot.other = v;
      slot.copyBindsAlike = CopyBindsAlike(v);
      ok = BindValue(st, i + 1, slot.other, &slot.utf8);
    }
    if (!ok) {
      UnbindKept(st);
      return false;
    }
  }
  return true;
}

sqlite3_stmt* QtConnection::KeptSqlite(const QString& sql) {
  // A run sends the same text objects row after row: known without reading them.
  if (!sql.isEmpty())
    for (const Recent& r : recent_)
      if (r.st != nullptr && sql.constData() == r.sql.constData() && sql.size() == r.sql.size())
        return r.st;
  sqlite3* db = NativeSqlite();
  if (db == nullptr) return nullptr;
  if (db != keptDb_) {
    kept_.clear();
    described_.clear();
    bound_.clear();
    recent_ = {};
    keptDb_ = db;
  }
  auto it = kept_.find(sql);
  if (it == kept_.end()) {
    Statement st = PrepareOne(db, sql);
    if (st == nullptr) return nullptr;
    it = kept_.emplace(sql, std::move(st)).first;
  }
  recent_[nextRecent_] = {sql, it->second.get()};
  nextRecent_ = (nextRecent_ + 1) % recent_.size();
  return it->second.get();
}

QSqlQuery* QtConnection::KeptQuery(const QString& sql, Status* status) {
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
  return q.get();
}

bool QtConnection::ExecutePreparedPg(const QString& sql, const QVariantList& bound,
                                     qint64* rowsAffected, Status* status) {
  PGconn* conn = PgSession();
  if (conn == nullptr || !PgBindable(bound, true)) return false;
  auto it = pgStatements_.constFind(sql);
  if (it == pgStatements_.cend()) {
    int marks = 0;
    const QString text = PgMarks(sql, &marks);
    if (marks != bound.size()) return false;
    const QByteArray name = "vyk6_kept_" + QByteArray::number(++pgPrepared_);
    PGresult* r = PQprepare(conn, name.constData(), text.toUtf8().constData(), marks, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      *status = PgFailure(conn, r);
      return true;
    }
    PQclear(r);
    it = pgStatements_.insert(sql, name);
  }
  QVarLengthArray<QByteArray, 160> texts(bound.size());
  QVarLengthArray<const char*, 160> values(bound.size());
  PgParameters(bound, &texts, &values);
  PGresult* r = PQexecPrepared(conn, it.value().constData(), static_cast<int>(bound.size()),
                               values.constData(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK) {
    *status = PgFailure(conn, r);
    return true;
  }
  if (rowsAffected) *rowsAffected = QByteArray(PQcmdTuples(r)).toLongLong();
  PQclear(r);
  *status = Status::Ok();
  return true;
}

Status QtConnection::ExecutePrepared(const QString& sql, const QVariantList& bound,
                                     qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  if (Status s; ExecutePreparedPg(sql, bound, rowsAffected, &s)) return s;
  if (sqlite3_stmt* st = KeptSqlite(sql);
      st != nullptr && sqlite3_bind_parameter_count(st) == bound.size()) {
    const bool ready = BindChanged(st, bound);
    const int rc = ready ? sqlite3_step(st) : SQLITE_MISUSE;
    sqlite3_reset(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) UnbindKept(st);
    if (rc == SQLITE_DONE || rc == SQLITE_ROW) {
      if (rowsAffected) *rowsAffected = sqlite3_changes(keptDb_);
      return Status::Ok();
    }
    // A failure runs again on the Qt SQL path below, which words its error
    // as every other statement's: a failed statement changed nothing.
  }
  Status s;
  QSqlQuery* q = KeptQuery(sql, &s);
  if (q == nullptr) return s;
  for (int i = 0; i < bound.size(); ++i) q->bindValue(i, bound[i]);
  if (!q->exec()) return FromSqlError(q->lastError(), driver_, secrets_);
  if (rowsAffected) *rowsAffected = q->numRowsAffected();
  q->finish();
  return Status::Ok();
}

namespace {

// The column types a libpq read converts itself, as the Qt SQL driver
// would: booleans, whole numbers, floating and numeric, texts, dates and
// timestamps without a zone.
constexpr unsigned kPgBool = 16, kPgInt8 = 20, kPgInt2 = 21, kPgInt4 = 23, kPgText = 25,
                   kPgFloat4 = 700, kPgFloat8 = 701, kPgBpchar = 1042, kPgVarchar = 1043,
                   kPgDate = 1082, kPgTimestamp = 1114, kPgNumeric = 1700;

bool ReadOnLibpq(unsigned oid) {
  switch (oid) {
    case kPgBool:
    case kPgInt8:
    case kPgInt2:
    case kPgInt4:
    case kPgText:
    case kPgFloat4:
    case kPgFloat8:
    case kPgBpchar:
    case kPgVarchar:
    case kPgDate:
    case kPgTimestamp:
    case kPgNumeric: return true;
    default: return false;
  }
}

// The value type the Qt SQL driver gives a column of `oid`.
int PgMetaType(unsigned oid) {
  switch (oid) {
    case kPgBool: return QMetaType::Bool;
    case kPgInt8: return QMetaType::LongLong;
    case kPgInt2:
    case kPgInt4: return QMetaType::Int;
    case kPgFloat4:
    case kPgFloat8:
    case kPgNumeric: return QMetaType::Double;
    case kPgDate: return QMetaType::QDate;
    case kPgTimestamp: return QMetaType::QDateTime;
    default: return QMetaType::QString;
  }
}

// Digits at text[from, from + n) as a number; -1 when one is no digit.
int Digits(const char* text, int from, int n) {
  int v = 0;
  for (int i = from; i < from + n; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    v = v * 10 + (text[i] - '0');
  }
  return v;
}

// One value of a column of `oid` and field type `type`, as the record sets
// of the Qt SQL path hold it.
QVariant PgValue(const char* text, int length, unsigned oid, int type) {
  switch (oid) {
    case kPgBool: return text[0] == 't';
    case kPgInt8: return QByteArrayView(text, length).toLongLong();
    case kPgInt2:
    case kPgInt4: return QByteArrayView(text, length).toInt();
    case kPgFloat4:
    case kPgFloat8:
    case kPgNumeric: {
      const QByteArrayView v(text, length);
      if (v == "NaN") return qQNaN();
      if (v == "Infinity") return qInf();
      if (v == "-Infinity") return -qInf();
      return v.toDouble();
    }
    case kPgDate:
      if (length == 10 && text[4] == '-' && text[7] == '-') {
        const QDate d(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
        if (d.isValid()) return Normalise(d, type);
      }
      return Normalise(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate), type);
    case kPgTimestamp:
      if (length == 19 && text[4] == '-' && text[7] == '-' && text[10] == ' ' && text[13] == ':' &&
          text[16] == ':') {
        const QDate d(Digits(text, 0, 4), Digits(text, 5, 2), Digits(text, 8, 2));
        const QTime t(Digits(text, 11, 2), Digits(text, 14, 2), Digits(text, 17, 2));
        if (d.isValid() && t.isValid()) return Normalise(QDateTime(d, t), type);
      }
      return Normalise(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate), type);
    default: return QString::fromUtf8(text, length);
  }
}

}  // namespace

bool QtConnection::OpenPreparedPg(const QString& sql, RecordSet& rs, const QVariantList& bound,
                                  Status* status) {
  PGconn* conn = PgSession();
  if (conn == nullptr || !PgBindable(bound, true)) return false;
  auto it = pgReads_.find(sql);
  if (it == pgReads_.end()) {
    int marks = 0;
    const QString text = PgMarks(sql, &marks);
    if (marks != bound.size()) return false;
    PgRead read;
    read.name = "vyk6_read_" + QByteArray::number(++pgPrepared_);
    PGresult* r = PQprepare(conn, read.name.constData(), text.toUtf8().constData(), marks, nullptr);
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      *status = PgFailure(conn, r);
      return true;
    }
    PQclear(r);
    r = PQdescribePrepared(conn, read.name.constData());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) {
      *status = PgFailure(conn, r);
      return true;
    }
    read.native = true;
    for (int i = 0; i < PQnfields(r); ++i) {
      const unsigned oid = PQftype(r, i);
      read.native = read.native && ReadOnLibpq(oid);
      FieldInfo info{QString::fromUtf8(PQfname(r, i)),
                     FromPgType(static_cast<int>(oid), PgMetaType(oid)), 0};
      // Names written without quotes come back in lower case.
      if (info.name == info.name.toLower()) info.name = AsWritten(info.name, sql);
      // A declared length comes as the type modifier of the column.
      if (IsText(info.type) && PQfsize(r, i) == -1 && PQfmod(r, i) >= 4)
        info.definedSize = PQfmod(r, i) - 4;
      read.fields.append(info);
      read.oids.append(oid);
    }
    PQclear(r);
    it = pgReads_.insert(sql, read);
  }
  if (!it->native) return false;
  QVarLengthArray<QByteArray, 200> texts(bound.size());
  QVarLengthArray<const char*, 200> values(bound.size());
  PgParameters(bound, &texts, &values);
  PGresult* r = PQexecPrepared(conn, it->name.constData(), static_cast<int>(bound.size()),
                               values.constData(), nullptr, nullptr, 0);
  if (PQresultStatus(r) != PGRES_TUPLES_OK) {
    *status = PgFailure(conn, r);
    return true;
  }
  const int rows = PQntuples(r);
  const int columns = static_cast<int>(it->fields.size());
  QList<QVariant> cells;
  cells.reserve(qsizetype{rows} * columns);
  for (int row = 0; row < rows; ++row)
    for (int c = 0; c < columns; ++c) {
      const unsigned oid = it->oids[c];
      const int type = it->fields[c].type;
      if (PQgetisnull(r, row, c)) {
        // As the Qt SQL path holds a Null: typed, but for dates and Booleans.
        cells.append(IsDate(type) || type == adtype::kBoolean
                         ? QVariant()
                         : QVariant(QMetaType(PgMetaType(oid))));
        continue;
      }
      cells.append(PgValue(PQgetvalue(r, row, c), PQgetlength(r, row, c), oid, type));
    }
  PQclear(r);
  rs.Fill(it->fields, std::move(cells));
  *status = Status::Ok();
  return true;
}

Status QtConnection::OpenPrepared(const QString& sql, RecordSet& rs, const QVariantList& bound) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  if (Status s; OpenPreparedPg(sql, rs, bound, &s)) return s;
  if (sqlite3_stmt* st = KeptSqlite(sql); st != nullptr) {
    // The rows as stored, each value made when it is first asked for: a
    // look-up's caller reads a few of its columns.
    QList<FieldInfo> fields;
    QList<bool> normalised;
    RecordSet::RawRows raw;
    if (ReadStatement(st, bound, &fields, nullptr, true, &raw, &normalised)) {
      RecordSet::MakeValue make = [fields, normalised](const RecordSet::RawCell& c,
                                                       const RecordSet::RawRows& r, int field) {
        return MakeRaw(c, r, fields, normalised, field);
      };
      rs.FillRaw(std::move(fields), std::move(raw), std::move(make));
      return Status::Ok();
    }
  }
  Status s;
  QSqlQuery* q = KeptQuery(sql, &s);
  if (q == nullptr) return s;
  for (int i = 0; i < bound.size(); ++i) q->bindValue(i, bound[i]);
  if (!q->exec()) return FromSqlError(q->lastError(), driver_, secrets_);
  s = Fetch(*q, sql, rs);
  q->finish();
  return s;
}

}  // namespace

std::unique_ptr<Connection> NewConnection() { return std::make_unique<QtConnection>(); }

}  // namespace vyk6::qtsql
