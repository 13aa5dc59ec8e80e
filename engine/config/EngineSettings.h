// An engine's settings: the public properties of the engine object and the
// settings only the options table fills. What reads a row or writes a
// record takes these, never the whole engine.
#pragma once

#include <memory>

#include <QDateTime>
#include <QString>

#include "Vyk6Lib/Options.h"

namespace vyk6 {

namespace entities {
class OrderMovements;
}  // namespace entities

// The public settings properties (every writable one stores what it is given).
struct Properties {
  QString VkSimbolo;
  QDateTime VkFecha;
  QDateTime VkFechaVence;
  QString VkDirApp;
  QString VkDirLog;
  QString VkDirArchivo;
  QString VkFilename;
  QString VkDbsName;
  QString VkTablename;
  QString VkAccion;
  QString VkNit;
  QString VkNombre;
  QString VkProvedor;
  QString VkPais;
  QString VkIsoLeng;
  QString VkTipoProvee;
  QString VkTipoEstacion;
  QString VkTerminal;
  QString VkTipoOrden;
  QString VkCompania;
  QString CiaLtaProvee;
  QString CiaCodigo;
  QString CiaIdProvee;
  bool CiaCerrarOrden = false;
  bool CnnOrigIniciado = false;
  bool CnnDestIniciado = false;
  QString CnnOrigString;
  QString CnnDestString;
  bool FileIsOpen = false;
  bool OptExiste = false;
  QString OptServidor;
  QString OptBasedeDatos;
  QString OptAutenticacion;
  QString OptUsuario;
  QString OptPassword;
  QString OptModoTls;  // sslmode of a PostgreSQL destination: disable ... verify-full
  // The history of runs: the days kept (0: no history), and the fewest
  // runs kept whatever their age.
  QString OptHistDias = InitialOf(Option::OptHistDias);
  QString OptHistMinimo = InitialOf(Option::OptHistMinimo);
  bool OptAutomatico = false;
  QString OptTiempo;
  // The automatic cycle holds a failing row back instead of asking (option 28).
  bool OptRetenerFilas = false;
  bool OptDirecta = false;
  QString VkPassword;
  QString OrdConductor;
  QString OrdCliente;
  QString OrdAgencia;
  QString OrdVehiculo;
  QString OrdEmpresa;
  bool RegExiste = false;
  QString VkNitEmpresa;
  QString VkSucEmpresa;
  bool VkEnviarNitEmp = false;
};

// Settings only the options table fills (option numbers in the configuration
// store); all text except DelEnviaConductor (1 or 0).
struct PrivateSettings {
  QString CarEntryType;
  QString CarHostRouteCode;
  QString CarLiabilityAmount;
  QString CarVehicleLiabAmount;
  QString CarExcessLiabAmount;
  QString CarWorkerCompExpense;
  QString CarGeneralAmount;
  QString CarLockoutDate;
  QString CarVehicleLiabExpiration;
  QString CarExcessLiabExpiration;
  QString CarWorkerCompExpiration;
  QString CarHostLockoutDate;
  QString CarTrailerRequired;
  QString CarTruckRequired;
  QString CarCarrierType;
  QString CarPOReleaseRequired;
  QString DrvLanguage;
  QString DrvCardSequence;
  QString DrvEnviaLicencia;
  QString DrvTrailerRequired;
  QString DelOrderStatus;
  QString DelRelleno10;
  QString DelRelleno14;
  QString DelEnviaCompart;
  QString DelTrailer;
  qint16 DelEnviaConductor = 1;
};

struct EngineSettings {
  Properties p;
  PrivateSettings opt;
  // The movements of the orders a run reads (source::OpenSource sets them
  // when it opens the orders' statement, and drops them with it), for the
  // Delivery rows read from the business database; null otherwise.
  std::shared_ptr<entities::OrderMovements> orderMovements;
};

}  // namespace vyk6
