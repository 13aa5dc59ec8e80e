// Records per second for each of the seven layouts, four ways side by side:
//   memcpy        the bare C loop: the record's bytes filled field by field
//                 with memcpy from values already in their final form (the
//                 same layout, the same bytes);
//   assemble      the record built by its builder from the engine's fields
//                 (formatting and Windows-1252 encoding included), the file
//                 closed (nothing written);
//   write         built and handed to the system with write();
//   write+fsync   the same with the durable switch on (one flush per record).
// Usage: vyk6_bench [benchmark flags] [FOLDER]; the flat file goes to a
// temporary folder inside FOLDER (default: the current folder, so that the
// flush reaches a real disk rather than a memory file system). At the end,
// the ratio assemble/memcpy of each layout, the best of each's repetitions:
//   vyk6_bench --benchmark_filter='memcpy|assemble' --benchmark_repetitions=9
//              --benchmark_enable_random_interleaving=true
// (interleaved, the two meet the same moments of a busy machine).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Layouts.h"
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

enum class Mode { kMemcpy, kAssemble, kWrite, kDurable };

struct Kind {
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

void BM_Record(benchmark::State& state, Kind entity, Mode mode) {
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

  if (mode == Mode::kMemcpy) {
    // The same record's bytes as the values, each field copied in place.
    entity.builder(e);
    const QByteArray values = e.w.LineaReg;
    const flatfile::Layout& layout = ParseEntity(QString::fromLatin1(entity.type))->layout();
    if (values.size() != layout.length) {
      state.SkipWithError("the record has not the layout's length");
      return;
    }
    std::vector<char> line(static_cast<size_t>(layout.length) + 2);
    for (auto _ : state) {
      for (const flatfile::LayoutField& f : layout.fields)
        std::memcpy(line.data() + f.first - 1, values.constData() + f.first - 1,
                    static_cast<size_t>(f.width()));
      line[static_cast<size_t>(layout.length)] = '\r';
      line[static_cast<size_t>(layout.length) + 1] = '\n';
      benchmark::DoNotOptimize(line.data());
      benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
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

// The console report, and the ratio assemble/memcpy of each layout.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // The best of the repetitions (--benchmark_repetitions), as the
    // machine's other work only ever slows a run down.
    for (const Run& r : runs) {
      const auto it = r.counters.find("items_per_second");
      if (r.run_type != Run::RT_Iteration || it == r.counters.end()) continue;
      double& best = rates_[r.benchmark_name()];
      best = std::max(best, it->second.value);
    }
  }
  void PrintRatios() const {
    std::printf("\n%-10s %14s %14s %8s\n", "layout", "memcpy rec/s", "assemble rec/s", "ratio");
    for (const auto& [name, rate] : rates_) {
      const auto slash = name.find("/memcpy");
      if (slash == std::string::npos) continue;
      const std::string layout = name.substr(0, slash);
      const auto built = rates_.find(layout + "/assemble/real_time");
      if (built == rates_.end()) continue;
      std::printf("%-10s %14.0f %14.0f %8.2f\n", layout.c_str(), rate, built->second,
                  built->second / rate);
    }
  }

 private:
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (argc > 1) g_folder = QString::fromLocal8Bit(argv[1]);
  const Kind entities[] = {
      {"Carrier", flatfile::GrabaEmpTransp}, {"Driver", flatfile::GrabaConductor},
      {"Vehicle", flatfile::GrabaVehiculo},  {"Account", flatfile::GrabaAgencia},
      {"Customer", flatfile::GrabaCliente},  {"Supplier", flatfile::GrabaProveedor},
      {"Delivery", flatfile::GrabaOrden},
  };
  const std::pair<Mode, const char*> modes[] = {{Mode::kMemcpy, "memcpy"},
                                                {Mode::kAssemble, "assemble"},
                                                {Mode::kWrite, "write"},
                                                {Mode::kDurable, "write+fsync"}};
  for (const Kind& entity : entities)
    for (const auto& [mode, name] : modes)
      benchmark::RegisterBenchmark((std::string(entity.type) + "/" + name).c_str(), BM_Record,
                                   entity, mode)
          ->UseRealTime();  // a flush waits for the disk, not the processor
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
