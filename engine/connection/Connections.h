// The engine's two database connections: the source (business database,
// connection string from the caller, opened read-only) and the destination
// (staging database, connection string built from the options). Each side is
// prepared once (objects created, flag set), then opened, closed and
// re-opened.
#pragma once

#include <utility>

#include <QString>

namespace vyk6 {
class Engine;
class Status;
}  // namespace vyk6

namespace vyk6::connection {

// The marker of an omitted connection-string argument: keep the stored one.
inline const QString kKeep = QStringLiteral("??");

// Builds CnnDestString from the destination options: "WINDOWS" (integrated
// security), "SQLITE" (a local database file; a relative name is taken from
// the application folder), "POSTGRESQL" (a server: option 20 is its host or
// host:port, with the TLS mode of option 25) or anything else (SQL Server,
// user and password). Every value is enclosed where it must be, so that
// none can add a key. Opens nothing. Passes errors on (throws Failure).
void SetStringCnxion(Engine& e);
// The host and the port of a server option: "db1:5433" gives {"db1",
// "5433"}, "db1" gives {"db1", ""}; an IPv6 address takes its port after
// brackets ("[::1]:5433").
std::pair<QString, QString> HostAndPort(const QString& server);
// OptPassword unscrambled; empty when there is none or on failure ("Pwd Decrypt").
QString PwdDecrypt(Engine& e);

// Open (or re-open) the source / destination connection (Retry/Cancel boxes
// "Abre conexion origen", "Abre conexion Destino", "conexion Destino").
void Conectarse(Engine& e, const QString& agCnxion = kKeep);
void ConectDestino(Engine& e, const QString& agCnxion = kKeep);
void ReConectarServidor(Engine& e, const QString& agCnxion = kKeep);

// Close the record set and connection of a prepared side; the objects stay.
void FinConexions(Engine& e);
void FinCnxDestino(Engine& e);

bool CnnDestIsOpen(const Engine& e);

// Opens the prepared destination again when it is closed: a server
// connection that was lost reads as closed. One that is open, or was never
// prepared, stays as it is. For a pass (`forPass`) the connection's
// settings of a pass (dialect::PassSettings) are made again. No box: the
// status says why it failed.
Status ReopenIfLost(Engine& e, bool forPass);

// First step of every Direct run (necesitaDestino false) and Exp run (true):
// opens the source unless the caller supplies it (agCetna), and the
// destination when needed. Failures of its own: "Check Conections", OK/Cancel.
void VerificaConexiones(Engine& e, bool agCetna, bool necesitaDestino);

}  // namespace vyk6::connection
