// The option table and the taking of stored values.
#include "engine/config/Options.h"

#include "Vyk6Lib/Regional.h"
#include "engine/object/Engine.h"

namespace vyk6 {

using regional::IsBlank;
using regional::Trim;

// Keeps one table describing the options and moves their stored texts into the engine's settings.
// A reading first puts the connection and history options back to their initial values, then takes
// the stored values one by one, and last replaces certain blank ones, so the order reset, apply,
// fill in matters. The same table supplies the rows and initial values when a new configuration
// store is filled. Settings are split between the engine's Properties and its PrivateSettings, and
// a few texts become booleans, a number or a date on the way.
constexpr int kColumnLength = 255;  // VykOptions.Valor

// The list is built on the first call and lives until the program ends. It is const, so its rows
// never move and pointers or references to them stay valid. The macro writes the number and the
// name from one identifier, so the two cannot disagree within a row.
const QList<OptionInfo>& Options() {
  // The number and the setting's name come from the enumeration.
#define ROW(name) NumberOf(Option::name), QStringLiteral(#name)
  // clang-format off
  static const QList<OptionInfo> options = {
      // number and setting, initial value, secret, the dialog's caption, longest value
      {ROW(VkDirArchivo), QString(), false, QStringLiteral("Ubicación de archivo plano"), kColumnLength},
      {ROW(VkFilename), QStringLiteral("Felsa40.mnt"), false, QStringLiteral("nombre de archivo plano"), 200},
      {ROW(VkProvedor), QStringLiteral("1"), false, QStringLiteral("Id de proveedor"), 10},
      {ROW(VkTerminal), QStringLiteral("1"), false, QStringLiteral("Id de terminal"), 10},
      {ROW(VkTipoOrden), QStringLiteral("O"), false, QStringLiteral("Tipo de orden"), 1},
      {ROW(VkCompania), QString(), false, QStringLiteral("Compañías"), kColumnLength},
      {ROW(CarEntryType), QStringLiteral("A"), false, QString(), kColumnLength},
      {ROW(CarHostRouteCode), QString(), false, QString(), kColumnLength},
      {ROW(CarLiabilityAmount), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarVehicleLiabAmount), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarExcessLiabAmount), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarWorkerCompExpense), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarGeneralAmount), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarLockoutDate), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarVehicleLiabExpiration), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarExcessLiabExpiration), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarWorkerCompExpiration), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarHostLockoutDate), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(DelTrailer), QStringLiteral("1"), false, QString(), kColumnLength},
      {ROW(OptServidor), QStringLiteral("(local)"), false, QStringLiteral("Nombre del Servidor"), 250},
      {ROW(OptBasedeDatos), QStringLiteral("dbvyk6"), false, QStringLiteral("Nombre de base de datos"), 50},
      {ROW(OptAutenticacion), QStringLiteral("SQL"), false, QStringLiteral("Autenticación"), 10},
      {ROW(OptUsuario), QStringLiteral("corvan"), false, QStringLiteral("Nombre de usuario"), 50},
      {ROW(OptPassword), QString(), true, QStringLiteral("Contraseña"), 50},
      {ROW(OptModoTls), QStringLiteral("prefer"), false, QStringLiteral("Modo TLS"), 11},
      {ROW(OptHistDias), QStringLiteral("90"), false, QStringLiteral("Días de historial"), 6},
      {ROW(OptHistMinimo), QStringLiteral("1000"), false, QStringLiteral("Envíos mínimos en el historial"), 9},
      {ROW(OptRetenerFilas), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(OptAutomatico), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(OptTiempo), QString(), false, QString(), kColumnLength},
      {ROW(VkEnviarNitEmp), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(VkNitEmpresa), QString(), false, QString(), kColumnLength},
      {ROW(CarTrailerRequired), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarTruckRequired), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(CarCarrierType), QStringLiteral("T"), false, QString(), kColumnLength},
      {ROW(CarPOReleaseRequired), QStringLiteral("N"), false, QString(), kColumnLength},
      {ROW(DrvLanguage), QStringLiteral("S"), false, QString(), kColumnLength},
      {ROW(DrvCardSequence), QStringLiteral("0"), false, QString(), kColumnLength},
      {ROW(DrvEnviaLicencia), QStringLiteral("1"), false, QString(), kColumnLength},
      {ROW(DrvTrailerRequired), QStringLiteral("3"), false, QString(), kColumnLength},
      {ROW(DelOrderStatus), QStringLiteral("A"), false, QString(), kColumnLength},
      {ROW(DelRelleno10), QStringLiteral("YYMMDD"), false, QString(), kColumnLength},
      {ROW(DelRelleno14), QStringLiteral("YYMMDD"), false, QString(), kColumnLength},
      {ROW(DelEnviaCompart), QStringLiteral("1"), false, QString(), kColumnLength},
      {ROW(DelEnviaConductor), QStringLiteral("1"), false, QString(), kColumnLength},
      {ROW(VkFechaVence), QStringLiteral("31/12/2078"), false, QString(), kColumnLength},
  };
  // clang-format on
#undef ROW
  return options;
}

// Searches the table row by row. The result points into the table itself, so the caller must not
// delete it; a number with no row gives null, which callers must check for.
const OptionInfo* FindOption(int number) {
  for (const OptionInfo& o : Options())
    if (o.number == number) return &o;
  return nullptr;
}

// For callers that already hold an enumerator. Each enumerator passed here needs a row in the
// table: the assertion checks this in debug builds only, and the line after it dereferences the
// pointer.
const OptionInfo& InfoOf(Option option) {
  const OptionInfo* info = FindOption(NumberOf(option));
  Q_ASSERT(info);
  return *info;
}

// Reads the whole number at the start of a text and ignores what follows it: "  12abc" gives 12.
// Empty text, letters or a leading sign give 0, so "-5" is 0 and the result is never negative.
qint64 NumericValue(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i) == u' ') ++i;
  qint64 value = 0;
  // isDigit() also accepts decimal digits of other scripts, for which subtracting '0' would give a
  // wrong value; the limit of 128 keeps only 0 to 9.
  for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
    // Stops before the next step could overflow. The limit is 922337203685477579, and that times
    // 10 plus 9 still fits in a qint64. With "12345678901234567890" the loop stops after 19 digits
    // and returns 1234567890123456789.
    if (value > (std::numeric_limits<qint64>::max() - 9) / 10) break;
    value = value * 10 + (text.at(i).unicode() - u'0');
  }
  return value;
}

namespace config {

// Most values are stored as they come, with no trimming and no check against the table's longest
// value. Blank ones are stored too, which is why ApplyAfterReading has to run afterwards. A new
// option needs a case here as well as a row in the table, or its stored value has no effect.
void ApplyOption(Engine& e, int number, const QString& v) {
  Properties& p = e.p;
  PrivateSettings& o = e.opt;
  // clang-format off
  switch (static_cast<Option>(number)) {
    case Option::VkDirArchivo: p.VkDirArchivo = v; break;
    case Option::VkFilename: p.VkFilename = v; break;
    case Option::VkProvedor: p.VkProvedor = v; break;
    case Option::VkTerminal: p.VkTerminal = v; break;
    case Option::VkTipoOrden: p.VkTipoOrden = v; break;
    case Option::VkCompania: p.VkCompania = v; break;
    case Option::CarEntryType: o.CarEntryType = v; break;
    case Option::CarHostRouteCode: o.CarHostRouteCode = v; break;
    case Option::CarLiabilityAmount: o.CarLiabilityAmount = v; break;
    case Option::CarVehicleLiabAmount: o.CarVehicleLiabAmount = v; break;
    case Option::CarExcessLiabAmount: o.CarExcessLiabAmount = v; break;
    case Option::CarWorkerCompExpense: o.CarWorkerCompExpense = v; break;
    case Option::CarGeneralAmount: o.CarGeneralAmount = v; break;
    case Option::CarLockoutDate: o.CarLockoutDate = v; break;
    case Option::CarVehicleLiabExpiration: o.CarVehicleLiabExpiration = v; break;
    case Option::CarExcessLiabExpiration: o.CarExcessLiabExpiration = v; break;
    case Option::CarWorkerCompExpiration: o.CarWorkerCompExpiration = v; break;
    case Option::CarHostLockoutDate: o.CarHostLockoutDate = v; break;
    case Option::DelTrailer: o.DelTrailer = v; break;
    case Option::OptServidor: p.OptServidor = v; break;
    case Option::OptBasedeDatos: p.OptBasedeDatos = v; break;
    case Option::OptAutenticacion: p.OptAutenticacion = v; break;
    case Option::OptUsuario: p.OptUsuario = v; break;
    // Kept in the form it was read; connection::PwdDecrypt decrypts it each time a connection
    // string needs it.
    case Option::OptPassword: p.OptPassword = v; break;
    case Option::OptModoTls: p.OptModoTls = v; break;
    case Option::OptHistDias: p.OptHistDias = v; break;
    case Option::OptHistMinimo: p.OptHistMinimo = v; break;
    // The switches held as booleans are on for any leading number other than zero: "1" and "2"
    // give true, while "0", an empty text or a word such as "S" give false.
    case Option::OptRetenerFilas: p.OptRetenerFilas = NumericValue(v) != 0; break;
    case Option::OptAutomatico: p.OptAutomatico = NumericValue(v) != 0; break;
    case Option::OptTiempo: p.OptTiempo = v; break;
    case Option::VkEnviarNitEmp: p.VkEnviarNitEmp = NumericValue(v) != 0; break;
    case Option::VkNitEmpresa: p.VkNitEmpresa = v; break;
    case Option::CarTrailerRequired: o.CarTrailerRequired = v; break;
    case Option::CarTruckRequired: o.CarTruckRequired = v; break;
    case Option::CarCarrierType: o.CarCarrierType = v; break;
    case Option::CarPOReleaseRequired: o.CarPOReleaseRequired = v; break;
    case Option::DrvLanguage: o.DrvLanguage = v; break;
    case Option::DrvCardSequence: o.DrvCardSequence = v; break;
    case Option::DrvEnviaLicencia: o.DrvEnviaLicencia = v; break;
    case Option::DrvTrailerRequired: o.DrvTrailerRequired = v; break;
    case Option::DelOrderStatus: o.DelOrderStatus = v; break;
    case Option::DelRelleno10: o.DelRelleno10 = v; break;
    case Option::DelRelleno14: o.DelRelleno14 = v; break;
    case Option::DelEnviaCompart: o.DelEnviaCompart = v; break;
    // Reduced to exactly 1 or 0, so a stored "3" becomes 1.
    case Option::DelEnviaConductor: o.DelEnviaConductor = NumericValue(v) > 0 ? 1 : 0; break;
    case Option::VkFechaVence:
      // A blank text, or one that TextToDate cannot read, leaves the date already held in place.
      // Only the date part of a readable value is taken.
      if (!IsBlank(v))
        if (const auto d = regional::TextToDate(v)) p.VkFechaVence = regional::MakeDateTime(d->date());
      break;
  }
  // clang-format on
}

// Works on what ApplyOption has just stored. VkDirApp must already be set, since it stands in for
// a missing folder.
void ApplyAfterReading(Engine& e) {
  Properties& p = e.p;
  PrivateSettings& o = e.opt;
  // The table's initial value for this option is empty, so the application folder is the fallback
  // here, not InitialOf.
  if (IsBlank(p.VkDirArchivo)) p.VkDirArchivo = p.VkDirApp;
  if (IsBlank(p.VkFilename)) p.VkFilename = InitialOf(Option::VkFilename);
  if (IsBlank(p.VkTerminal)) p.VkTerminal = InitialOf(Option::VkTerminal);
  if (IsBlank(p.VkProvedor)) p.VkProvedor = InitialOf(Option::VkProvedor);
  if (IsBlank(p.VkTipoOrden)) p.VkTipoOrden = InitialOf(Option::VkTipoOrden);
  // Only the first character counts, so "10" becomes "1". A value that trims to one character or
  // none is left as it was read, and a blank one gets no default.
  if (Trim(o.DelTrailer).size() > 1) o.DelTrailer = Trim(o.DelTrailer).left(1);
  if (IsBlank(o.CarCarrierType)) o.CarCarrierType = InitialOf(Option::CarCarrierType);
  if (IsBlank(o.CarTrailerRequired)) o.CarTrailerRequired = InitialOf(Option::CarTrailerRequired);
  if (IsBlank(o.CarTruckRequired)) o.CarTruckRequired = InitialOf(Option::CarTruckRequired);
}

// Clears what an earlier reading left in these options, so that one with no row in the store now
// being read ends at its initial value, not at the old one. Options outside the list keep what
// they hold.
void ResetOptions(Engine& e) {
  e.p.OptExiste = false;
  // Going through ApplyOption gives the initial texts the same conversion as stored ones: "0" for
  // OptRetenerFilas becomes false.
  for (const Option o :
       {Option::OptServidor, Option::OptBasedeDatos, Option::OptAutenticacion, Option::OptUsuario,
        Option::OptPassword, Option::OptModoTls, Option::OptHistDias, Option::OptHistMinimo,
        Option::OptRetenerFilas, Option::OptAutomatico, Option::OptTiempo, Option::VkCompania})
    ApplyOption(e, NumberOf(o), InitialOf(o));
}

}  // namespace config
}  // namespace vyk6
