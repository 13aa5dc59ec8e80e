// The configuration store: its creation and its password check.
#include "platform/qt/ConfigStore.h"

#include <atomic>
#include <cstring>

// The SHA-256 contexts are copied by value from one iteration to the next
// (see Pbkdf2): the low-level interface, which OpenSSL 3 marks deprecated.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/qt/QtConnection.h"

namespace vyk6::qtsql {

namespace {

constexpr qint32 kProviderError = -2147467259;  // unspecified provider failure
constexpr qint32 kBadPassword = -2147217843;    // not a valid password

// Written into each new store's Iterations column, and the check uses the stored count. Changing
// this value therefore affects new stores only; existing ones still open.
constexpr int kStoreIterations = 120000;

// PBKDF2-HMAC-SHA256 (RFC 8018), its first block of 32 bytes. The HMAC key's
// inner and outer pads are hashed once; each iteration then copies those
// two states and hashes 32 bytes on each, two SHA-256 blocks in all, where
// a generic HMAC makes and frees its contexts anew every time.
QByteArray DerivePbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
  unsigned char key[SHA256_CBLOCK] = {};
  if (password.size() > SHA256_CBLOCK)
    SHA256(reinterpret_cast<const unsigned char*>(password.constData()),
           static_cast<size_t>(password.size()), key);
  else
    std::memcpy(key, password.constData(), static_cast<size_t>(password.size()));
  unsigned char pad[SHA256_CBLOCK];
  SHA256_CTX inner, outer, c;
  for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = key[i] ^ 0x36;
  SHA256_Init(&inner);
  SHA256_Update(&inner, pad, sizeof pad);
  for (int i = 0; i < SHA256_CBLOCK; ++i) pad[i] = key[i] ^ 0x5c;
  SHA256_Init(&outer);
  SHA256_Update(&outer, pad, sizeof pad);
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(pad, sizeof pad);

  unsigned char u[SHA256_DIGEST_LENGTH], t[SHA256_DIGEST_LENGTH];
  static constexpr unsigned char kFirstBlock[4] = {0, 0, 0, 1};
  c = inner;
  SHA256_Update(&c, salt.constData(), static_cast<size_t>(salt.size()));
  SHA256_Update(&c, kFirstBlock, sizeof kFirstBlock);
  SHA256_Final(u, &c);
  c = outer;
  SHA256_Update(&c, u, sizeof u);
  SHA256_Final(u, &c);
  std::memcpy(t, u, sizeof t);
  for (int n = 1; n < iterations; ++n) {
    c = inner;
    SHA256_Update(&c, u, sizeof u);
    SHA256_Final(u, &c);
    c = outer;
    SHA256_Update(&c, u, sizeof u);
    SHA256_Final(u, &c);
    for (size_t i = 0; i < sizeof t; ++i) t[i] ^= u[i];
  }
  const QByteArray out(reinterpret_cast<const char*>(t), sizeof t);
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  OPENSSL_cleanse(&c, sizeof c);
  OPENSSL_cleanse(u, sizeof u);
  OPENSSL_cleanse(t, sizeof t);
  return out;
}

QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations) {
  // Results are remembered for the life of the process, so an engine that
  // re-reads its options pays once.
  static QHash<QByteArray, QByteArray> memo;
  if (iterations < 1) return QByteArray();  // matches no stored hash
  const QByteArray key = QCryptographicHash::hash(
      password + '\0' + salt + '\0' + QByteArray::number(iterations), QCryptographicHash::Sha256);
  if (auto it = memo.constFind(key); it != memo.cend()) return it.value();
  const QByteArray out = DerivePbkdf2(password, salt, iterations);
  memo.insert(key, out);
  return out;
}

// Atomic, so that stores created on different threads get different connection names.
std::atomic<int> storeCounter{0};

}  // namespace

Status CheckStorePassword(QSqlDatabase& db, const QString& path, const QString& password) {
  QSqlQuery q(db);
  // A missing table and an empty one give the same error, as does a file that SQLite cannot read,
  // since that shows only at the first statement.
  if (!q.exec(QStringLiteral("SELECT Salt, Iterations, Hash FROM VykStore")) || !q.next())
    return Status::Error(
        kProviderError,
        QStringLiteral("'%1' no es una base de datos de configuración válida").arg(path),
        kStoreSource);
  const QByteArray salt = QByteArray::fromBase64(q.value(0).toString().toLatin1());
  const int iterations = q.value(1).toInt();
  const QByteArray hash = QByteArray::fromBase64(q.value(2).toString().toLatin1());
  // Ends the read before the slow derivation, so no statement stays active on the file meanwhile.
  q.finish();
  // The password must be encoded as CreateConfigStore does, in UTF-8, or one with accents would
  // stop matching.
  if (Pbkdf2(password.toUtf8(), salt, iterations) != hash)
    return Status::Error(kBadPassword, QStringLiteral("No es una contraseña válida."),
                         kStoreSource);
  return Status::Ok();
}

Status CreateConfigStore(const QString& path, const QString& password) {
  // exists() follows links and is false for a link whose target is missing, hence the separate
  // isSymLink() test.
  if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
    return Status::Error(err::kPathFileAccess,
                         QStringLiteral("El archivo '%1' ya existe").arg(path), kStoreSource);
  {
    // Create the file empty with owner-only permissions before SQLite opens
    // it; only a new file, never through a symbolic link.
    QFile f(path);
    // NewOnly also fails when the file appeared after the test above. Returning here leaves that
    // file alone, since the removal at the end is not reached.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return Status::Error(err::kPathFileAccess,
                           QStringLiteral("No se puede crear '%1': %2").arg(path, f.errorString()),
                           kStoreSource);
  }
  const QString name = QStringLiteral("vyk6-store-%1").arg(++storeCounter);
  Status result;
  {
    // The inner block destroys `db` and its query before removeDatabase, which Qt requires to run
    // with no copy of the connection left.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    if (!db.open()) {
      result = FromSqlError(db.lastError(), QStringLiteral("QSQLITE"));
    } else {
      // A fresh salt for each store makes the same password give a different hash in each.
      QByteArray salt(16, '\0');
      QRandomGenerator::system()->generate(salt.begin(), salt.end());
      QSqlQuery q(db);
      // The order matters: SQLite cannot prepare the INSERT until the table exists.
      if (!q.exec(QStringLiteral("CREATE TABLE VykStore (Salt TEXT NOT NULL, "
                                 "Iterations INTEGER NOT NULL, Hash TEXT NOT NULL)")) ||
          !q.prepare(
              QStringLiteral("INSERT INTO VykStore (Salt, Iterations, Hash) VALUES (?,?,?)"))) {
        result = FromSqlError(q.lastError(), QStringLiteral("QSQLITE"));
      } else {
        q.addBindValue(QString::fromLatin1(salt.toBase64()));
        q.addBindValue(kStoreIterations);
        // The result is remembered, so opening the new store with this password in the same
        // process derives nothing again.
        q.addBindValue(
            QString::fromLatin1(Pbkdf2(password.toUtf8(), salt, kStoreIterations).toBase64()));
        if (!q.exec()) result = FromSqlError(q.lastError(), QStringLiteral("QSQLITE"));
      }
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  // By now the file is one this call created. Removing it after a failure lets a retry pass the
  // "already exists" test.
  if (!result.ok()) QFile::remove(path);
  return result;
}

}  // namespace vyk6::qtsql
