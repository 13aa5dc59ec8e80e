// Connections over Qt SQL and the configuration store's password check.
#include "platform/qt/QtDataAccess.h"

#include <atomic>

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVarLengthArray>

#include "platform/ConnectionString.h"
#include "platform/Regional.h"

namespace vyk6 {

namespace {

constexpr qint32 kProviderError = -2147467259;  // unspecified provider failure
constexpr qint32 kUnknownProvider = 3706;       // provider cannot be found
constexpr qint32 kBadPassword = -2147217843;    // not a valid password
const QString kStoreSource = QStringLiteral("Vyk6Lib.ConfigStore");

// ---------------------------------------------------------------- types

// The declared type of an SQLite column ("VARCHAR(50)") as a type code and size.
FieldInfo FromDeclaredType(const QString& name, const QString& declared) {
  FieldInfo f{name, adtype::kVarWChar, 0};
  static const QRegularExpression sizeRe(QStringLiteral(R"(\(\s*(\d+)\s*(?:,\s*\d+\s*)?\))"));
  const QString d = declared.trimmed().toUpper();
  const auto m = sizeRe.match(d);
  const int size = m.hasMatch() ? m.captured(1).toInt() : 0;
  auto starts = [&](const char* p) { return d.startsWith(QLatin1String(p)); };
  if (starts("NVARCHAR") || starts("NATIONAL")) f = {name, adtype::kVarWChar, size};
  else if (starts("VARCHAR") || starts("CHARACTER VARYING")) f = {name, adtype::kVarChar, size};
  else if (starts("NCHAR")) f = {name, adtype::kWChar, size};
  else if (starts("CHAR")) f = {name, adtype::kChar, size};
  else if (starts("NTEXT")) f = {name, adtype::kLongVarWChar, 0};
  else if (starts("TEXT") || starts("CLOB")) f = {name, adtype::kLongVarChar, 0};
  else if (starts("BIGINT")) f = {name, adtype::kBigInt, 0};
  else if (starts("SMALLINT")) f = {name, adtype::kSmallInt, 0};
  else if (starts("TINYINT")) f = {name, adtype::kUnsignedTinyInt, 0};
  else if (starts("INT")) f = {name, adtype::kInteger, 0};
  else if (starts("BIT") || starts("BOOL")) f = {name, adtype::kBoolean, 0};
  else if (starts("REAL") || starts("FLOAT") || starts("DOUBLE")) f = {name, adtype::kDouble, 0};
  else if (starts("MONEY") || starts("SMALLMONEY")) f = {name, adtype::kCurrency, 0};
  else if (starts("DECIMAL")) f = {name, adtype::kDecimal, 0};
  else if (starts("NUMERIC")) f = {name, adtype::kNumeric, 0};
  else if (starts("DATETIME") || starts("TIMESTAMP") || starts("SMALLDATETIME"))
    f = {name, adtype::kDBTimeStamp, 0};
  else if (starts("DATE")) f = {name, adtype::kDBDate, 0};
  else if (starts("TIME")) f = {name, adtype::kDBTime, 0};
  else if (starts("BLOB") || starts("BINARY") || starts("VARBINARY")) f = {name, adtype::kBinary, 0};
  return f;
}

// A type code from the value type alone (expressions, unknown columns).
int FromMetaType(int metaType) {
  switch (metaType) {
    case QMetaType::Bool: return adtype::kBoolean;
    case QMetaType::Short: case QMetaType::UShort: return adtype::kSmallInt;
    case QMetaType::Int: case QMetaType::UInt: return adtype::kInteger;
    case QMetaType::LongLong: case QMetaType::ULongLong: return adtype::kBigInt;
    case QMetaType::Float: return adtype::kSingle;
    case QMetaType::Double: return adtype::kDouble;
    case QMetaType::QDate: return adtype::kDBDate;
    case QMetaType::QTime: return adtype::kDBTime;
    case QMetaType::QDateTime: return adtype::kDBTimeStamp;
    case QMetaType::QByteArray: return adtype::kBinary;
    default: return adtype::kVarWChar;
  }
}

// ODBC SQL type codes (SQLColAttribute) to type codes.
int FromOdbcType(int sqlType, int metaType) {
  switch (sqlType) {
    case 1: return adtype::kChar;                 // SQL_CHAR
    case 12: return adtype::kVarChar;             // SQL_VARCHAR
    case -1: return adtype::kLongVarChar;         // SQL_LONGVARCHAR
    case -8: return adtype::kWChar;               // SQL_WCHAR
    case -9: return adtype::kVarWChar;            // SQL_WVARCHAR
    case -10: return adtype::kLongVarWChar;       // SQL_WLONGVARCHAR
    case 2: return adtype::kNumeric;              // SQL_NUMERIC
    case 3: return adtype::kDecimal;              // SQL_DECIMAL
    case 4: return adtype::kInteger;              // SQL_INTEGER
    case 5: return adtype::kSmallInt;             // SQL_SMALLINT
    case -6: return adtype::kUnsignedTinyInt;     // SQL_TINYINT
    case -5: return adtype::kBigInt;              // SQL_BIGINT
    case -7: return adtype::kBoolean;             // SQL_BIT
    case 7: return adtype::kSingle;               // SQL_REAL
    case 6: case 8: return adtype::kDouble;       // SQL_FLOAT, SQL_DOUBLE
    case 9: case 91: return adtype::kDBDate;      // SQL_DATE, SQL_TYPE_DATE
    case 10: case 92: return adtype::kDBTime;     // SQL_TIME, SQL_TYPE_TIME
    case 11: case 93: return adtype::kDBTimeStamp;  // SQL_TIMESTAMP, SQL_TYPE_TIMESTAMP
    default: return FromMetaType(metaType);
  }
}

// PostgreSQL type OIDs to type codes.
int FromPgType(int oid, int metaType) {
  switch (oid) {
    case 1043: return adtype::kVarChar;
    case 1042: return adtype::kChar;
    case 25: return adtype::kLongVarChar;
    case 21: return adtype::kSmallInt;
    case 23: return adtype::kInteger;
    case 20: return adtype::kBigInt;
    case 16: return adtype::kBoolean;
    case 700: return adtype::kSingle;
    case 701: return adtype::kDouble;
    case 790: return adtype::kCurrency;
    case 1700: return adtype::kNumeric;
    case 1082: return adtype::kDBDate;
    case 1083: return adtype::kDBTime;
    case 1114: case 1184: return adtype::kDBTimeStamp;
    default: return FromMetaType(metaType);
  }
}

bool IsText(int type) {
  return type == adtype::kChar || type == adtype::kVarChar || type == adtype::kWChar ||
         type == adtype::kVarWChar || type == adtype::kLongVarChar ||
         type == adtype::kLongVarWChar;
}

bool IsDate(int type) {
  return type == adtype::kDate || type == adtype::kDBDate || type == adtype::kDBTime ||
         type == adtype::kDBTimeStamp;
}

// Values as the engine sees them: dates as wall-clock date-times, texts of
// date columns read back as dates, Booleans as bool.
QVariant Normalise(const QVariant& v, int type) {
  if (v.isNull()) return QVariant();
  switch (v.typeId()) {
    case QMetaType::QDateTime: {
      const QDateTime dt = v.toDateTime();
      return regional::MakeDateTime(dt.date(), dt.time());
    }
    case QMetaType::QDate: return regional::MakeDateTime(v.toDate());
    case QMetaType::QTime: return regional::MakeDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString:
      if (IsDate(type)) {
        if (auto d = regional::TextToDate(v.toString())) return *d;
      } else if (type == adtype::kBoolean) {
        const QString s = v.toString().trimmed().toLower();
        return s == u"1" || s == u"true" || s == u"t" || s == u"-1";
      }
      return v;
    default:
      if (type == adtype::kBoolean) return v.toLongLong() != 0;
      if (IsDate(type)) {
        // SQLite keeps a date text like '20240316' in a DATETIME column as a number.
        if (auto d = regional::TextToDate(v.toString())) return *d;
      }
      return v;
  }
}

// ---------------------------------------------------------------- errors

QString Masked(QString text, const QStringList& secrets) {
  for (const QString& s : secrets)
    if (s.size() >= 2) text.replace(s, QStringLiteral("****"));
  return text;
}

// ---------------------------------------------------------------- store password

constexpr int kStoreIterations = 120000;

QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
  // PBKDF2-HMAC-SHA256, one block of 32 bytes; results are remembered for the
  // life of the process, so an engine that re-reads its options pays once.
  static QHash<QByteArray, QByteArray> memo;
  const QByteArray key = QCryptographicHash::hash(password + '\0' + salt + '\0' +
                                                      QByteArray::number(iterations),
                                                  QCryptographicHash::Sha256);
  if (auto it = memo.constFind(key); it != memo.cend()) return it.value();
  QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
  mac.addData(salt + QByteArray::fromHex("00000001"));
  QByteArray u = mac.result();
  QByteArray out = u;
  for (int i = 1; i < iterations; ++i) {
    mac.reset();
    mac.addData(u);
    u = mac.result();
    for (int j = 0; j < out.size(); ++j) out[j] = static_cast<char>(out[j] ^ u[j]);
  }
  memo.insert(key, out);
  return out;
}

std::atomic<int> connectionCounter{0};

}  // namespace

Status FromSqlError(const QSqlError& error, const QString& driver, const QStringList& secrets) {
  bool ok = false;
  const QString code = error.nativeErrorCode().section(u';', 0, 0).trimmed();
  qint32 number = code.toInt(&ok);
  QString text;
  const QString db = error.databaseText().trimmed();
  const QString drv = error.driverText().trimmed();
  if (!db.isEmpty() && !drv.isEmpty() && !db.contains(drv)) text = drv + QStringLiteral(": ") + db;
  else text = db.isEmpty() ? drv : db;
  if (!ok || number == 0) {
    if (!code.isEmpty() && !ok) text = u'[' + code + QStringLiteral("] ") + text;
    number = kProviderError;
  }
  if (text.isEmpty()) text = QStringLiteral("Error del proveedor de datos");
  return Status::Error(number, Masked(text, secrets), driver);
}

// ---------------------------------------------------------------- connection

class QtConnection : public Connection {
 public:
  QtConnection() : name_(QStringLiteral("vyk6-%1").arg(++connectionCounter)) {}
  ~QtConnection() override {
    Close();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
  }

  Status Open() override;
  void Close() override {
    if (!QSqlDatabase::contains(name_)) return;
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (db.isOpen()) db.close();
  }
  ObjectState State() const override {
    if (!QSqlDatabase::contains(name_)) return ObjectState::Closed;
    return QSqlDatabase::database(name_, false).isOpen() ? ObjectState::Open
                                                         : ObjectState::Closed;
  }
  Status Execute(const QString& sql, const QVariantList& bound, qint64* rowsAffected) override;
  Status OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) override;
  Status BeginTrans() override { return Transaction(&QSqlDatabase::transaction); }
  Status CommitTrans() override { return Transaction(&QSqlDatabase::commit); }
  Status RollbackTrans() override { return Transaction(&QSqlDatabase::rollback); }

 private:
  Status NotOpen() const {
    return Status::Error(3704, QStringLiteral("La operación no se permite si el objeto está cerrado"),
                         driver_.isEmpty() ? kLibrarySource : driver_);
  }
  Status Transaction(bool (QSqlDatabase::*op)()) {
    if (State() != ObjectState::Open) return NotOpen();
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!(db.*op)()) return FromSqlError(db.lastError(), driver_, secrets_);
    return Status::Ok();
  }
  Status OpenDatabase(const QString& driver, const std::function<void(QSqlDatabase&)>& setup);
  Status OpenSqlite(const QString& path, bool store, const QString& password);
  Status Prepared(QSqlQuery& q, const QString& sql, const QVariantList& bound);
  QList<FieldInfo> Describe(QSqlQuery& q) const;

  QString name_;
  QString driver_;
  QStringList secrets_;
};

Status QtConnection::OpenDatabase(const QString& driver,
                                  const std::function<void(QSqlDatabase&)>& setup) {
  if (State() == ObjectState::Open)
    return Status::Error(3705, QStringLiteral("La operación no se permite si el objeto está abierto"),
                         driver_);
  if (!QSqlDatabase::isDriverAvailable(driver))
    return Status::Error(kUnknownProvider,
                         QStringLiteral("El controlador %1 de Qt SQL no está instalado").arg(driver),
                         kLibrarySource);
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

Status QtConnection::OpenSqlite(const QString& path, bool store, const QString& password) {
  if (path.isEmpty())
    return Status::Error(kProviderError, QStringLiteral("Falta el archivo de la base de datos (Data Source)"),
                         QStringLiteral("QSQLITE"));
  if (!QFileInfo(path).isFile())
    return Status::Error(err::kFileNotFound,
                         QStringLiteral("No se encuentra el archivo de base de datos '%1'").arg(path),
                         QStringLiteral("QSQLITE"));
  Status s = OpenDatabase(QStringLiteral("QSQLITE"), [&](QSqlDatabase& db) {
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
  });
  if (!s.ok()) return s;
  QSqlDatabase db = QSqlDatabase::database(name_, false);
  QSqlQuery q(db);
  if (store) {
    // The store holds its password's hash; a wrong password does not open it.
    if (!q.exec(QStringLiteral("SELECT Salt, Iterations, Hash FROM VykStore")) || !q.next()) {
      Close();
      return Status::Error(kProviderError,
                           QStringLiteral("'%1' no es una base de datos de configuración válida").arg(path),
                           kStoreSource);
    }
    const QByteArray salt = QByteArray::fromBase64(q.value(0).toString().toLatin1());
    const int iterations = q.value(1).toInt();
    const QByteArray hash = QByteArray::fromBase64(q.value(2).toString().toLatin1());
    q.finish();
    if (Pbkdf2(password.toUtf8(), salt, iterations) != hash) {
      Close();
      return Status::Error(kBadPassword, QStringLiteral("No es una contraseña válida."), kStoreSource);
    }
    return Status::Ok();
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

namespace {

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

}  // namespace

Status QtConnection::Open() {
  const vyk6::ConnectionString cs(this->ConnectionString());
  secrets_.clear();
  for (const auto& [key, value] : cs.Pairs())
    if (key.contains(QStringLiteral("password"), Qt::CaseInsensitive) ||
        key.compare(QStringLiteral("PWD"), Qt::CaseInsensitive) == 0)
      secrets_ << value;
  switch (ProviderOf(cs)) {
    case Provider::SQLite:
      return OpenSqlite(cs.Value(QStringLiteral("Data Source")), false, QString());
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
    case Provider::PostgreSQL:
      return OpenDatabase(QStringLiteral("QPSQL"), [&](QSqlDatabase& db) {
        db.setHostName(cs.ValueOf({"Host", "Server", "Data Source"}));
        const QString port = cs.Value(QStringLiteral("Port"));
        if (!port.isEmpty()) db.setPort(port.toInt());
        db.setDatabaseName(cs.ValueOf({"Database", "Initial Catalog"}));
        db.setUserName(cs.ValueOf({"User ID", "Username", "User"}));
        db.setPassword(cs.ValueOf({"Password"}));
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
      });
    case Provider::Odbc:
      return OpenDatabase(QStringLiteral("QODBC"), [&](QSqlDatabase& db) {
        db.setDatabaseName(this->ConnectionString());
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
      });
    case Provider::Unknown:
      break;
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

Status QtConnection::Execute(const QString& sql, const QVariantList& bound,
                             qint64* rowsAffected) {
  if (State() != ObjectState::Open) return NotOpen();
  QSqlQuery q(QSqlDatabase::database(name_, false));
  Status s = Prepared(q, sql, bound);
  if (s.ok() && rowsAffected) *rowsAffected = q.numRowsAffected();
  return s;
}

QList<FieldInfo> QtConnection::Describe(QSqlQuery& q) const {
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
      info.type = FromPgType(f.typeID(), f.metaType().id());
      if (IsText(info.type) && f.length() > 0) info.definedSize = f.length();
    }
    fields.append(info);
  }
  return fields;
}

Status QtConnection::OpenRecordSet(const QString& sql, RecordSet& rs, const QVariantList& bound) {
  rs.Close();
  if (State() != ObjectState::Open) return NotOpen();
  QSqlQuery q(QSqlDatabase::database(name_, false));
  q.setForwardOnly(true);
  Status s = Prepared(q, sql, bound);
  if (!s.ok()) return s;
  QList<FieldInfo> fields = Describe(q);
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

std::unique_ptr<Connection> QtDataAccess::NewConnection() {
  return std::make_unique<QtConnection>();
}

Status CreateConfigStore(const QString& path, const QString& password) {
  if (QFileInfo::exists(path))
    return Status::Error(err::kPathFileAccess,
                         QStringLiteral("El archivo '%1' ya existe").arg(path), kStoreSource);
  {
    // Create the file empty with owner-only permissions before SQLite opens it.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
      return Status::Error(err::kPathFileAccess,
                           QStringLiteral("No se puede crear '%1': %2").arg(path, f.errorString()),
                           kStoreSource);
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
  const QString name = QStringLiteral("vyk6-store-%1").arg(++connectionCounter);
  Status result;
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
      result = FromSqlError(db.lastError(), QStringLiteral("QSQLITE"));
    } else {
      QByteArray salt(16, '\0');
      QRandomGenerator::system()->generate(salt.begin(), salt.end());
      QSqlQuery q(db);
      if (!q.exec(QStringLiteral("CREATE TABLE VykStore (Salt TEXT NOT NULL, "
                                 "Iterations INTEGER NOT NULL, Hash TEXT NOT NULL)")) ||
          !q.prepare(QStringLiteral("INSERT INTO VykStore (Salt, Iterations, Hash) VALUES (?,?,?)"))) {
        result = FromSqlError(q.lastError(), QStringLiteral("QSQLITE"));
      } else {
        q.addBindValue(QString::fromLatin1(salt.toBase64()));
        q.addBindValue(kStoreIterations);
        q.addBindValue(QString::fromLatin1(
            Pbkdf2(password.toUtf8(), salt, kStoreIterations).toBase64()));
        if (!q.exec()) result = FromSqlError(q.lastError(), QStringLiteral("QSQLITE"));
      }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (!result.ok()) QFile::remove(path);
  return result;
}

}  // namespace vyk6
