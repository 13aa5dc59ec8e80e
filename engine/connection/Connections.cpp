// Building the destination string; opening, checking and closing both sides.
#include "engine/connection/Connections.h"

#include <QDir>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clEncry.h"
#include "engine/connection/Dialect.h"
#include "engine/object/Engine.h"

namespace vyk6::connection {

using regional::Trim;

namespace {

// Replaces both the connection and the record set. CnnOrigIniciado is set last, so it turns true
// only once both objects exist; Conectarse relies on it before using CnnOrigen.
void PrepareSource(Engine& e) {
  e.CnnOrigen = e.NewConnection();
  e.CnnOrigen->SetReadOnly(true);  // the business database is only ever read
  e.RsOrigen = std::make_unique<RecordSet>();
  e.p.CnnOrigIniciado = true;
}

// Unlike PrepareSource, keeps a destination record set that already exists and makes only the
// connection anew.
void PrepareDestination(Engine& e) {
  e.CnnDestino = e.NewConnection();
  if (!e.RsDestino) e.RsDestino = std::make_unique<RecordSet>();
  e.p.CnnDestIniciado = true;
}

bool IsOpen(const std::unique_ptr<Connection>& c) { return c && c->IsOpen(); }

}  // namespace

// Rebuilds CnnDestString from the Opt settings without opening anything; ConectDestino called with
// kKeep then uses it. The authentication word is compared in exact capitals after trimming, and
// any other word, or none, gives an SQL Server login with user and password.
void SetStringCnxion(Engine& e) {
  // Each value is written so that no character in it can end it or add a key.
  auto pair = [](const char* key, const QString& value) {
    return u';' + QLatin1String(key) + u'=' + ConnectionValue(value);
  };
  QString s = QStringLiteral("Provider=SQLOLEDB");
  const QString auth = Trim(e.p.OptAutenticacion);
  if (auth == u"WINDOWS") {
    s += QStringLiteral(";Integrated Security=SSPI") + pair("Initial Catalog", e.p.OptBasedeDatos) +
         pair("Data Source", e.p.OptServidor);
  } else if (auth == u"SQLITE") {
    const QString file = Trim(e.p.OptBasedeDatos);
    // A relative name is appended to VkDirApp with no separator added, so VkDirApp must already
    // end in one: "staging.db" becomes the folder text followed directly by "staging.db".
    const QString path = QDir::isAbsolutePath(file) ? file : e.p.VkDirApp + file;
    s = QStringLiteral("Provider=SQLite") + pair("Data Source", path);
  } else if (auth == u"POSTGRESQL") {
    const auto [host, port] = HostAndPort(Trim(e.p.OptServidor));
    s = QStringLiteral("Provider=PostgreSQL") + pair("Host", host);
    if (!port.isEmpty()) s += pair("Port", port);
    s += pair("Database", e.p.OptBasedeDatos) + pair("User ID", e.p.OptUsuario) +
         pair("Password", PwdDecrypt(e));
    const QString mode = Trim(e.p.OptModoTls);
    s += pair("sslmode", mode.isEmpty() ? QStringLiteral("prefer") : mode);
  } else {
    s += pair("Data Source", e.p.OptServidor) + pair("Initial Catalog", e.p.OptBasedeDatos) +
         pair("User ID", e.p.OptUsuario) + pair("Password", PwdDecrypt(e));
  }
  e.p.CnnDestString = s;
}

// Splits the server option into host and port, the port empty when none is given. The port is
// returned as text, not checked to be a number.
std::pair<QString, QString> HostAndPort(const QString& server) {
  // "[::1]:5432" and "[::1]" for an IPv6 address; one with no brackets has
  // no port.
  if (server.startsWith(u'[')) {
    const qsizetype close = server.indexOf(u']');
    if (close > 0) {
      // For "[::1]:5432", close is 4: the host is the three characters "::1" and rest is ":5432",
      // which gives port "5432".
      const QString rest = server.mid(close + 1);
      return {server.mid(1, close - 1), rest.startsWith(u':') ? rest.mid(1) : QString()};
    }
  }
  const qsizetype colon = server.indexOf(u':');
  // A second colon means a bare IPv6 address, so "::1" comes back whole, while "db:5432" splits
  // into "db" and "5432".
  if (colon < 0 || server.indexOf(u':', colon + 1) >= 0) return {server, QString()};
  return {server.left(colon), server.mid(colon + 1)};
}

// Gives an empty text when no password is stored; result is assigned only after Decrytar has
// returned.
QString PwdDecrypt(Engine& e) {
  QString result;
  e.errors.Report(QStringLiteral("Pwd Decrypt"), [&] {
    if (e.p.OptPassword.isEmpty()) return;
    Vyk6Lib::clEncry encry(e.platform);
    encry.Decrytar(e.p.OptPassword);
    result = encry.EnyNuevaCadena();
  });
  return result;
}

// Opens the source in three steps: create the objects if needed, close an open connection, then
// set the string and open. A step whose Retry gives false ends the method. A new string is stored
// before the first step, so it stays in CnnOrigString even when opening fails.
void Conectarse(Engine& e, const QString& agCnxion) {
  const QString label = QStringLiteral("Abre conexion origen");
  if (agCnxion != kKeep) e.p.CnnOrigString = agCnxion;
  if (!e.errors.Retry(label, [&] {
        if (!e.p.CnnOrigIniciado) PrepareSource(e);
      }))
    return;
  if (!e.errors.Retry(label, [&] {
        if (e.CnnOrigen->IsOpen()) e.CnnOrigen->Close();
      }))
    return;
  e.errors.Retry(label, [&] {
    e.CnnOrigen->SetConnectionString(e.p.CnnOrigString);
    return e.CnnOrigen->Open();
  });
}

void ConectDestino(Engine& e, const QString& agCnxion) {
  const QString label = QStringLiteral("Abre conexion Destino");
  if (agCnxion != kKeep) e.p.CnnDestString = agCnxion;
  if (!e.errors.Retry(label, [&] {
        if (!e.p.CnnDestIniciado) PrepareDestination(e);
      }))
    return;
  if (!e.errors.Retry(label, [&] {
        if (e.CnnDestino->IsOpen()) e.CnnDestino->Close();
      }))
    return;
  e.errors.Retry(label, [&] {
    e.CnnDestino->SetConnectionString(e.p.CnnDestString);
    return e.CnnDestino->Open();
  });
}

// Does the work of ConectDestino, but creating and closing share one step, since a connection just
// created has nothing to close.
void ReConectarServidor(Engine& e, const QString& agCnxion) {
  const QString label = QStringLiteral("conexion Destino");
  if (agCnxion != kKeep) e.p.CnnDestString = agCnxion;
  if (!e.errors.Retry(label, [&] {
        if (e.p.CnnDestIniciado) {
          if (e.CnnDestino->IsOpen()) e.CnnDestino->Close();
        } else {
          PrepareDestination(e);
        }
      }))
    return;
  e.errors.Retry(label, [&] {
    e.CnnDestino->SetConnectionString(e.p.CnnDestString);
    return e.CnnDestino->Open();
  });
}

// Closes the record set before the connection it reads through. CnnOrigIniciado stays set and the
// objects are kept, so a later Conectarse reopens the same connection.
void FinConexions(Engine& e) {
  if (!e.p.CnnOrigIniciado) return;
  const QString label = QStringLiteral("Fin Cnxions");
  if (!e.errors.Retry(label, [&] {
        // The movements belong to the orders' statement, so they are dropped before that
        // statement's record set closes.
        e.settings.orderMovements.reset();
        if (e.RsOrigen && e.RsOrigen->State() == ObjectState::Open) e.RsOrigen->Close();
      }))
    return;
  e.errors.Retry(label, [&] {
    if (IsOpen(e.CnnOrigen)) e.CnnOrigen->Close();
  });
}

void FinCnxDestino(Engine& e) {
  if (!e.p.CnnDestIniciado) return;
  const QString label = QStringLiteral("Fin Cnx Destino");
  if (!e.errors.Retry(label, [&] {
        if (e.RsDestino && e.RsDestino->State() == ObjectState::Open) e.RsDestino->Close();
      }))
    return;
  e.errors.Retry(label, [&] {
    if (IsOpen(e.CnnDestino)) e.CnnDestino->Close();
  });
}

bool CnnDestIsOpen(const Engine& e) { return e.p.CnnDestIniciado && IsOpen(e.CnnDestino); }

// Does nothing when the destination was never prepared or is still open. One closed by
// FinCnxDestino is reopened too, because its flag stays set. Errors go back to the caller as a
// Status, without the Retry the other methods use.
Status ReopenIfLost(Engine& e, bool forPass) {
  if (!e.p.CnnDestIniciado || !e.CnnDestino || e.CnnDestino->IsOpen()) return Status::Ok();
  e.CnnDestino->Close();
  e.CnnDestino->SetConnectionString(e.p.CnnDestString);
  if (Status s = e.CnnDestino->Open(); !s.ok()) return s;
  // A pass's connection makes its commits durable again.
  if (forPass) {
    for (const QString& setting : dialect::PassSettings(e.CnnDestino->provider()))
      if (Status s = e.CnnDestino->Execute(setting); !s.ok()) return s;
  }
  return Status::Ok();
}

// Runs three independent steps; no Report result is checked, so a source that fails to open does
// not keep the destination from being tried.
void VerificaConexiones(Engine& e, bool agCetna, bool necesitaDestino) {
  const QString label = QStringLiteral("Check Conections");
  e.errors.Report(label, [&] {
    if (!agCetna && (!e.p.CnnOrigIniciado || !IsOpen(e.CnnOrigen))) Conectarse(e);
  });
  e.errors.Report(label, [&] {
    // With agCetna set the source may never have been prepared; this still gives RsOrigen a fresh,
    // unopened record set.
    if (!e.p.CnnOrigIniciado) e.RsOrigen = std::make_unique<RecordSet>();
  });
  e.errors.Report(label, [&] {
    if (necesitaDestino && (!e.p.CnnDestIniciado || !IsOpen(e.CnnDestino))) ConectDestino(e);
  });
}

}  // namespace vyk6::connection
