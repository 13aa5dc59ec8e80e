// The interface options of the configuration store: their numbers, the
// engine setting each one fills, the value a new store starts with, which
// are secret, and how the options dialog names and limits them. This table
// is the one place where an option's number, name and default are stated.
#pragma once

#include <QList>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

// Every option by its number in the configuration store (NumOpc).
enum class Option : int {
  VkDirArchivo = 1,  // folder of the flat file
  VkFilename = 2,    // the flat file's name
  VkProvedor = 3,    // the distributor's supplier id at the terminal
  VkTerminal = 4,    // the terminal id
  VkTipoOrden = 5,   // record type of the orders
  VkCompania = 6,    // companies enabled on the terminal, "code-supplier,..."
  CarEntryType = 7,
  CarHostRouteCode = 8,
  CarLiabilityAmount = 9,
  CarVehicleLiabAmount = 10,
  CarExcessLiabAmount = 11,
  CarWorkerCompExpense = 12,
  CarGeneralAmount = 13,
  CarLockoutDate = 14,
  CarVehicleLiabExpiration = 15,
  CarExcessLiabExpiration = 16,
  CarWorkerCompExpiration = 17,
  CarHostLockoutDate = 18,
  DelTrailer = 19,
  OptServidor = 20,       // the staging server
  OptBasedeDatos = 21,    // the staging database
  OptAutenticacion = 22,  // SQL, WINDOWS, SQLITE or POSTGRESQL
  OptUsuario = 23,
  OptPassword = 24,      // stored scrambled
  OptModoTls = 25,       // sslmode of a PostgreSQL destination
  OptHistDias = 26,      // days of history kept (0: no history)
  OptHistMinimo = 27,    // the fewest runs kept whatever their age
  OptRetenerFilas = 28,  // 1: the automatic cycle holds failing rows back (Cycle.h)
  OptAutomatico = 30,    // 1: the program sends on a timer
  OptTiempo = 31,        // the timer's interval, "minutes,seconds"
  VkEnviarNitEmp = 32,
  VkNitEmpresa = 33,
  CarTrailerRequired = 40,
  CarTruckRequired = 41,
  CarCarrierType = 42,
  CarPOReleaseRequired = 43,
  DrvLanguage = 44,
  DrvCardSequence = 45,
  DrvEnviaLicencia = 46,
  DrvTrailerRequired = 47,
  DelOrderStatus = 48,
  DelRelleno10 = 49,
  DelRelleno14 = 50,
  DelEnviaCompart = 51,
  DelEnviaConductor = 52,
  VkFechaVence = 99,  // expiration date of the records
};

constexpr int NumberOf(Option option) { return static_cast<int>(option); }

struct OptionInfo {
  int number;
  QString field;    // the engine setting it fills
  QString initial;  // value in a new store ("" = empty)
  bool secret;      // shown masked
  QString caption;  // its entry in the options dialog ("": none)
  int longest;      // the longest value the dialog's entry takes
  Option option() const { return static_cast<Option>(number); }
};

// Every option, in number order: 1-28, 30-33, 40-52, 99.
VYK6_EXPORT const QList<OptionInfo>& Options();
// The option with `number`, or null.
VYK6_EXPORT const OptionInfo* FindOption(int number);
// The table's row of an option (every Option has one).
VYK6_EXPORT const OptionInfo& InfoOf(Option option);
// The value a new store gives the option; also the value it falls back to.
inline const QString& InitialOf(Option option) { return InfoOf(option).initial; }

// The number formed by the digits at the start of the text, after leading
// blanks; 0 when it starts with anything else (so «-1» and «abc» give 0).
//   NumericValue(" 12abc") == 12
VYK6_EXPORT qint64 NumericValue(const QString& text);

}  // namespace vyk6
