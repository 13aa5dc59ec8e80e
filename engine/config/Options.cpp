// The option table and the taking of stored values.
#include "engine/config/Options.h"

#include "engine/object/Engine.h"
#include "platform/Regional.h"

namespace vyk6 {

using regional::IsBlank;
using regional::Trim;

const QList<OptionInfo>& Options() {
  static const QList<OptionInfo> options = {
      {1, QStringLiteral("VkDirArchivo"), QString(), false},
      {2, QStringLiteral("VkFilename"), QStringLiteral("Felsa40.mnt"), false},
      {3, QStringLiteral("VkProvedor"), QStringLiteral("1"), false},
      {4, QStringLiteral("VkTerminal"), QStringLiteral("1"), false},
      {5, QStringLiteral("VkTipoOrden"), QStringLiteral("O"), false},
      {6, QStringLiteral("VkCompania"), QString(), false},
      {7, QStringLiteral("CarEntryType"), QStringLiteral("A"), false},
      {8, QStringLiteral("CarHostRouteCode"), QString(), false},
      {9, QStringLiteral("CarLiabilityAmount"), QStringLiteral("0"), false},
      {10, QStringLiteral("CarVehicleLiabAmount"), QStringLiteral("0"), false},
      {11, QStringLiteral("CarExcessLiabAmount"), QStringLiteral("0"), false},
      {12, QStringLiteral("CarWorkerCompExpense"), QStringLiteral("0"), false},
      {13, QStringLiteral("CarGeneralAmount"), QStringLiteral("0"), false},
      {14, QStringLiteral("CarLockoutDate"), QStringLiteral("0"), false},
      {15, QStringLiteral("CarVehicleLiabExpiration"), QStringLiteral("0"), false},
      {16, QStringLiteral("CarExcessLiabExpiration"), QStringLiteral("0"), false},
      {17, QStringLiteral("CarWorkerCompExpiration"), QStringLiteral("0"), false},
      {18, QStringLiteral("CarHostLockoutDate"), QStringLiteral("0"), false},
      {19, QStringLiteral("DelTrailer"), QStringLiteral("1"), false},
      {20, QStringLiteral("OptServidor"), QStringLiteral("(local)"), false},
      {21, QStringLiteral("OptBasedeDatos"), QStringLiteral("dbvyk6"), false},
      {22, QStringLiteral("OptAutenticacion"), QStringLiteral("SQL"), false},
      {23, QStringLiteral("OptUsuario"), QStringLiteral("corvan"), false},
      {24, QStringLiteral("OptPassword"), QString(), true},
      {25, QStringLiteral("OptModoTls"), QStringLiteral("prefer"), false},
      {26, QStringLiteral("OptHistDias"), QStringLiteral("90"), false},
      {27, QStringLiteral("OptHistMinimo"), QStringLiteral("1000"), false},
      {30, QStringLiteral("OptAutomatico"), QStringLiteral("0"), false},
      {31, QStringLiteral("OptTiempo"), QString(), false},
      {32, QStringLiteral("VkEnviarNitEmp"), QStringLiteral("0"), false},
      {33, QStringLiteral("VkNitEmpresa"), QString(), false},
      {40, QStringLiteral("CarTrailerRequired"), QStringLiteral("0"), false},
      {41, QStringLiteral("CarTruckRequired"), QStringLiteral("0"), false},
      {42, QStringLiteral("CarCarrierType"), QStringLiteral("T"), false},
      {43, QStringLiteral("CarPOReleaseRequired"), QStringLiteral("N"), false},
      {44, QStringLiteral("DrvLanguage"), QStringLiteral("S"), false},
      {45, QStringLiteral("DrvCardSequence"), QStringLiteral("0"), false},
      {46, QStringLiteral("DrvEnviaLicencia"), QStringLiteral("1"), false},
      {47, QStringLiteral("DrvTrailerRequired"), QStringLiteral("3"), false},
      {48, QStringLiteral("DelOrderStatus"), QStringLiteral("A"), false},
      {49, QStringLiteral("DelRelleno10"), QStringLiteral("YYMMDD"), false},
      {50, QStringLiteral("DelRelleno14"), QStringLiteral("YYMMDD"), false},
      {51, QStringLiteral("DelEnviaCompart"), QStringLiteral("1"), false},
      {52, QStringLiteral("DelEnviaConductor"), QStringLiteral("1"), false},
      {99, QStringLiteral("VkFechaVence"), QStringLiteral("31/12/2078"), false},
  };
  return options;
}

const OptionInfo* FindOption(int number) {
  for (const OptionInfo& o : Options())
    if (o.number == number) return &o;
  return nullptr;
}

qint64 NumericValue(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text.at(i) == u' ') ++i;
  qint64 value = 0;
  for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
    if (value > (std::numeric_limits<qint64>::max() - 9) / 10) break;
    value = value * 10 + (text.at(i).unicode() - u'0');
  }
  return value;
}

namespace config {

void ApplyOption(Engine& e, int number, const QString& v) {
  Properties& p = e.p;
  PrivateSettings& o = e.opt;
  // clang-format off
  switch (number) {
    case 1: p.VkDirArchivo = v; break;
    case 2: p.VkFilename = v; break;
    case 3: p.VkProvedor = v; break;
    case 4: p.VkTerminal = v; break;
    case 5: p.VkTipoOrden = v; break;
    case 6: p.VkCompania = v; break;
    case 7: o.CarEntryType = v; break;
    case 8: o.CarHostRouteCode = v; break;
    case 9: o.CarLiabilityAmount = v; break;
    case 10: o.CarVehicleLiabAmount = v; break;
    case 11: o.CarExcessLiabAmount = v; break;
    case 12: o.CarWorkerCompExpense = v; break;
    case 13: o.CarGeneralAmount = v; break;
    case 14: o.CarLockoutDate = v; break;
    case 15: o.CarVehicleLiabExpiration = v; break;
    case 16: o.CarExcessLiabExpiration = v; break;
    case 17: o.CarWorkerCompExpiration = v; break;
    case 18: o.CarHostLockoutDate = v; break;
    case 19: o.DelTrailer = v; break;
    case 20: p.OptServidor = v; break;
    case 21: p.OptBasedeDatos = v; break;
    case 22: p.OptAutenticacion = v; break;
    case 23: p.OptUsuario = v; break;
    case 24: p.OptPassword = v; break;
    case 25: p.OptModoTls = v; break;
    case 26: p.OptHistDias = v; break;
    case 27: p.OptHistMinimo = v; break;
    case 30: p.OptAutomatico = NumericValue(v) != 0; break;
    case 31: p.OptTiempo = v; break;
    case 32: p.VkEnviarNitEmp = NumericValue(v) != 0; break;
    case 33: p.VkNitEmpresa = v; break;
    case 40: o.CarTrailerRequired = v; break;
    case 41: o.CarTruckRequired = v; break;
    case 42: o.CarCarrierType = v; break;
    case 43: o.CarPOReleaseRequired = v; break;
    case 44: o.DrvLanguage = v; break;
    case 45: o.DrvCardSequence = v; break;
    case 46: o.DrvEnviaLicencia = v; break;
    case 47: o.DrvTrailerRequired = v; break;
    case 48: o.DelOrderStatus = v; break;
    case 49: o.DelRelleno10 = v; break;
    case 50: o.DelRelleno14 = v; break;
    case 51: o.DelEnviaCompart = v; break;
    case 52: o.DelEnviaConductor = NumericValue(v) > 0 ? 1 : 0; break;
    case 99:
      if (!IsBlank(v))
        if (const auto d = regional::TextToDate(v)) p.VkFechaVence = regional::MakeDateTime(d->date());
      break;
    default: break;
  }
  // clang-format on
}

void ApplyAfterReading(Engine& e) {
  Properties& p = e.p;
  PrivateSettings& o = e.opt;
  if (IsBlank(p.VkDirArchivo)) p.VkDirArchivo = p.VkDirApp;
  if (IsBlank(p.VkFilename)) p.VkFilename = QStringLiteral("Felsa40.mnt");
  if (IsBlank(p.VkTerminal)) p.VkTerminal = QStringLiteral("1");
  if (IsBlank(p.VkProvedor)) p.VkProvedor = QStringLiteral("1");
  if (IsBlank(p.VkTipoOrden)) p.VkTipoOrden = QStringLiteral("O");
  if (Trim(o.DelTrailer).size() > 1) o.DelTrailer = Trim(o.DelTrailer).left(1);
  if (IsBlank(o.CarCarrierType)) o.CarCarrierType = QStringLiteral("T");
  if (IsBlank(o.CarTrailerRequired)) o.CarTrailerRequired = QStringLiteral("0");
  if (IsBlank(o.CarTruckRequired)) o.CarTruckRequired = QStringLiteral("0");
}

void ResetOptions(Engine& e) {
  Properties& p = e.p;
  p.OptExiste = false;
  p.OptServidor = QStringLiteral("(local)");
  p.OptBasedeDatos = QStringLiteral("dbvyk6");
  p.OptAutenticacion = QStringLiteral("SQL");
  p.OptUsuario = QStringLiteral("corvan");
  p.OptPassword.clear();
  p.OptModoTls = QStringLiteral("prefer");
  p.OptHistDias = QStringLiteral("90");
  p.OptHistMinimo = QStringLiteral("1000");
  p.OptAutomatico = false;
  p.OptTiempo.clear();
  p.VkCompania.clear();
}

}  // namespace config
}  // namespace vyk6
