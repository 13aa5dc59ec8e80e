// Records per second for each of the seven layouts, four ways side by side:
//   memcpy        the bare C loop: the record's bytes filled field by field
//                 with memcpy from values already in their final form (the
//                 same layout, the same bytes);
//   assemble      the record built by its writer from a row's values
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
#include "Vyk6Lib/PosixFileSystem.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/entities/Account.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Delivery.h"
#include "engine/entities/Driver.h"
#include "engine/entities/Supplier.h"
#include "engine/entities/Vehicle.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/object/EngineAccess.h"
#include "platform/fake/ScriptedMsgBox.h"
#include "platform/posix/PosixTextFile.h"

namespace {

using namespace vyk6;

QString g_folder = QDir::currentPath();

enum class Mode { kMemcpy, kAssemble, kWrite, kDurable };

struct Kind {
  const char* type;
  EntityId entity;
};

// Typical values of each record: names and addresses of ordinary length,
// two order items, three compartments.
struct Rows {
  entities::CarrierValues carrier;
  entities::DriverValues driver;
  entities::VehicleValues vehicle;
  entities::AccountValues account;
  entities::CustomerValues customer;
  entities::SupplierValues supplier;
  entities::DeliveryValues delivery;
};

Rows Typical(const QString& header) {
  entities::PartyValues party;
  party.header = header;
  party.number = QStringLiteral("900123456");
  party.name = QStringLiteral("Estación de Servicio La Peña");
  party.type = QStringLiteral("C");
  party.address = QStringLiteral("Calle 10 # 5-20");
  party.city = QStringLiteral("Cali");
  party.phone = QStringLiteral("6023334444");
  party.contact = QStringLiteral("Ana Gómez");
  party.effective = QStringLiteral("01/02/2020");
  party.expiry = QStringLiteral("31/12/2078");
  Rows r;
  r.customer = {party};
  r.supplier = {party};
  r.account = {party, QStringLiteral("7")};
  r.account.type = QStringLiteral("R");

  r.carrier = {header,     QStringLiteral("9001234"), party.name, party.address, party.city,
               party.phone};
  r.driver.header = header;
  r.driver.number = party.number;
  r.driver.name = party.name;
  r.driver.carrier = QStringLiteral("0000456");
  r.driver.card = QStringLiteral("12345");
  r.driver.licence = QStringLiteral("LIC-998877");
  r.driver.licenceExpiry = QStringLiteral("30/06/2026");
  r.driver.lastLoad = regional::MakeDateTime({2024, 3, 14});

  r.vehicle.header = header;
  r.vehicle.carrier = QStringLiteral("0000456");
  r.vehicle.plate = QStringLiteral("ABC123");
  r.vehicle.compartments = QStringLiteral("3");
  r.vehicle.capacities = {8000, 8000, 6000, 0, 0, 0};

  entities::DeliveryValues& d = r.delivery;
  d.header = header;
  d.type = QStringLiteral("C");
  d.supplier = QStringLiteral("1");
  d.order = 123456;
  d.customer = party.number;
  d.account = QStringLiteral("7");
  d.date = regional::MakeDateTime({2024, 3, 14});
  d.time = regional::MakeDateTime({1899, 12, 30}, {14, 5});
  d.driver = QStringLiteral("80123456");
  d.carrier = QStringLiteral("0000456");
  d.truck = QStringLiteral("ABC123");
  d.trailer = QStringLiteral("R-77");
  d.items.last = 1;
  d.items.compartments = {1, 2};
  d.items.products[0] = QStringLiteral("123");
  d.items.products[1] = QStringLiteral("ABC");
  d.items.quantities = {5000, 3000};
  return r;
}

// Writes the typical row of `entity`.
flatfile::RecordWriter WriterOf(EntityId entity, const Rows& r, const EngineSettings& s) {
  using flatfile::Line;
  switch (entity) {
    case EntityId::Carrier: return [&](Line& l) { entities::WriteRecord(r.carrier, s, l); };
    case EntityId::Driver: return [&](Line& l) { entities::WriteRecord(r.driver, s, l); };
    case EntityId::Vehicle: return [&](Line& l) { entities::WriteRecord(r.vehicle, s, l); };
    case EntityId::Account: return [&](Line& l) { entities::WriteRecord(r.account, s, l); };
    case EntityId::Customer: return [&](Line& l) { entities::WriteRecord(r.customer, s, l); };
    case EntityId::Supplier: return [&](Line& l) { entities::WriteRecord(r.supplier, s, l); };
    case EntityId::Delivery: break;
  }
  return [&](Line& l) { entities::WriteRecord(r.delivery, s, l); };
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
  e.p.VkPais = QStringLiteral("CO");
  e.p.VkIsoLeng = QStringLiteral("es");
  flatfile::EncabezadoReg(e, QString::fromLatin1(entity.type), QStringLiteral("A"));
  const Rows rows = Typical(e.p.VkDbsName);
  const flatfile::Builder& builder = flatfile::BuilderOf(entity.entity);
  const flatfile::RecordWriter writer = WriterOf(entity.entity, rows, e.settings);
  if (mode != Mode::kAssemble && !flatfile::AbrirArchivo(e)) {
    state.SkipWithError("cannot open the flat file");
    return;
  }

  if (mode == Mode::kMemcpy) {
    // The same record's bytes as the values, each field copied in place.
    flatfile::BuildAndWrite(e, builder, writer);
    const QByteArray values = e.record;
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
    if (flatfile::BuildAndWrite(e, builder, writer) != expected) {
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
  state.SetBytesProcessed(state.iterations() * (e.record.size() + 2));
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
      {"Carrier", EntityId::Carrier},   {"Driver", EntityId::Driver},
      {"Vehicle", EntityId::Vehicle},   {"Account", EntityId::Account},
      {"Customer", EntityId::Customer}, {"Supplier", EntityId::Supplier},
      {"Delivery", EntityId::Delivery},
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
