// The engine: one object holds every setting of the interface, the source
// (business) and destination (staging) connections, the open flat file and
// the fields of the record a run is processing. Its members stand in the
// order of the engine's published interface; a property is a pair of
// overloads, the reader first (`e.VkTerminal()`), then the writer
// (`e.VkTerminal("7")`). Booleans are bool; dates are QDateTime values
// without time zone; a field value is a QVariant (Null is not the empty text).
//
// Errors: every run and configuration or connection member reports its own
// failures through the library error box (Retry runs the failed step again,
// Cancel ends the member, which then returns false or nothing) and never
// throws. The members documented as passing errors on throw vyk6::Failure.
//
// An object is used from one thread; a run lets the host's events through
// once per row, and a host must not start a second run on the same object
// from such an event.
#pragma once

#include <memory>

#include <QDateTime>
#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/LibObject.h"

namespace vyk6 {
class Connection;
class Engine;
struct EngineAccess;
struct Platform;
}  // namespace vyk6

namespace Vyk6Lib {

class VYK6_EXPORT clVyk6 : public LibObject {
 public:
  // The creation step, with the process's default platform.
  clVyk6();
  // The creation step, with a platform of the caller's (tests, hosts with
  // their own message box or data access).
  explicit clVyk6(const vyk6::Platform& platform);
  // The end step: closes the flat file and both connections.
  ~clVyk6() override;
  clVyk6(const clVyk6&) = delete;
  clVyk6& operator=(const clVyk6&) = delete;

  QString ProgId() const override;

  // 1. Configuration store and destination connection string.
  // The connection text of the configuration store in VkDirApp (agPath, when
  // not blank, first becomes VkDirApp), with the current VkPassword.
  QString GetCnxionParametros(const QString& agPath = QString());
  // Reads every option and the terminal's enabled companies from the
  // configuration store; true when both were read to the end.
  bool ReadParametes(const QString& agPath = QString());
  // Re-reads the companies of the terminal (agTerm, when not blank, first
  // becomes VkTerminal).
  void ReadCiasProvee(const QString& agPath = QString(), const QString& agTerm = QString());
  // Builds CnnDestString from the destination options; opens nothing.
  void SetStringCnxion();
  // The destination password (OptPassword) unscrambled.
  QString PwdDecrypt();

  // 2. Staging-to-file runs: the rows of one staging table that agCri selects
  // (a condition without WHERE, e.g. "StatusFlag=0"; blank for all rows) are
  // written to the flat file, one record each, and each row is marked
  // StatusFlag=1 as soon as its record is in the file. True when every
  // selected row was written and marked (also when none was selected).
  bool FileAgencias(const QString& agCri);     // Account
  bool FileClientes(const QString& agCri);     // Customer
  bool FileProveedores(const QString& agCri);  // Supplier
  bool FileVehiculo(const QString& agCri);     // Vehicle
  bool FileOrdenes(const QString& agCrit);     // Delivery
  bool FileEmpTransp(const QString& agCri);    // Carrier
  bool FileConductores(const QString& agCri);  // Driver

  // 3. Business-to-staging runs: the source rows that agCri selects (the
  // caller's SQL condition on the entity's statement, without WHERE, placed
  // into it as given; blank for every row) are inserted one by one into the
  // staging table, unprocessed (StatusFlag 0) with the action code of
  // VkAccion. With agCetna true the source statements run on the caller's
  // open connection agOCnnx, which the engine never opens, closes or
  // releases; with false on the engine's own source connection
  // (CnnOrigString), opened when needed. True at the end (also when nothing
  // was selected); false when an error box is cancelled.
  bool ExpAgencias(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                   bool agCetna = false);  // Account
  bool ExpProveedores(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);  // Supplier
  bool ExpClientes(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                   bool agCetna = false);  // Customer
  bool ExpVehiculos(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                    bool agCetna = false);  // Vehicle
  // Delivery; leaves the keys of the last order in OrdEmpresa ... OrdAgencia.
  bool ExpOrdenes(const QString& agCri, vyk6::Connection* agOCnnx = nullptr, bool agCetna = false);
  bool ExpConductores(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);  // Driver
  bool ExpEmpTransp(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                    bool agCetna = false);  // Carrier

  // 4. Value formatting, connections and start-up.
  // The folder path ending with the separator (see vyk6::BarInvert).
  QString BarInvert(const QString& agPath);
  // Opens (or re-opens) the source connection; "??" keeps CnnOrigString.
  // The source is opened read-only: the business database is never written
  // to (an SQLite file keeps its journal mode).
  void Conectarse(const QString& agCnxion = QStringLiteral("??"));
  // The source connection in its current state; null if never created.
  vyk6::Connection* CnxOrigen();
  // Opens (or re-opens) the destination connection; "??" keeps CnnDestString.
  void ConectDestino(const QString& agCnxion = QStringLiteral("??"));
  // The destination connection in its current state; null if never created.
  vyk6::Connection* CnxDestino();
  // The business client's start-up call: stores each non-blank argument in
  // its setting (untrimmed), prepares the source connection objects (and the
  // destination ones when agIniDtn), and ends the three folders with the
  // separator. Opens nothing.
  void Iniciar(const QString& agCnxS = QString(), const QString& agDirFil = QString(),
               const QString& agDirApp = QString(), const QString& agDirLog = QString(),
               const QString& agFileNme = QString(), const QString& agSimb = QString(),
               const QString& agPrv = QString(), const QString& agTnal = QString(),
               const QString& agPai = QString(), const QString& agIso = QString(),
               const QString& agAcc = QString(), const QString& agTipPrv = QString(),
               const QString& agTipEst = QString(), const QString& agFecVce = QString(),
               const QString& agCnsDest = QString(), bool agIniDtn = false);
  // Close the source / destination record set and connection, when prepared.
  void FinConexions();
  void FinCnxDestino();

  // 5. Source-to-file runs and closing the flat file. Each writes one record
  // per row of its entity's source statement (agCri: a condition on the
  // statement's columns, without WHERE; blank for all rows) with the action
  // code VkAccion; nothing is marked. The statement runs on the caller's open
  // connection agOCnnx when agCetna is true (never opened, closed or
  // released by the engine), else on the engine's own source connection.
  // True when every selected row was written (also when none was).
  bool DirectOrdenes(const QString& agCrit, vyk6::Connection* agOCnnx = nullptr,
                     bool agCetna = false);
  bool DirectClientes(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);
  bool DirectAgencias(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);
  bool DirectProvider(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);
  bool DirectEmpTrans(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);
  bool DirectConductor(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                       bool agCetna = false);
  bool DirectVehiculo(const QString& agCri, vyk6::Connection* agOCnnx = nullptr,
                      bool agCetna = false);
  // Closes the flat file when it is open (FileIsOpen becomes false); does
  // nothing otherwise. A failure shows the OK/Cancel box "Cierra archivo"
  // and leaves FileIsOpen true.
  void CerrarArchivo();

  // Characters the code page lacks that the last run wrote as '?', and
  // where the first of them went: "Vehicle IdVehiculo=AAA001, TruckNumber"
  // (0 and empty when there was none).
  qint64 ReplacedCharacters() const;
  QString FirstReplaced() const;

  // 6. Settings properties.
  QString VkSimbolo() const;
  void VkSimbolo(const QString& nSim);
  QDateTime VkFecha() const;
  void VkFecha(const QDateTime& nFec);
  QDateTime VkFechaVence() const;
  void VkFechaVence(const QDateTime& nFvc);
  QString VkDirApp() const;
  void VkDirApp(const QString& nApp);
  QString VkDirLog() const;
  void VkDirLog(const QString& nDlg);
  QString VkDirArchivo() const;
  void VkDirArchivo(const QString& nDirf);
  QString VkFilename() const;
  void VkFilename(const QString& nFil);
  QString VkDbsName() const;
  void VkDbsName(const QString& nDbn);
  QString VkTablename() const;
  void VkTablename(const QString& nTab);
  QString VkAccion() const;
  void VkAccion(const QString& nAcc);
  QString VkNit() const;
  void VkNit(const QString& nNit);
  QString VkNombre() const;
  void VkNombre(const QString& nNom);
  QString VkProvedor() const;
  void VkProvedor(const QString& nPrv);
  QString VkPais() const;
  void VkPais(const QString& nPai);
  QString VkIsoLeng() const;
  void VkIsoLeng(const QString& nIso);
  QString VkTipoProvee() const;
  void VkTipoProvee(const QString& nTpv);
  QString VkTipoEstacion() const;
  void VkTipoEstacion(const QString& nTes);
  QString VkTerminal() const;
  void VkTerminal(const QString& nTnl);
  QString VkTipoOrden() const;
  void VkTipoOrden(const QString& nTod);
  QString VkCompania() const;
  void VkCompania(const QString& nCnia);
  QString CiaLtaProvee() const;
  void CiaLtaProvee(const QString& nCiaLta);
  QString CiaCodigo() const;
  void CiaCodigo(const QString& nCnCod);
  QString CiaIdProvee() const;
  void CiaIdProvee(const QString& nCnId);
  bool CiaCerrarOrden() const;
  void CiaCerrarOrden(bool nCiaOrd);
  bool CnnOrigIniciado() const;
  bool CnnDestIniciado() const;
  QString CnnOrigString() const;
  void CnnOrigString(const QString& nCnsOrig);
  QString CnnDestString() const;
  void CnnDestString(const QString& nCnsDest);
  bool FileIsOpen() const;
  // True when the destination connection is prepared and open.
  bool CnnDestIsOpen() const;
  bool OptExiste() const;
  void OptExiste(bool nOpExst);
  QString OptServidor() const;
  void OptServidor(const QString& nOpSvr);
  QString OptBasedeDatos() const;
  void OptBasedeDatos(const QString& nOpDbn);
  QString OptAutenticacion() const;
  void OptAutenticacion(const QString& nOpAtt);
  QString OptUsuario() const;
  void OptUsuario(const QString& nOpUsu);
  QString OptPassword() const;
  void OptPassword(const QString& nOpPwd);
  bool OptAutomatico() const;
  void OptAutomatico(bool nOpAut);
  QString OptTiempo() const;
  void OptTiempo(const QString& nOpTme);
  bool OptDirecta() const;
  void OptDirecta(bool nOpDir);

  // 7. Companies, configuration password, staging existence, order cascade.
  // True when the company is enabled (see VkCompania).
  bool CompaniaOk(const QString& agCia);
  // Sets CiaIdProvee and CiaCerrarOrden for the company.
  void CompaniaProvee(const QString& agCia);
  // Reads the configuration store's password from APPINI.ini into VkPassword.
  void GetPwdDbConfig(const QString& agPath = QString());
  QString VkPassword() const;
  void VkPassword(const QString& nPWd);
  // Whether the staging table agTable (Account, Customer, Supplier, Carrier,
  // Driver or Vehicle, as vyk6::ParseEntity reads it) holds the key agCodigo (for Account: with the
  // customer agNitClie), in any state; the answer goes to RegExiste. Uses
  // the destination connection as it stands.
  void EditaRegistro(const QString& agTable, const QString& agCodigo,
                     const QString& agNitClie = QString());
  // Makes sure the current order's carrier, driver, vehicle, customer and
  // account (OrdEmpresa ... OrdAgencia) are in the staging tables, exporting
  // each one that is missing with the source connection chosen as for the
  // runs (agOcnn, agCexna). False when one of those runs returns false.
  bool ExpParamOrd(vyk6::Connection* agOcnn = nullptr, bool agCexna = false);

  // 8. Keys of the current order, existence flag, re-connection, own NIT.
  QString OrdConductor() const;
  void OrdConductor(const QString& nOrdCdt);
  QString OrdCliente() const;
  void OrdCliente(const QString& nOrdCli);
  QString OrdAgencia() const;
  void OrdAgencia(const QString& nOrdAge);
  QString OrdVehiculo() const;
  void OrdVehiculo(const QString& nOrVeh);
  QString OrdEmpresa() const;
  void OrdEmpresa(const QString& nOrEmp);
  bool RegExiste() const;
  // Opens (or re-opens) the destination connection, for the business client.
  void ReConectarServidor(const QString& agCnxion = QStringLiteral("??"));
  QString VkNitEmpresa() const;
  void VkNitEmpresa(const QString& nnEmp);
  QString VkSucEmpresa() const;
  void VkSucEmpresa(const QString& nSEmp);
  bool VkEnviarNitEmp() const;
  void VkEnviarNitEmp(bool nEnvNit);

 private:
  friend struct vyk6::EngineAccess;
  std::unique_ptr<vyk6::Engine> e_;
};

}  // namespace Vyk6Lib
