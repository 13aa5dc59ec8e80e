// Building the destination string; opening, checking and closing both sides.
#include "engine/connection/Connections.h"

#include <QDir>

#include "Vyk6Lib/clEncry.h"
#include "engine/object/Engine.h"
#include "platform/Regional.h"

namespace vyk6::connection {

using regional::Trim;

namespace {

void PrepareSource(Engine& e) {
  e.CnnOrigen = e.NewConnection();
  e.CnnOrigen->SetReadOnly(true);  // the business database is only ever read
  e.RsOrigen = std::make_unique<RecordSet>();
  e.p.CnnOrigIniciado = true;
}

void PrepareDestination(Engine& e) {
  e.CnnDestino = e.NewConnection();
  if (!e.RsDestino) e.RsDestino = std::make_unique<RecordSet>();
  e.p.CnnDestIniciado = true;
}

bool IsOpen(const std::unique_ptr<Connection>& c) { return c && c->IsOpen(); }

}  // namespace

void SetStringCnxion(Engine& e) {
  QString s = QStringLiteral("Provider=SQLOLEDB");
  const QString auth = Trim(e.p.OptAutenticacion);
  if (auth == u"WINDOWS") {
    s += QStringLiteral(";Integrated Security=SSPI;Initial Catalog=") + e.p.OptBasedeDatos +
         QStringLiteral(";Data Source=") + e.p.OptServidor;
  } else if (auth == u"SQLITE") {
    const QString file = Trim(e.p.OptBasedeDatos);
    const QString path = QDir::isAbsolutePath(file) ? file : e.p.VkDirApp + file;
    s = QStringLiteral("Provider=SQLite;Data Source=") + path;
  } else {
    s += QStringLiteral(";Data Source=") + e.p.OptServidor + QStringLiteral(";Initial Catalog=") +
         e.p.OptBasedeDatos + QStringLiteral(";User ID=") + e.p.OptUsuario +
         QStringLiteral(";Password=") + PwdDecrypt(e);
  }
  e.p.CnnDestString = s;
}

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

void FinConexions(Engine& e) {
  if (!e.p.CnnOrigIniciado) return;
  const QString label = QStringLiteral("Fin Cnxions");
  if (!e.errors.Retry(label, [&] {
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

void VerificaConexiones(Engine& e, bool agCetna, bool necesitaDestino) {
  const QString label = QStringLiteral("Check Conections");
  e.errors.Report(label, [&] {
    if (!agCetna && (!e.p.CnnOrigIniciado || !IsOpen(e.CnnOrigen))) Conectarse(e);
  });
  e.errors.Report(label, [&] {
    if (!e.p.CnnOrigIniciado) e.RsOrigen = std::make_unique<RecordSet>();
  });
  e.errors.Report(label, [&] {
    if (necesitaDestino && (!e.p.CnnDestIniciado || !IsOpen(e.CnnDestino))) ConectDestino(e);
  });
}

}  // namespace vyk6::connection
