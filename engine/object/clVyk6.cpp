// The engine object: creation, end, Iniciar, and the members that forward to
// the engine's concerns (connections here; configuration, the flat file and
// the runs in their own files).
#include "Vyk6Lib/clVyk6.h"

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clEncry.h"
#include "engine/config/Config.h"
#include "engine/connection/Connections.h"
#include "engine/exp/ExpRuns.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/format/Format.h"
#include "engine/object/Engine.h"
#include "engine/runs/DirectRuns.h"
#include "engine/runs/FileRuns.h"

namespace Vyk6Lib {

using vyk6::Contained;
using vyk6::regional::IsBlank;

// The destructor is virtual, so an object handed out by CreateObject as a LibObject still runs the
// end step of its own class when the pointer is deleted.
LibObject::~LibObject() = default;

// Surrounding spaces and letter case do not matter: " vyk6lib.CLVYK6 " gives a clVyk6. The object
// gets the default platform, and the caller owns it. An unknown id gives null and no error, so the
// caller tests the result. The first id is also what clVyk6::ProgId returns; the two texts must
// stay equal.
std::unique_ptr<LibObject> CreateObject(const QString& progId) {
  const QString id = progId.trimmed();
  if (id.compare(QStringLiteral("Vyk6Lib.clVyk6"), Qt::CaseInsensitive) == 0)
    return std::make_unique<clVyk6>();
  if (id.compare(QStringLiteral("Vyk6Lib.clEncry"), Qt::CaseInsensitive) == 0)
    return std::make_unique<clEncry>();
  return nullptr;
}

// VYK6_VERSION must expand to a string literal, since QStringLiteral builds its text at compile
// time.
QString LibraryVersion() { return QStringLiteral(VYK6_VERSION); }

// Delegates, so that both ways of creating the object run the same creation step.
clVyk6::clVyk6() : clVyk6(vyk6::DefaultPlatform()) {}

// The state is made before Create fills it, and e_ is never replaced afterwards. The members below
// therefore use it without a null test.
clVyk6::clVyk6(const vyk6::Platform& platform) : e_(std::make_unique<vyk6::Engine>(platform)) {
  e_->Create();
}

// End must run while e_ still holds the engine: it closes the file and the connections and empties
// the module label. The unique_ptr deletes the engine after this body.
clVyk6::~clVyk6() { e_->End(); }

QString clVyk6::ProgId() const { return QStringLiteral("Vyk6Lib.clVyk6"); }

// The pattern of most members below: the work is a function on the shared engine state, and
// Contained runs it under the member's name, which is the label for its errors. The lambda refers
// to this call's arguments, so it must not be kept beyond the call.
QString clVyk6::GetCnxionParametros(const QString& agPath) {
  return Contained(e_->errors, QStringLiteral("GetCnxionParametros"),
                   [&] { return vyk6::config::GetCnxionParametros(*e_, agPath); });
}

bool clVyk6::ReadParametes(const QString& agPath) {
  return Contained(e_->errors, QStringLiteral("ReadParametes"),
                   [&] { return vyk6::config::ReadParametes(*e_, agPath); });
}

// Giving agTerm here does more than the VkTerminal writer: the terminal is changed and its
// companies are read again, in one call.
void clVyk6::ReadCiasProvee(const QString& agPath, const QString& agTerm) {
  Contained(e_->errors, QStringLiteral("ReadCiasProvee"),
            [&] { vyk6::config::ReadCiasProvee(*e_, agPath, agTerm); });
}

// Works from the destination options as they are now, so they have to be read or set first. The
// usual order is ReadParametes, SetStringCnxion, then ConectDestino, which opens with the text
// built here.
void clVyk6::SetStringCnxion() {
  Contained(e_->errors, QStringLiteral("SetStringCnxion"),
            [&] { vyk6::connection::SetStringCnxion(*e_); });
}

QString clVyk6::PwdDecrypt() {
  return Contained(e_->errors, QStringLiteral("PwdDecrypt"),
                   [&] { return vyk6::connection::PwdDecrypt(*e_); });
}

// The seven File members differ just in the staging table they name. They call FileTable without
// Contained, unlike the Exp and Direct members, so FileTable has to deal with its failures itself:
// an exception leaving it would reach the host.
bool clVyk6::FileAgencias(const QString& agCri) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Account, agCri);
}
bool clVyk6::FileClientes(const QString& agCri) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Customer, agCri);
}
bool clVyk6::FileProveedores(const QString& agCri) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Supplier, agCri);
}
bool clVyk6::FileVehiculo(const QString& agCri) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Vehicle, agCri);
}
bool clVyk6::FileOrdenes(const QString& agCrit) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Delivery, agCrit);
}
bool clVyk6::FileEmpTransp(const QString& agCri) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Carrier, agCri);
}
bool clVyk6::FileConductores(const QString& agCri) {
  return vyk6::fileruns::FileTable(*e_, vyk6::EntityId::Driver, agCri);
}

// In the Exp members agOCnnx and agCetna belong together: with agCetna true the caller's
// connection must be given and already open, because the default pointer is null. With false the
// engine's own source connection serves.
bool clVyk6::ExpAgencias(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpAgencias"),
                   [&] { return vyk6::exp::ExpAgencias(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::ExpProveedores(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpProveedores"),
                   [&] { return vyk6::exp::ExpProveedores(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::ExpClientes(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpClientes"),
                   [&] { return vyk6::exp::ExpClientes(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::ExpVehiculos(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpVehiculos"),
                   [&] { return vyk6::exp::ExpVehiculos(*e_, agCri, agOCnnx, agCetna); });
}
// The order keys left behind are those of the last order. After a run over three orders,
// ExpParamOrd covers the third one's carrier, driver, vehicle, customer and account, so a host
// that needs them for each order exports the orders one at a time.
bool clVyk6::ExpOrdenes(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpOrdenes"),
                   [&] { return vyk6::exp::ExpOrdenes(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::ExpConductores(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpConductores"),
                   [&] { return vyk6::exp::ExpConductores(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::ExpEmpTransp(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("ExpEmpTransp"),
                   [&] { return vyk6::exp::ExpEmpTransp(*e_, agCri, agOCnnx, agCetna); });
}

// The namespace must be written out: inside the class the plain name means this member, which
// would call itself without end.
QString clVyk6::BarInvert(const QString& agPath) { return vyk6::BarInvert(agPath); }

void clVyk6::Conectarse(const QString& agCnxion) {
  Contained(e_->errors, QStringLiteral("Conectarse"),
            [&] { vyk6::connection::Conectarse(*e_, agCnxion); });
}

// The engine keeps ownership: the caller must not delete the pointer, nor use it after the engine
// has released or replaced the connection. Preparing the source again makes a new object.
vyk6::Connection* clVyk6::CnxOrigen() { return e_->CnnOrigen.get(); }

void clVyk6::ConectDestino(const QString& agCnxion) {
  Contained(e_->errors, QStringLiteral("ConectDestino"),
            [&] { vyk6::connection::ConectDestino(*e_, agCnxion); });
}

// Owned by the engine like the source connection. After Iniciar it may still be null, since the
// destination is prepared there just when agIniDtn is true.
vyk6::Connection* clVyk6::CnxDestino() { return e_->CnnDestino.get(); }

namespace {

// The steps of Iniciar.
void IniciarPasos(vyk6::Engine& e, const QString& agCnxS, const QString& agDirFil,
                  const QString& agDirApp, const QString& agDirLog, const QString& agFileNme,
                  const QString& agSimb, const QString& agPrv, const QString& agTnal,
                  const QString& agPai, const QString& agIso, const QString& agAcc,
                  const QString& agTipPrv, const QString& agTipEst, const QString& agFecVce,
                  const QString& agCnsDest, bool agIniDtn) {
  // The order matters: the settings are stored first because the connections made below take their
  // texts from them, and the folders are ended last.
  vyk6::Properties& p = e.p;
  // Both connection steps report under this label. The table after it pairs each text argument
  // with its setting. A blank argument leaves the setting alone, so a blank agAcc keeps the "A"
  // that Create put into VkAccion, while " 7 " for the terminal is stored with its spaces. The
  // pairs refer to the arguments and settings themselves, so no text is copied until it is stored.
  const QString label = QStringLiteral("Iniciar");
  // clang-format off
  const std::pair<const QString&, QString*> texts[] = {
      {agCnxS, &p.CnnOrigString}, {agDirFil, &p.VkDirArchivo}, {agDirApp, &p.VkDirApp},
      {agDirLog, &p.VkDirLog},     {agFileNme, &p.VkFilename},  {agSimb, &p.VkSimbolo},
      {agPrv, &p.VkProvedor},      {agTnal, &p.VkTerminal},     {agPai, &p.VkPais},
      {agIso, &p.VkIsoLeng},       {agAcc, &p.VkAccion},        {agTipPrv, &p.VkTipoProvee},
      {agTipEst, &p.VkTipoEstacion}};
  // clang-format on
  for (const auto& [value, setting] : texts)
    if (!IsBlank(value)) *setting = value;
  // A date text that cannot be read is passed over without an error, and VkFechaVence keeps its
  // value. Of a readable one just the day is used; a time of day in it is dropped.
  if (!IsBlank(agFecVce))
    if (const auto date = vyk6::regional::TextToDate(agFecVce))
      p.VkFechaVence = vyk6::regional::MakeDateTime(date->date());
  // Stored even when agIniDtn is false, so that a later ConectDestino finds it.
  if (!IsBlank(agCnsDest)) p.CnnDestString = agCnsDest;

  // A false result ends the start-up here: the settings stay stored, but the destination is not
  // prepared and the folders are not given their separator.
  if (!e.errors.Retry(label, [&] {
        // Already prepared, nothing is replaced: a second Iniciar with another agCnxS changes the
        // CnnOrigString setting, while the existing connection object is left as it was.
        if (p.CnnOrigIniciado) return;
        e.CnnOrigen = e.NewConnection();
        // Set before anything can open the connection, so that the business database is never
        // opened for writing.
        e.CnnOrigen->SetReadOnly(true);
        e.CnnOrigen->SetConnectionString(p.CnnOrigString);
        e.RsOrigen = std::make_unique<vyk6::RecordSet>();
        // Marked last. If a line above fails, the flag is still false, and another try builds the
        // connection anew instead of taking a half-prepared one as ready.
        p.CnnOrigIniciado = true;
      }))
    return;
  if (!e.errors.Retry(label, [&] {
        // Not asking for the destination counts as success, so the folders below are still
        // treated.
        if (!agIniDtn || p.CnnDestIniciado) return;
        e.CnnDestino = e.NewConnection();
        // No read-only mode here: the runs insert rows into the staging tables and mark them.
        e.CnnDestino->SetConnectionString(p.CnnDestString);
        e.RsDestino = std::make_unique<vyk6::RecordSet>();
        p.CnnDestIniciado = true;
      }))
    return;
  // Works on the settings, not on the arguments, so a folder set earlier through its property is
  // ended with the separator too, even when its argument was blank.
  p.VkDirArchivo = vyk6::BarInvert(p.VkDirArchivo);
  p.VkDirApp = vyk6::BarInvert(p.VkDirApp);
  p.VkDirLog = vyk6::BarInvert(p.VkDirLog);
}

}  // namespace

void clVyk6::Iniciar(const QString& agCnxS, const QString& agDirFil, const QString& agDirApp,
                     const QString& agDirLog, const QString& agFileNme, const QString& agSimb,
                     const QString& agPrv, const QString& agTnal, const QString& agPai,
                     const QString& agIso, const QString& agAcc, const QString& agTipPrv,
                     const QString& agTipEst, const QString& agFecVce, const QString& agCnsDest,
                     bool agIniDtn) {
  // The connection steps inside have their own Retry; this outer layer takes the failures of the
  // other steps. The fifteen texts are passed by position and share one type, so the compiler does
  // not notice two that are swapped: both lists must keep the same order.
  Contained(e_->errors, QStringLiteral("Iniciar"), [&] {
    IniciarPasos(*e_, agCnxS, agDirFil, agDirApp, agDirLog, agFileNme, agSimb, agPrv, agTnal, agPai,
                 agIso, agAcc, agTipPrv, agTipEst, agFecVce, agCnsDest, agIniDtn);
  });
}

// Engine::End runs this same step again, so it must do nothing when the source is not prepared or
// was already finished.
void clVyk6::FinConexions() {
  Contained(e_->errors, QStringLiteral("FinConexions"),
            [&] { vyk6::connection::FinConexions(*e_); });
}

void clVyk6::FinCnxDestino() {
  Contained(e_->errors, QStringLiteral("FinCnxDestino"),
            [&] { vyk6::connection::FinCnxDestino(*e_); });
}

// The Direct members take the connection pair as the Exp members do, but write straight to the
// flat file. As no row is marked, a second call with the same condition writes the same records
// again.
bool clVyk6::DirectOrdenes(const QString& agCrit, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectOrdenes"),
                   [&] { return vyk6::directruns::DirectOrdenes(*e_, agCrit, agOCnnx, agCetna); });
}
bool clVyk6::DirectClientes(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectClientes"),
                   [&] { return vyk6::directruns::DirectClientes(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::DirectAgencias(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectAgencias"),
                   [&] { return vyk6::directruns::DirectAgencias(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::DirectProvider(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectProvider"),
                   [&] { return vyk6::directruns::DirectProvider(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::DirectEmpTrans(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectEmpTrans"),
                   [&] { return vyk6::directruns::DirectEmpTrans(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::DirectConductor(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectConductor"),
                   [&] { return vyk6::directruns::DirectConductor(*e_, agCri, agOCnnx, agCetna); });
}
bool clVyk6::DirectVehiculo(const QString& agCri, vyk6::Connection* agOCnnx, bool agCetna) {
  return Contained(e_->errors, QStringLiteral("DirectVehiculo"),
                   [&] { return vyk6::directruns::DirectVehiculo(*e_, agCri, agOCnnx, agCetna); });
}

// After a failure FileIsOpen stays true, so the host can see it and call again. Engine::End also
// takes this step.
void clVyk6::CerrarArchivo() {
  Contained(e_->errors, QStringLiteral("CerrarArchivo"),
            [&] { vyk6::flatfile::CerrarArchivo(*e_); });
}

void clVyk6::ReConectarServidor(const QString& agCnxion) {
  Contained(e_->errors, QStringLiteral("ReConectarServidor"),
            [&] { vyk6::connection::ReConectarServidor(*e_, agCnxion); });
}

bool clVyk6::CompaniaOk(const QString& agCia) {
  return Contained(e_->errors, QStringLiteral("CompaniaOk"),
                   [&] { return vyk6::config::CompaniaOk(*e_, agCia); });
}

// Overwrites CiaIdProvee and CiaCerrarOrden, including values the host set through their
// properties.
void clVyk6::CompaniaProvee(const QString& agCia) {
  Contained(e_->errors, QStringLiteral("CompaniaProvee"),
            [&] { vyk6::config::CompaniaProvee(*e_, agCia); });
}

void clVyk6::GetPwdDbConfig(const QString& agPath) {
  Contained(e_->errors, QStringLiteral("GetPwdDbConfig"),
            [&] { vyk6::config::GetPwdDbConfig(*e_, agPath); });
}

// Settings properties: each writer stores what it is given.
QString clVyk6::VkSimbolo() const { return e_->p.VkSimbolo; }
// The writers neither trim nor check. An empty text really empties the setting, where Iniciar
// would have kept the old value.
void clVyk6::VkSimbolo(const QString& nSim) { e_->p.VkSimbolo = nSim; }
QDateTime clVyk6::VkFecha() const { return e_->p.VkFecha; }
void clVyk6::VkFecha(const QDateTime& nFec) { e_->p.VkFecha = nFec; }
QDateTime clVyk6::VkFechaVence() const { return e_->p.VkFechaVence; }
// Keeps the value whole, with its time of day, unlike Iniciar.
void clVyk6::VkFechaVence(const QDateTime& nFvc) { e_->p.VkFechaVence = nFvc; }
QString clVyk6::VkDirApp() const { return e_->p.VkDirApp; }
// No separator is added to a folder set here or through the two folder writers that follow; pass
// it through BarInvert first, or let Iniciar end it.
void clVyk6::VkDirApp(const QString& nApp) { e_->p.VkDirApp = nApp; }
QString clVyk6::VkDirLog() const { return e_->p.VkDirLog; }
void clVyk6::VkDirLog(const QString& nDlg) { e_->p.VkDirLog = nDlg; }
QString clVyk6::VkDirArchivo() const { return e_->p.VkDirArchivo; }
void clVyk6::VkDirArchivo(const QString& nDirf) { e_->p.VkDirArchivo = nDirf; }
QString clVyk6::VkFilename() const { return e_->p.VkFilename; }
void clVyk6::VkFilename(const QString& nFil) { e_->p.VkFilename = nFil; }
QString clVyk6::VkDbsName() const { return e_->p.VkDbsName; }
void clVyk6::VkDbsName(const QString& nDbn) { e_->p.VkDbsName = nDbn; }
QString clVyk6::VkTablename() const { return e_->p.VkTablename; }
void clVyk6::VkTablename(const QString& nTab) { e_->p.VkTablename = nTab; }
QString clVyk6::VkAccion() const { return e_->p.VkAccion; }
// The Exp and Direct runs take their action code from here, so it is set before the run.
void clVyk6::VkAccion(const QString& nAcc) { e_->p.VkAccion = nAcc; }
// This count and the place below describe the last run, so a host reads them before it starts
// another.
qint64 clVyk6::ReplacedCharacters() const { return e_->stats.replaced; }
QString clVyk6::FirstReplaced() const { return e_->stats.firstReplaced; }

QString clVyk6::VkNit() const { return e_->p.VkNit; }
void clVyk6::VkNit(const QString& nNit) { e_->p.VkNit = nNit; }
QString clVyk6::VkNombre() const { return e_->p.VkNombre; }
void clVyk6::VkNombre(const QString& nNom) { e_->p.VkNombre = nNom; }
QString clVyk6::VkProvedor() const { return e_->p.VkProvedor; }
void clVyk6::VkProvedor(const QString& nPrv) { e_->p.VkProvedor = nPrv; }
QString clVyk6::VkPais() const { return e_->p.VkPais; }
void clVyk6::VkPais(const QString& nPai) { e_->p.VkPais = nPai; }
QString clVyk6::VkIsoLeng() const { return e_->p.VkIsoLeng; }
void clVyk6::VkIsoLeng(const QString& nIso) { e_->p.VkIsoLeng = nIso; }
QString clVyk6::VkTipoProvee() const { return e_->p.VkTipoProvee; }
void clVyk6::VkTipoProvee(const QString& nTpv) { e_->p.VkTipoProvee = nTpv; }
QString clVyk6::VkTipoEstacion() const { return e_->p.VkTipoEstacion; }
void clVyk6::VkTipoEstacion(const QString& nTes) { e_->p.VkTipoEstacion = nTes; }
QString clVyk6::VkTerminal() const { return e_->p.VkTerminal; }
// Changes the number alone: the companies read for the previous terminal stay until ReadCiasProvee
// is called.
void clVyk6::VkTerminal(const QString& nTnl) { e_->p.VkTerminal = nTnl; }
QString clVyk6::VkTipoOrden() const { return e_->p.VkTipoOrden; }
void clVyk6::VkTipoOrden(const QString& nTod) { e_->p.VkTipoOrden = nTod; }
QString clVyk6::VkCompania() const { return e_->p.VkCompania; }
void clVyk6::VkCompania(const QString& nCnia) { e_->p.VkCompania = nCnia; }
QString clVyk6::CiaLtaProvee() const { return e_->p.CiaLtaProvee; }
void clVyk6::CiaLtaProvee(const QString& nCiaLta) { e_->p.CiaLtaProvee = nCiaLta; }
QString clVyk6::CiaCodigo() const { return e_->p.CiaCodigo; }
void clVyk6::CiaCodigo(const QString& nCnCod) { e_->p.CiaCodigo = nCnCod; }
QString clVyk6::CiaIdProvee() const { return e_->p.CiaIdProvee; }
void clVyk6::CiaIdProvee(const QString& nCnId) { e_->p.CiaIdProvee = nCnId; }
bool clVyk6::CiaCerrarOrden() const { return e_->p.CiaCerrarOrden; }
void clVyk6::CiaCerrarOrden(bool nCiaOrd) { e_->p.CiaCerrarOrden = nCiaOrd; }
// This flag and the next tell that the connection objects were prepared, not that they are open:
// Iniciar sets them and opens nothing. They have no writers because they follow the engine's own
// steps.
bool clVyk6::CnnOrigIniciado() const { return e_->p.CnnOrigIniciado; }
bool clVyk6::CnnDestIniciado() const { return e_->p.CnnDestIniciado; }
QString clVyk6::CnnOrigString() const { return e_->p.CnnOrigString; }
// An existing connection does not notice the new text; it takes effect when Conectarse opens the
// source again.
void clVyk6::CnnOrigString(const QString& nCnsOrig) { e_->p.CnnOrigString = nCnsOrig; }
QString clVyk6::CnnDestString() const { return e_->p.CnnDestString; }
// SetStringCnxion replaces a text set here, so a host with its own text sets it after that call.
void clVyk6::CnnDestString(const QString& nCnsDest) { e_->p.CnnDestString = nCnsDest; }
bool clVyk6::FileIsOpen() const { return e_->p.FileIsOpen; }
// Asks the connection itself, where CnnDestIniciado reads a stored flag.
bool clVyk6::CnnDestIsOpen() const { return vyk6::connection::CnnDestIsOpen(*e_); }
bool clVyk6::OptExiste() const { return e_->p.OptExiste; }
void clVyk6::OptExiste(bool nOpExst) { e_->p.OptExiste = nOpExst; }
QString clVyk6::OptServidor() const { return e_->p.OptServidor; }
void clVyk6::OptServidor(const QString& nOpSvr) { e_->p.OptServidor = nOpSvr; }
QString clVyk6::OptBasedeDatos() const { return e_->p.OptBasedeDatos; }
void clVyk6::OptBasedeDatos(const QString& nOpDbn) { e_->p.OptBasedeDatos = nOpDbn; }
QString clVyk6::OptAutenticacion() const { return e_->p.OptAutenticacion; }
void clVyk6::OptAutenticacion(const QString& nOpAtt) { e_->p.OptAutenticacion = nOpAtt; }
QString clVyk6::OptUsuario() const { return e_->p.OptUsuario; }
void clVyk6::OptUsuario(const QString& nOpUsu) { e_->p.OptUsuario = nOpUsu; }
QString clVyk6::OptPassword() const { return e_->p.OptPassword; }
// Expects the scrambled form, because PwdDecrypt unscrambles what is stored. A host that has the
// plain password passes it through clEncry first.
void clVyk6::OptPassword(const QString& nOpPwd) { e_->p.OptPassword = nOpPwd; }
bool clVyk6::OptAutomatico() const { return e_->p.OptAutomatico; }
void clVyk6::OptAutomatico(bool nOpAut) { e_->p.OptAutomatico = nOpAut; }
QString clVyk6::OptTiempo() const { return e_->p.OptTiempo; }
void clVyk6::OptTiempo(const QString& nOpTme) { e_->p.OptTiempo = nOpTme; }
bool clVyk6::OptDirecta() const { return e_->p.OptDirecta; }
void clVyk6::OptDirecta(bool nOpDir) { e_->p.OptDirecta = nOpDir; }
QString clVyk6::VkPassword() const { return e_->p.VkPassword; }
// GetPwdDbConfig writes the same setting, so the later of the two calls counts.
void clVyk6::VkPassword(const QString& nPWd) { e_->p.VkPassword = nPWd; }
void clVyk6::EditaRegistro(const QString& agTable, const QString& agCodigo,
                           const QString& agNitClie) {
  // Returns nothing: the answer is in RegExiste and is overwritten by the next call. The
  // destination must be connected beforehand. For Account the code is looked up together with
  // agNitClie, so the same code under two customers is two different keys.
  Contained(e_->errors, QStringLiteral("EditaRegistro"),
            [&] { vyk6::exp::EditaRegistro(*e_, agTable, agCodigo, agNitClie); });
}
// Reads the order keys below, so they must be those of the wanted order. The connection pair is
// handed on to the exports of what is missing.
bool clVyk6::ExpParamOrd(vyk6::Connection* agOcnn, bool agCexna) {
  return Contained(e_->errors, QStringLiteral("ExpParamOrd"),
                   [&] { return vyk6::exp::ExpParamOrd(*e_, agOcnn, agCexna); });
}
QString clVyk6::OrdConductor() const { return e_->p.OrdConductor; }
// ExpOrdenes fills this key and the four after it. The writers let a host name an order's keys
// itself and call ExpParamOrd without exporting the order.
void clVyk6::OrdConductor(const QString& nOrdCdt) { e_->p.OrdConductor = nOrdCdt; }
QString clVyk6::OrdCliente() const { return e_->p.OrdCliente; }
void clVyk6::OrdCliente(const QString& nOrdCli) { e_->p.OrdCliente = nOrdCli; }
QString clVyk6::OrdAgencia() const { return e_->p.OrdAgencia; }
void clVyk6::OrdAgencia(const QString& nOrdAge) { e_->p.OrdAgencia = nOrdAge; }
QString clVyk6::OrdVehiculo() const { return e_->p.OrdVehiculo; }
void clVyk6::OrdVehiculo(const QString& nOrVeh) { e_->p.OrdVehiculo = nOrVeh; }
QString clVyk6::OrdEmpresa() const { return e_->p.OrdEmpresa; }
void clVyk6::OrdEmpresa(const QString& nOrEmp) { e_->p.OrdEmpresa = nOrEmp; }
// Has no writer, as it is the answer of EditaRegistro; read it right after that call.
bool clVyk6::RegExiste() const { return e_->p.RegExiste; }
QString clVyk6::VkNitEmpresa() const { return e_->p.VkNitEmpresa; }
// A setting of its own, separate from VkNit: writing one leaves the other unchanged.
void clVyk6::VkNitEmpresa(const QString& nnEmp) { e_->p.VkNitEmpresa = nnEmp; }
QString clVyk6::VkSucEmpresa() const { return e_->p.VkSucEmpresa; }
void clVyk6::VkSucEmpresa(const QString& nSEmp) { e_->p.VkSucEmpresa = nSEmp; }
bool clVyk6::VkEnviarNitEmp() const { return e_->p.VkEnviarNitEmp; }
// Starts false, so the host or the options have to turn it on.
void clVyk6::VkEnviarNitEmp(bool nEnvNit) { e_->p.VkEnviarNitEmp = nEnvNit; }

}  // namespace Vyk6Lib
