// The seven staging-to-file runs: one general run over a table of texts,
// and the field filling of each entity.
#include "engine/runs/FileRuns.h"

#include <algorithm>
#include <cmath>

#include <QElapsedTimer>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/EventPump.h"
#include "Vyk6Lib/Regional.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/entities/Account.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Delivery.h"
#include "engine/entities/Driver.h"
#include "engine/entities/Row.h"
#include "engine/entities/Supplier.h"
#include "engine/entities/Vehicle.h"
#include "engine/error/ErrorBox.h"
#include "engine/flatfile/FlatFile.h"
#include "engine/flatfile/RecordSupport.h"
#include "engine/flatfile/Records.h"
#include "engine/flatfile/RowValues.h"
#include "engine/object/Engine.h"
#include "engine/runs/Batch.h"
#include "engine/runs/HeldRows.h"
#include "engine/runs/Pages.h"
#include "engine/runs/RunStats.h"
#include "platform/Failure.h"

namespace vyk6::fileruns {

using regional::IsBlank;
using regional::Trim;
using rows::Text;
using rows::TextOrEmpty;

namespace {

struct FileRun {
  const Entity& entity;   // its table, key column, record type and error box label
  const QString& select;  // its staging statements (entities::StagingStatements)
  const QString& orderBy;
  const QString& update;   // followed by the row's key value
  QString member;          // the engine object's member, which labels what no step foresaw
  void (*start)(Engine&);  // once, when rows were selected; may be null
};

// Reads a staging row into `row`, under the header EncabezadoReg put in
// VkDbsName; the engine object publishes what the row says.
void ReadRow(Engine& e, entities::Row& row, const RecordSet& rs) {
  row.FromStaging(RecordSetCursor(rs), e.settings);
  row.SetHeader(e.p.VkDbsName);
  row.Publish(e.p);
}

// Once per run of the orders; both settings keep these values afterwards.
void StartOrders(Engine& e) {
  if (IsBlank(e.p.VkTipoOrden)) e.p.VkTipoOrden = QStringLiteral("O");
  if (IsBlank(e.p.CiaIdProvee)) e.p.CiaIdProvee = e.p.VkProvedor;
}

// ---------------------------------------------------------------- the runs

const FileRun& Carrier() {
  static const entities::StagingStatements& sql = entities::CarrierStaging();
  static const FileRun run{EntityOf(EntityId::Carrier),     sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileEmpTransp"), nullptr};
  return run;
}

const FileRun& Driver() {
  static const entities::StagingStatements& sql = entities::DriverStaging();
  static const FileRun run{EntityOf(EntityId::Driver),        sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileConductores"), nullptr};
  return run;
}

const FileRun& Vehicle() {
  static const entities::StagingStatements& sql = entities::VehicleStaging();
  static const FileRun run{EntityOf(EntityId::Vehicle),    sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileVehiculo"), nullptr};
  return run;
}

const FileRun& Account() {
  static const entities::StagingStatements& sql = entities::AccountStaging();
  static const FileRun run{EntityOf(EntityId::Account),    sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileAgencias"), nullptr};
  return run;
}

const FileRun& Customer() {
  static const entities::StagingStatements& sql = entities::CustomerStaging();
  static const FileRun run{EntityOf(EntityId::Customer),   sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileClientes"), nullptr};
  return run;
}

const FileRun& Supplier() {
  static const entities::StagingStatements& sql = entities::SupplierStaging();
  static const FileRun run{EntityOf(EntityId::Supplier),      sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileProveedores"), nullptr};
  return run;
}

const FileRun& Delivery() {
  static const entities::StagingStatements& sql = entities::DeliveryStaging();
  static const FileRun run{EntityOf(EntityId::Delivery),  sql.select, sql.orderBy, sql.update,
                           QStringLiteral("FileOrdenes"), StartOrders};
  return run;
}

const FileRun& RunOf(EntityId entity) {
  switch (entity) {
    case EntityId::Account: return Account();
    case EntityId::Carrier: return Carrier();
    case EntityId::Customer: return Customer();
    case EntityId::Delivery: return Delivery();
    case EntityId::Driver: return Driver();
    case EntityId::Supplier: return Supplier();
    case EntityId::Vehicle: return Vehicle();
  }
  return Account();  // not reached: every id is listed above
}

QString SelectFor(const FileRun& run, const QString& agCri) {
  QString sql = run.select;
  if (!IsBlank(agCri)) sql += QStringLiteral(" WHERE ") + agCri;
  return sql + run.orderBy;
}

// The run's mark without its key value: the UPDATE text up to its key
// column, for a list of keys.
QString MarkHead(const FileRun& run) {
  QString head = run.update;
  if (head.endsWith(u'=')) head.chop(1);
  return head;
}

// A staging key as the whole number every staging table keys its rows by;
// throws Failure for a value that is none.
qint64 KeyNumber(const FileRun& run, const QVariant& key) {
  bool whole = false;
  const qint64 n = key.toLongLong(&whole);
  if (!whole || key.isNull())
    throw LibraryFailure(err::kTypeMismatch,
                         QStringLiteral("la clave %1 «%2» no es un número entero")
                             .arg(run.entity.keyColumn, flatfile::Shown(rows::ToText(key))));
  return n;
}

// A pass that marks its rows runs in batches (RunInBatches).
bool InBatches(const Mode& mode) { return mode.pass && mode.markRows; }

// The keys of the rows the condition agCri selects, in the run's order.
QString KeysFor(const FileRun& run, const QString& agCri) {
  QString sql = QStringLiteral("SELECT ") + run.entity.keyColumn + QStringLiteral(" FROM ") +
                run.entity.table;
  if (!IsBlank(agCri)) sql += QStringLiteral(" WHERE ") + agCri;
  return sql + run.orderBy;
}

// The keys of a selection, read straight from the database as 64-bit
// integers; a key that is no whole number fails the reading.
class KeyReader final : public RowReader {
 public:
  KeyReader(const FileRun& run, QList<qint64>* keys) : run_(run), keys_(keys) {}
  void Row(const RowCursor& row) override {
    if (!failed_.ok()) return;
    qint64 key = 0;
    if (row.Integer(0, &key)) {
      keys_->append(key);
      return;
    }
    failed_ = RunStep([&] { keys_->append(KeyNumber(run_, row.Value(0))); });
  }
  const Status& failed() const { return failed_; }

 private:
  const FileRun& run_;
  QList<qint64>* keys_;
  Status failed_;
};

// Steps 1 to 6 of every run: the file, the connection, the selection. True
// with the record set open and holding rows (in batches: with *keys, the
// keys of the selection in its order); `done` set when the run is over (no
// row: true; a failure: false).
bool Select(Engine& e, const FileRun& run, const QString& agCri, const Mode& mode, bool* done,
            QList<qint64>* keys) {
  *done = true;
  const QString& label = run.entity.fileLabel;
  if (!e.p.FileIsOpen && !flatfile::AbrirArchivo(e)) return false;
  const ErrorBox& errors = e.errors;
  if (!errors.Retry(label, [&] {
        if (!(e.p.CnnDestIniciado && e.CnnDestino && e.CnnDestino->IsOpen()))
          connection::ConectDestino(e);
      }))
    return false;
  if (!errors.Retry(label, [&] {
        if (!e.RsDestino) e.RsDestino = std::make_unique<RecordSet>();
        if (e.RsDestino->State() == ObjectState::Open) e.RsDestino->Close();
      }))
    return false;
  const bool inBatches = InBatches(mode);
  const QString sql = inBatches ? KeysFor(run, agCri) : SelectFor(run, agCri);
  if (!errors.Retry(label, [&]() -> Status {
        if (!e.CnnDestino)
          return LibraryError(err::kObjectNotSet, QStringLiteral("conexión de destino"));
        if (Status s = connection::ReopenIfLost(e, mode.pass != nullptr); !s.ok()) return s;
        const QString adapted = dialect::Adapted(e.CnnDestino->provider(), sql);
        if (!inBatches) return e.CnnDestino->OpenRecordSet(adapted, *e.RsDestino);
        keys->clear();
        KeyReader reader(run, keys);
        const Status s = e.CnnDestino->ReadRows(adapted, {}, reader);
        return s.ok() ? reader.failed() : s;
      }))
    return false;
  RunStats& stats = e.stats;
  stats = RunStats{};
  stats.label = run.entity.fileLabel;
  if (inBatches) {
    stats.selected = keys->size();
    *done = keys->isEmpty();
    return true;
  }
  stats.selected = e.RsDestino->RecordCount();
  if (e.RsDestino->RecordCount() < 1) {
    e.RsDestino->Close();
    return true;
  }
  e.RsDestino->MoveFirst();
  *done = false;
  return true;
}

QString Shown(const QVariant& v) {
  return v.isNull() ? QStringLiteral("Null") : flatfile::Shown(rows::ToText(v));
}

// A staging row's business key, "CustomerNumber=100 AccountNumber=2": the
// columns that name what the terminal knows it by (a control character in a
// value shown escaped); "" when the row lacks them.
QString BusinessKey(const FileRun& run, const RecordSet& rs) {
  QString key;
  for (const QString& column : BusinessColumns(run.entity.id)) {
    if (rs.IndexOf(column) < 0) continue;
    if (!key.isEmpty()) key += u' ';
    key += column + u'=' + Shown(rs.Value(column));
  }
  return key;
}

// How a box names a staging row: its table, its key and its business key,
// "Carrier CarrierId=17 CarrierNumber=100".
QString RowName(const FileRun& run, const QVariant& key, const RecordSet& rs) {
  QString name = run.entity.table + u' ' + run.entity.keyColumn + u'=' + Shown(key);
  const QString business = BusinessKey(run, rs);
  if (!business.isEmpty()) name += u' ' + business;
  return name;
}

// A trial pass's row: its record built and shown, or, when it cannot be
// built, the row listed with the reason (as its box would name it) and the
// run going on, so that one trial lists every row a pass would refuse.
bool TryRow(Engine& e, const FileRun& run, entities::Row& row, RecordSet& rs) {
  const flatfile::Builder& builder = flatfile::BuilderOf(run.entity.id);
  e.stats.row = RowName(run, rs.Value(run.entity.keyColumn), rs);
  Status s = e.stats.AtRow(RunStep([&] {
    flatfile::EncabezadoReg(e, run.entity.recordType, Text(rs, QStringLiteral("ActionType")));
    ReadRow(e, row, rs);
    flatfile::Assemble(e, builder, entities::WriterOf(row, e.settings));
  }));
  if (s.ok()) s = RunStep([&] { flatfile::WriteRecord(e); });
  if (s.ok())
    ++e.stats.written;
  else
    e.stats.refused << s.error().description;
  e.stats.failure.clear();
  e.stats.row.clear();
  rs.MoveNext();
  return true;
}

// Step 7 for one row: header, fields, record, mark. False ends the run.
bool ProcessRow(Engine& e, const FileRun& run, const Mode& mode, entities::Row& row,
                RecordSet& rs) {
  const ErrorBox& errors = e.errors;
  const QString& label = run.entity.fileLabel;
  if (!e.platform.pump->Pump({label, e.stats.written + 1, e.stats.selected})) {
    e.stats.stopped = true;
    return false;
  }
  if (!mode.markRows) return TryRow(e, run, row, rs);
  e.stats.row = RowName(run, rs.Value(run.entity.keyColumn), rs);
  if (!errors.Retry(label, [&] {
        flatfile::EncabezadoReg(e, run.entity.recordType, Text(rs, QStringLiteral("ActionType")));
      }))
    return false;
  if (!errors.Retry(label, [&] {
        e.stats.failure.clear();
        return e.stats.AtRow(RunStep([&] { ReadRow(e, row, rs); }));
      }))
    return false;
  if (!flatfile::BuildAndWrite(e, flatfile::BuilderOf(run.entity.id),
                               entities::WriterOf(row, e.settings))) {
    rs.Close();
    return false;
  }
  e.stats.row.clear();
  ++e.stats.written;
  if (!errors.Retry(label, [&] {
        if (Status s = connection::ReopenIfLost(e, mode.pass != nullptr); !s.ok()) return s;
        return e.CnnDestino->Execute(run.update +
                                     rows::ToText(rows::Field(rs, run.entity.keyColumn)));
      }))
    return false;
  ++e.stats.marked;
  rs.MoveNext();
  return true;
}

// Step 7 in a pass, a batch of rows at a time: the records of the next rows
// are built; then they are written and their rows marked in one
// transaction (Batch). A row that fails while its record is built ends the
// batch there: the rows before it are committed first, then its box is
// shown, with the staging lock released. Retry builds that row again;
// Cancel ends the run. A batch that cannot be committed shows the run's box
// the same way: Retry commits it again, Cancel ends the run with its rows
// unmarked and their records cut from the file.
constexpr qsizetype kBatchRows = 1000;
constexpr qint64 kBatchMs = 250;  // building time of a batch at most
constexpr qint64 kPumpMs = 100;   // the host's events are let through this often

// A box's name for a row read into a page: its table, its key and its
// business key, "Carrier CarrierId=17 CarrierNumber=100".
QString RowName(const FileRun& run, qint64 key, const QString& business) {
  QString name = run.entity.table + u' ' + run.entity.keyColumn + u'=' + QString::number(key);
  if (!business.isEmpty()) name += u' ' + business;
  return name;
}

// One run in batches: Fill builds the next batch, Commit writes and marks
// it, and Run repeats the two until the selection is done, answering the
// boxes between them.
class BatchRun {
 public:
  BatchRun(Engine& e, const FileRun& run, const Mode& mode, QList<qint64> keys)
      : e_(e),
        run_(run),
        builder_(flatfile::BuilderOf(run.entity.id)),
        pages_(e, run.entity, run.select, mode.pass != nullptr, mode.holdFailingRows,
               std::move(keys)),
        batch_(e, mode.pass, run.entity.table, MarkHead(run)),
        hold_(mode.holdFailingRows) {}

  bool Run() {
    const ErrorBox& errors = e_.errors;
    const QString& label = run_.entity.fileLabel;
    // The rows held back by earlier passes: tried again, and every later
    // row of their business keys waits behind them.
    PassState* pass = batch_.pass();
    if (pass && pass->heldList && !errors.Retry(label, [&]() -> Status {
          if (!e_.CnnDestino)
            return LibraryError(err::kObjectNotSet, QStringLiteral("conexión de destino"));
          QList<held::HeldRow> rows;
          const Status s = held::List(*e_.CnnDestino, run_.entity.table, &rows);
          if (s.ok()) heldKeys_ = held::HeldKeys(rows);
          return s;
        }))
      return false;
    if (!heldKeys_.empty()) pages_.ReadBusinessKeys();
    for (;;) {
      Status failed;
      const Filled filled = Fill(&failed);
      if (!Commit()) return false;
      switch (filled) {
        case Filled::Stopped: return false;
        case Filled::BuilderFailed:
          errors.Show(failed.error(), builder_.label, BoxStyle::ErrorOkCancel());
          return false;
        case Filled::PageFailed:
          rowRetried_ = errors.Show(failed.error(), label, BoxStyle::ErrorRetryCancel()) == 0;
          if (!rowRetried_) return false;
          e_.stats.failure.clear();  // the page is read again
          continue;
        case Filled::RowFailed:
          rowRetried_ = errors.Show(failed.error(), label, BoxStyle::ErrorRetryCancel()) == 0;
          if (!rowRetried_) return false;
          e_.stats.failure.clear();  // that row is tried again
          continue;
        case Filled::Full: break;
      }
      if (pages_.AtEnd()) break;
    }
    e_.stats.row.clear();
    return true;
  }

 private:
  enum class Filled {
    Full,           // a batch's worth of rows built, or the selection's end
    Stopped,        // the host asked the run to stop
    PageFailed,     // the rows could not be read (*failed says why)
    RowFailed,      // a row could not be read or filled (*failed says why)
    BuilderFailed,  // a row's record could not be built (*failed says why)
  };

  // Builds records into the batch until it holds kBatchRows, has taken
  // kBatchMs, or the selection ends; the host's events are let through
  // every kPumpMs. A row is named (for its box, its place on the list of
  // held rows or a character written as '?') only when that is needed.
  Filled Fill(Status* failed) {
    // One reading of the clock a row serves both limits.
    if (!clock_.isValid()) clock_.start();
    const qint64 building = clock_.elapsed();
    while (!pages_.AtEnd() && batch_.size() < kBatchRows) {
      const qint64 now = clock_.elapsed();
      if (now - building >= kBatchMs) break;
      if (pumpNow_ || now - pumpedAt_ >= kPumpMs) {
        pumpNow_ = false;
        pumpedAt_ = now;
        if (!e_.platform.pump->Pump(
                {run_.entity.fileLabel, e_.stats.written + batch_.size() + 1, e_.stats.selected})) {
          e_.stats.stopped = true;
          return Filled::Stopped;
        }
      }
      const Pages::Row* row = nullptr;
      if (*failed = pages_.Current(&row); !failed->ok()) return Filled::PageFailed;
      if (!row->there) {  // deleted since the selection: nothing to write
        pages_.Advance();
        continue;
      }
      const qint64 key = pages_.CurrentKey();
      if (row->unreadable) {
        const QString rowKey = QString::number(key);
        e_.stats.row = RowName(run_, key, row->unreadableBusiness);
        HoldBack(rowKey, row->unreadableBusiness, e_.stats.AtRow(row->failed).error().description,
                 heldKeys_.Behind(row->unreadableBusiness, rowKey));
        continue;
      }
      // The row's keys as the list of held rows knows them: made only while
      // rows are held, or when this one is held back.
      QString rowKey, business;
      const auto keys = [&] {
        if (!rowKey.isEmpty()) return;
        rowKey = QString::number(key);
        business = pages_.BusinessKey(*row, key);
      };
      const bool anyHeld = !heldKeys_.empty();
      if (anyHeld) keys();
      // A later row of a held row's business key waits behind it, so that
      // the terminal never receives an update before the add it follows.
      if (const QString first = anyHeld ? heldKeys_.Behind(business, rowKey) : QString();
          !first.isEmpty()) {
        e_.stats.row = RowName(run_, key, business);
        HoldBack(rowKey, business,
                 QStringLiteral("espera detrás de la fila retenida %1=%2 (%3)")
                     .arg(run_.entity.keyColumn, first, e_.stats.row),
                 first, row->processed);
        continue;
      }
      if (!row->failed.ok()) {  // it could not be read into its values
        keys();
        e_.stats.row = RowName(run_, key, business);
        *failed = e_.stats.AtRow(row->failed);
        if (!hold_) return Filled::RowFailed;
        HoldBack(rowKey, business, failed->error().description, {}, row->processed);
        continue;
      }
      // The header, made again only when the action changes.
      if (!headerMade_ || row->action != headerAction_) {
        flatfile::EncabezadoReg(e_, run_.entity.recordType, row->action);
        headerAction_ = row->action;
        headerMade_ = true;
      }
      row->values->SetHeader(e_.p.VkDbsName);
      row->values->Publish(e_.p);
      if (!e_.stats.row.isEmpty()) e_.stats.row.clear();  // Assemble names no row
      const qint64 replaced = e_.stats.replaced;
      // Built straight into the batch.
      *failed = RunStep([&] {
        flatfile::AssembleOnto(e_, builder_, entities::WriterOf(*row->values, e_.settings),
                               batch_.Buffer());
      });
      if (!failed->ok()) {
        keys();
        e_.stats.row = RowName(run_, key, business);
        *failed = e_.stats.AtRow(*failed);
        if (!hold_) return Filled::BuilderFailed;
        HoldBack(rowKey, business, failed->error().description, {}, row->processed);
        continue;
      }
      // The first character written as '?' is placed by its row.
      if (replaced == 0 && e_.stats.replaced > 0) {
        keys();
        e_.stats.firstReplaced.replace(0, run_.entity.table.size(), RowName(run_, key, business));
      }
      const bool wasHeld = anyHeld && heldKeys_.IsHeld(rowKey);
      batch_.Added(key, wasHeld);
      if (wasHeld) heldKeys_.Written(rowKey);
      pages_.Advance();
      if (rowRetried_) e_.errors.Succeeded();
      rowRetried_ = false;
    }
    return Filled::Full;
  }

  // Holds the current row back: it stays unmarked, is listed with `reason`
  // (and the held row it waits `behind`, if any) in the next commit, and
  // the run goes on with the next row. A row processed before, which a
  // range of change dates selected again, is named but not listed: it
  // waits for nothing, and no pass of unprocessed rows would try it again.
  void HoldBack(const QString& rowKey, const QString& business, const QString& reason,
                const QString& behind, bool processed = false) {
    ++e_.stats.held;
    e_.stats.failure.clear();
    pages_.Advance();
    if (processed) {
      e_.stats.heldRows << reason + QStringLiteral(
                                        " (ya procesada: no queda en la lista de filas retenidas)");
      return;
    }
    heldKeys_.Held(business, rowKey);
    pages_.ReadBusinessKeys();  // every later row is checked against it
    e_.stats.heldRows << reason;
    batch_.Hold({run_.entity.table, rowKey, business, reason, behind, {}, {}, 0});
  }

  // Commits what the batch holds; a commit that fails shows the run's box:
  // Retry commits again, Cancel ends the run (false).
  bool Commit() {
    for (bool retried = false; !batch_.empty(); retried = true) {
      const Status committed = batch_.Commit();
      const qsizetype rows = batch_.TakeCommitted();
      e_.stats.written += rows;
      e_.stats.marked += rows;
      if (committed.ok()) {
        if (retried) e_.errors.Succeeded();
        if (PassState* pass = batch_.pass(); pass && pass->committed && rows > 0)
          pass->committed(run_.entity.table, e_.stats);
        break;
      }
      if (e_.errors.Show(committed.error(), run_.entity.fileLabel, BoxStyle::ErrorRetryCancel()) !=
          0)
        return false;
    }
    return true;
  }

  Engine& e_;
  const FileRun& run_;
  const flatfile::Builder& builder_;
  Pages pages_;
  Batch batch_;
  QElapsedTimer clock_;  // since the run's first batch
  qint64 pumpedAt_ = 0;  // when the host's events were let through last (clock_)
  bool pumpNow_ = true;
  bool rowRetried_ = false;  // the row being built failed and was retried
  const bool hold_;          // a failing row is held back, not asked about
  held::HeldKeys heldKeys_;  // the rows held back, by earlier passes and this run
  QString headerAction_;     // the action of the header in VkDbsName
  bool headerMade_ = false;
};

bool Run(Engine& e, const FileRun& run, const QString& agCri, const Mode& mode) {
  bool done = false;
  QList<qint64> keys;
  const bool ok = Select(e, run, agCri, mode, &done, &keys);
  if (done) return ok;
  if (run.start) run.start(e);
  if (InBatches(mode)) return BatchRun(e, run, mode, std::move(keys)).Run();
  RecordSet& rs = *e.RsDestino;
  const std::unique_ptr<entities::Row> row = entities::NewRow(run.entity.id);
  QList<FieldInfo> fields;
  for (int i = 0; i < rs.FieldCount(); ++i) fields.append(rs.Field(i));
  row->FindColumns(fields);
  while (!rs.Eof())
    if (!ProcessRow(e, run, mode, *row, rs)) return false;
  rs.Close();
  return true;
}

}  // namespace

Statements StatementsOf(EntityId entity, const QString& agCri) {
  const FileRun& run = RunOf(entity);
  return {SelectFor(run, agCri), run.update, run.entity.keyColumn};
}

bool FileTable(Engine& e, EntityId entity, const QString& agCri, const Mode& mode) {
  const FileRun& run = RunOf(entity);
  return Contained(e.errors, run.member, [&] { return Run(e, run, agCri, mode); });
}

}  // namespace vyk6::fileruns
