// The business-to-staging run skeleton.
#include "engine/exp/ExpRun.h"

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/ExportBatch.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/entities/Account.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Delivery.h"
#include "engine/entities/Driver.h"
#include "engine/entities/Supplier.h"
#include "engine/entities/Vehicle.h"
#include "engine/exp/ExpRuns.h"
#include "engine/object/Engine.h"
#include "engine/object/EngineAccess.h"
#include "engine/runs/SkippedRows.h"
#include "engine/source/SourceQueries.h"

namespace vyk6 {

void SetExportBatch(Vyk6Lib::clVyk6& engine, int rows) {
  EngineAccess::Of(engine).expBatchRows = rows > 0 ? rows : 0;
}

namespace exp {

namespace {

// The transactions of a run writing in batches (Engine::expBatchRows): one
// begins before the first row of each batch and commits after its last row,
// before any box and when the run ends.
class InsertTransactions {
 public:
  explicit InsertTransactions(Engine& e) : e_(e), rows_(e.expBatchRows) {
    if (rows_ > 0) previous_ = e_.errors.SetBeforeBox([this] { Commit(); });
  }
  ~InsertTransactions() {
    if (rows_ <= 0) return;
    e_.errors.SetBeforeBox(std::move(previous_));
    if (open_ && !Commit().ok() && e_.CnnDestino) e_.CnnDestino->RollbackTrans();
  }
  InsertTransactions(const InsertTransactions&) = delete;
  InsertTransactions& operator=(const InsertTransactions&) = delete;

  // Before a row: begins a transaction when none is open.
  Status Begin() {
    if (rows_ <= 0 || open_) return Status::Ok();
    const Status s = e_.CnnDestino->BeginWriteTrans();
    if (s.ok()) {
      open_ = true;
      written_ = 0;
    }
    return s;
  }
  // A row written.
  void Wrote() { ++written_; }
  // Commits when the batch is full.
  Status CommitWhenFull() { return written_ >= rows_ ? Commit() : Status::Ok(); }
  // Commits the open transaction, if any; it stays open when that fails.
  Status Commit() {
    if (!open_ || !e_.CnnDestino) return Status::Ok();
    const Status s = e_.CnnDestino->CommitTrans();
    if (s.ok()) open_ = false;
    return s;
  }

 private:
  Engine& e_;
  const int rows_;
  bool open_ = false;
  int written_ = 0;
  std::function<void()> previous_;
};

}  // namespace

QString InsertHead(EntityId entity, const EngineSettings& s) {
  StagingRow names;
  switch (entity) {
    case EntityId::Account:
      entities::StagingColumns(entities::AccountStagingValues{}, s, names);
      break;
    case EntityId::Customer:
      entities::StagingColumns(entities::CustomerStagingValues{}, s, names);
      break;
    case EntityId::Supplier:
      entities::StagingColumns(entities::SupplierStagingValues{}, s, names);
      break;
    case EntityId::Carrier:
      entities::StagingColumns(entities::CarrierStagingValues{}, s, names);
      break;
    case EntityId::Driver:
      entities::StagingColumns(entities::DriverStagingValues{}, s, names);
      break;
    case EntityId::Vehicle:
      entities::StagingColumns(entities::VehicleStagingValues{}, s, names);
      break;
    case EntityId::Delivery:
      entities::StagingColumns(entities::DeliveryStagingValues{}, s, names);
      break;
  }
  return names.InsertHead(EntityOf(entity).table);
}

bool BuildValues(Engine& e, const QString& label, StagingRow* values,
                 const std::function<void(StagingRow&)>& build) {
  const auto attempt = [&] {
    return e.stats.AtRow(RunStep([&] {
      values->Rewind();
      build(*values);
      values->End();
    }));
  };
  if (e.skippedRows != nullptr) return !SkipRow(e, attempt());
  return e.errors.Retry(label, attempt);
}

bool Run(Engine& e, const ExpRun& run, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  connection::VerificaConexiones(e, agCetna, true);
  const ErrorBox& errors = e.errors;
  const QString& label = run.entity.expLabel;
  if (run.start) run.start(e);
  Connection* source = nullptr;
  if (!source::OpenSource(e, label, run.entity.id, agCri, agOCnnx, agCetna, &source)) return false;
  RecordSet& rs = *e.RsOrigen;
  // The source is read as it is consumed: its size is known only when it
  // was read whole (0: not known).
  const qint64 total = std::max<qint64>(rs.RecordCount(), 0);
  if (rs.Eof()) {
    rs.Close();
    return true;
  }
  if (run.prepare && !run.prepare(e, *source)) return false;

  QString insert;  // the head with a ? mark per column, once the columns are known
  // One row built over the last: numbers bound as numbers on SQLite, as
  // written on the servers.
  StagingRow values(!e.CnnDestino || e.CnnDestino->provider() == Provider::SQLite);
  InsertTransactions batch(e);
  // Its boxes name the row in work, its name made when one needs it.
  struct Naming {
    RunStats& stats;
    ~Naming() { stats.rowNamer = nullptr; }
  } naming{e.stats};
  e.stats.row.clear();
  e.stats.rowNamer = [&] { return source::RowName(run.entity.id, rs); };
  rs.MoveFirst();
  for (qint64 n = 1; !rs.Eof(); ++n) {
    if (!e.platform.pump->Pump({label, n, total})) return false;
    const qsizetype skipped = e.skippedRows ? e.skippedRows->size() : 0;
    if (!run.row(e, rs, *source, &values)) {
      if (!e.skippedRows || e.skippedRows->size() == skipped) return false;
      rs.MoveNext();  // skipped, named with its reason
      continue;
    }
    bool written = false;  // a Retry after a failed commit writes the row no more
    if (!errors.Retry(label, [&]() -> Status {
          if (!e.CnnDestino)
            return LibraryError(err::kObjectNotSet, QStringLiteral("la conexión de destino"));
          const Provider provider = e.CnnDestino->provider();
          if (insert.isEmpty()) {
            QString marks(values.size() * 2 - 1, u',');
            for (qsizetype i = 0; i < marks.size(); i += 2) marks[i] = u'?';
            insert =
                dialect::Adapted(provider, run.head + QStringLiteral(" VALUES (") + marks + u')');
          }
          if (!written) {
            if (const Status began = batch.Begin(); !began.ok()) return began;
            // The constant columns bound once per run where the connection can.
            const Status s = e.CnnDestino->ExecuteBound(insert, values.cells(), values.shape());
            if (!s.ok()) return s;
            written = true;
            batch.Wrote();
          }
          return batch.CommitWhenFull();
        }))
      return false;
    rs.MoveNext();
  }
  e.stats.rowNamer = nullptr;
  if (!errors.Retry(label, [&] { return batch.Commit(); })) return false;
  // A source that failed while it was read ends the run there, the rows
  // before it inserted.
  return source::CloseSource(e, label);
}

}  // namespace exp
}  // namespace vyk6
