// Records per second for each of the seven layouts, three ways side by side:
//   assemble      the line is built, the file is closed (nothing written);
//   write         built and handed to the system with write();
//   write+fsync   the same with the durable switch on (one flush per record).
// Usage: vyk6_bench [benchmark flags] [FOLDER]; the flat file goes to a
// temporary folder inside FOLDER (default: the current folder, so that the
// flush reaches a real disk rather than a memory file system).
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/clVyk6.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/Records.h"
#include "engine/object/EngineAccess.h"
#include "platform/Regional.h"
#include "platform/fake/ScriptedMsgBox.h"
#include "platform/posix/PosixFileSystem.h"
#include "platform/posix/PosixTextFile.h"

namespace {

using namespace vyk6;

QString g_folder = QDir::currentPath();

enum class Mode { kAssemble, kWrite, kDurable };

struct Entity {
  const char* type;
  bool (*builder)(Engine&);
};

// Typical values of a record: names and addresses of ordinary length, two
// order items, three compartments.
void Fill(Engine& e) {
  e.p.VkNit = "900123456";
  e.p.VkNombre = "Estación de Servicio La Peña";
  e.p.VkPais = "CO";
  e.p.VkIsoLeng = "es";
  e.w.RegTipo = "C";
  e.w.RegTipoCuenta = "R";
  e.w.RegCuenta = "7";
  e.w.RegDireccion = "Calle 10 # 5-20";
  e.w.RegCiudad = "Cali";
  e.w.RegTelefono = "6023334444";
  e.w.RegContacto = "Ana Gómez";
  e.w.RegFechaIni = "01/02/2020";
  e.w.RegFechaFin = "31/12/2078";
  e.w.RegTarjeta = "12345";
  e.w.RegLicencia = "LIC-998877";
  e.w.RegTransp = "0000456";
  e.w.RegUltCargue = regional::MakeDateTime({2024, 3, 14});
  e.w.RegVenceLic = "30/06/2026";
  e.w.RegPlaca = "ABC123";
  e.w.RegNumCompart = "3";
  e.w.VehCapacidades = {8000, 8000, 6000, 0, 0, 0};
  e.w.RegProveedor = "1";
  e.w.RegOrden = 123456;
  e.w.RegFechaOrden = regional::MakeDateTime({2024, 3, 14});
  e.w.RegHoraOrden = regional::MakeDateTime({1899, 12, 30}, {14, 5});
  e.w.RegConductor = "80123456";
  e.w.RegRemolque = "R-77";
  e.w.OrdNumComp = 1;
  e.w.OrdCompartimientos = {1, 2};
  e.w.OrdProductos[0] = QStringLiteral("123");
  e.w.OrdProductos[1] = QStringLiteral("ABC");
  e.w.OrdCantidades = {5000, 3000};
}

void BM_Record(benchmark::State& state, Entity entity, Mode mode) {
  ScriptedMsgBox box;
  PosixFileSystem files(mode == Mode::kDurable);
  Platform platform = DefaultPlatform();
  platform.box = &box;
  platform.files = &files;
  QTemporaryDir dir(g_folder + QStringLiteral("/vyk6-bench-XXXXXX"));
  if (!dir.isValid()) {
    state.SkipWithError("cannot create the temporary folder");
    return;
  }
  Vyk6Lib::clVyk6 object(platform);
  Engine& e = EngineAccess::Of(object);
  e.p.VkDirArchivo = dir.path() + QStringLiteral("/");
  e.p.VkFilename = QStringLiteral("Felsa40.mnt");
  Fill(e);
  flatfile::EncabezadoReg(e, QString::fromLatin1(entity.type), QStringLiteral("A"));
  if (mode != Mode::kAssemble && !flatfile::AbrirArchivo(e)) {
    state.SkipWithError("cannot open the flat file");
    return;
  }

  const bool expected = mode != Mode::kAssemble;
  std::int64_t sinceRotation = 0;
  for (auto _ : state) {
    if (entity.builder(e) != expected) {
      state.SkipWithError("the builder did not do what was expected");
      break;
    }
    // Keep the file small: start it again every 4096 records.
    if (expected && ++sinceRotation == 4096) {
      state.PauseTiming();
      object.CerrarArchivo();
      QFile::remove(dir.filePath(QStringLiteral("Felsa40.mnt")));
      flatfile::AbrirArchivo(e);
      sinceRotation = 0;
      state.ResumeTiming();
    }
  }
  if (box.count() > 0) state.SkipWithError("an error box was shown");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * (e.w.LineaReg.size() + 2));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) g_folder = QString::fromLocal8Bit(argv[1]);
  const Entity entities[] = {
      {"Carrier", flatfile::GrabaEmpTransp}, {"Driver", flatfile::GrabaConductor},
      {"Vehicle", flatfile::GrabaVehiculo},  {"Account", flatfile::GrabaAgencia},
      {"Customer", flatfile::GrabaCliente},  {"Supplier", flatfile::GrabaProveedor},
      {"Delivery", flatfile::GrabaOrden},
  };
  const std::pair<Mode, const char*> modes[] = {
      {Mode::kAssemble, "assemble"}, {Mode::kWrite, "write"}, {Mode::kDurable, "write+fsync"}};
  for (const Entity& entity : entities)
    for (const auto& [mode, name] : modes)
      benchmark::RegisterBenchmark((std::string(entity.type) + "/" + name).c_str(), BM_Record,
                                   entity, mode)
          ->UseRealTime();  // a flush waits for the disk, not the processor
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
