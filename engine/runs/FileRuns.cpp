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
  row.FromStaging(rs, e.settings);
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

// Steps 1 to 6 of every run: the file, the connection, the selection (in
// batches: the keys of the selection). True
// with the record set open and holding rows; `done` set when the run is
// over (no row: true; a failure: false).
bool Select(Engine& e, const FileRun& run, const QString& agCri, const Mode& mode, bool* done) {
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
  const QString sql = InBatches(mode) ? KeysFor(run, agCri) : SelectFor(run, agCri);
  if (!errors.Retry(label, [&]() -> Status {
        if (!e.CnnDestino)
          return LibraryError(err::kObjectNotSet, QStringLiteral("conexión de destino"));
        if (Status s = connection::ReopenIfLost(e, mode.pass != nullptr); !s.ok()) return s;
        return e.CnnDestino->OpenRecordSet(dialect::Adapted(e.CnnDestino->provider(), sql),
                                           *e.RsDestino);
      }))
    return false;
  RunStats& stats = e.stats;
  stats = RunStats{};
  stats.label = run.entity.fileLabel;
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
QStringList BusinessColumns(EntityId entity) {
  switch (entity) {
    case EntityId::Account:
      return {QStringLiteral("CustomerNumber"), QStringLiteral("AccountNumber")};
    case EntityId::Carrier: return {QStringLiteral("CarrierNumber")};
    case EntityId::Customer: return {QStringLiteral("CustomerNumber")};
    case EntityId::Delivery: return {QStringLiteral("OrderNumber")};
    case EntityId::Driver: return {QStringLiteral("DriverNumber")};
    case EntityId::Supplier: return {QStringLiteral("SupplierNumber")};
    case EntityId::Vehicle: return {QStringLiteral("VehicleNumber")};
  }
  return {};
}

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

// The selected rows a page at a time: the keys of the whole selection are
// read first, in its order; the rows themselves are read by their keys, a
// page of them at once, so a run of any size holds one page in memory.
// Under hold, a page that cannot be read is read again a row at a time, and
// the rows that cannot be read are left out of it, each with why, so that
// only they are held back; a page none of whose rows can be read fails as
// a whole.
class Pages {
 public:
  Pages(Engine& e, const FileRun& run, bool forPass, bool aroundUnreadable, QVariantList keys)
      : e_(e),
        run_(run),
        forPass_(forPass),
        aroundUnreadable_(aroundUnreadable),
        keys_(std::move(keys)) {}

  // A row of the page that could not be read.
  struct Unreadable {
    Status why;
    QString business;  // its business key, when that much could be read
  };

  qsizetype size() const { return keys_.size(); }
  bool AtEnd() const { return next_ >= keys_.size(); }

  // Makes the next selected row current in *row (false: it is gone since
  // the selection, and is skipped). Reads its page when needed.
  Status Current(RecordSet** row, bool* there) {
    if (next_ >= pageEnd_) {
      if (const Status s = Load(); !s.ok()) return s;
    }
    const int at = rowOf_[next_ - pageStart_];
    *there = at != kGone;
    if (at >= 0) page_.MoveTo(at);
    *row = &page_;
    return Status::Ok();
  }
  // The current row when it could not be read; null otherwise.
  const Unreadable* CurrentUnreadable() const {
    const auto it = unreadable_.constFind(next_ - pageStart_);
    return it == unreadable_.cend() ? nullptr : &*it;
  }
  const QVariant& CurrentKey() const { return keys_[next_]; }
  void Advance() { ++next_; }
  void Close() { page_.Close(); }

 private:
  Status Load() {
    pageStart_ = next_;
    pageEnd_ = std::min(
        next_ + dialect::PageRows(e_.CnnDestino ? e_.CnnDestino->provider() : Provider::Unknown),
        keys_.size());
    const QVariantList keys = keys_.mid(pageStart_, pageEnd_ - pageStart_);
    unreadable_.clear();
    if (!e_.CnnDestino)
      return LibraryError(err::kObjectNotSet, QStringLiteral("conexión de destino"));
    if (const Status s = connection::ReopenIfLost(e_, forPass_); !s.ok()) {
      pageEnd_ = pageStart_;
      return s;
    }
    // Prepared once per run and page size: one round trip a page on a server.
    if (const Status s = e_.CnnDestino->OpenPrepared(Select(run_.select, keys.size()), page_, keys);
        !s.ok()) {
      if (aroundUnreadable_ && keys.size() > 1 && connection::CnnDestIsOpen(e_))
        return LoadAround(keys, s);
      pageEnd_ = pageStart_;  // read again on Retry
      return s;
    }
    Index(keys);
    return Status::Ok();
  }

  // The statement that reads `count` rows of `columns` by their keys.
  QString Select(const QString& columns, qsizetype count) const {
    QString marks = QStringLiteral("?");
    marks.reserve(count * 2);
    for (qsizetype i = 1; i < count; ++i) marks += QStringLiteral(",?");
    return dialect::Adapted(e_.CnnDestino ? e_.CnnDestino->provider() : Provider::Unknown,
                            columns + QStringLiteral(" WHERE ") + run_.entity.keyColumn +
                                QStringLiteral(" IN (") + marks + u')');
  }

  // The page `keys` failed as a whole with `failed`: each row is read on
  // its own, and the page again without those that cannot be.
  Status LoadAround(const QVariantList& keys, const Status& failed) {
    const QString one = Select(run_.select, 1);
    const QString business =
        Select(QStringLiteral("SELECT ") +
                   QStringList(QStringList{run_.entity.keyColumn} + BusinessColumns(run_.entity.id))
                       .join(u',') +
                   QStringLiteral(" FROM ") + run_.entity.table,
               1);
    QVariantList readable;
    RecordSet rs;
    for (qsizetype i = 0; i < keys.size(); ++i) {
      const Status s = e_.CnnDestino->OpenPrepared(one, rs, {keys[i]});
      rs.Close();
      if (s.ok()) {
        readable << keys[i];
        continue;
      }
      Unreadable row{s, {}};
      if (e_.CnnDestino->OpenPrepared(business, rs, {keys[i]}).ok() && !rs.Eof())
        row.business = BusinessKey(run_, rs);
      rs.Close();
      unreadable_.insert(i, row);
    }
    // No row of it can be read: the failure is no row's.
    if (readable.isEmpty() || !connection::CnnDestIsOpen(e_)) {
      unreadable_.clear();
      pageEnd_ = pageStart_;
      return failed;
    }
    if (const Status s =
            e_.CnnDestino->OpenPrepared(Select(run_.select, readable.size()), page_, readable);
        !s.ok()) {
      unreadable_.clear();
      pageEnd_ = pageStart_;
      return s;
    }
    Index(keys);
    for (auto it = unreadable_.cbegin(); it != unreadable_.cend(); ++it)
      rowOf_[it.key()] = kUnreadable;
    return Status::Ok();
  }

  // For each key of the page, its row in page_.
  void Index(const QVariantList& keys) {
    const int keyField = page_.IndexOf(run_.entity.keyColumn);
    // Whole-number keys by their value, any other key by its text.
    QHash<qlonglong, int> byNumber;
    QHash<QString, int> byText;
    const auto number = [](const QVariant& key, qlonglong* n) {
      const int type = key.typeId();
      if (type != QMetaType::LongLong && type != QMetaType::Int) return false;
      *n = key.toLongLong();
      return true;
    };
    for (qint64 r = 0; r < page_.RecordCount(); ++r) {
      const QVariant key = page_.Cell(r, keyField);
      qlonglong n = 0;
      if (number(key, &n))
        byNumber.insert(n, static_cast<int>(r));
      else
        byText.insert(key.toString(), static_cast<int>(r));
    }
    rowOf_.resize(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
      qlonglong n = 0;
      rowOf_[i] =
          number(keys[i], &n) ? byNumber.value(n, kGone) : byText.value(keys[i].toString(), kGone);
    }
  }

  static constexpr int kGone = -1;        // deleted since the selection
  static constexpr int kUnreadable = -2;  // in unreadable_

  Engine& e_;
  const FileRun& run_;
  bool forPass_;
  bool aroundUnreadable_;
  QVariantList keys_;
  QHash<qsizetype, Unreadable> unreadable_;  // by the row's place in the page
  qsizetype next_ = 0;
  qsizetype pageStart_ = 0;
  qsizetype pageEnd_ = 0;
  RecordSet page_;
  QList<int> rowOf_;  // for each key of the page, its row in page_, kGone or kUnreadable
};

// One run in batches: Fill builds the next batch, Commit writes and marks
// it, and Run repeats the two until the selection is done, answering the
// boxes between them.
class BatchRun {
 public:
  BatchRun(Engine& e, const FileRun& run, const Mode& mode, QVariantList keys)
      : e_(e),
        run_(run),
        builder_(flatfile::BuilderOf(run.entity.id)),
        row_(entities::NewRow(run.entity.id)),
        pages_(e, run, mode.pass != nullptr, mode.holdFailingRows, std::move(keys)),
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
    for (;;) {
      Status failed;
      const Filled filled = Fill(&failed);
      if (!Commit()) return false;
      switch (filled) {
        case Filled::Stopped: return false;
        case Filled::BuilderFailed:
          errors.Show(failed.error(), builder_.label, BoxStyle::ErrorOkCancel());
          pages_.Close();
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
    pages_.Close();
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
  // every kPumpMs.
  Filled Fill(Status* failed) {
    QElapsedTimer building;
    building.start();
    while (!pages_.AtEnd() && batch_.size() < kBatchRows && building.elapsed() < kBatchMs) {
      if (pumpNow_ || sincePump_.elapsed() >= kPumpMs) {
        pumpNow_ = false;
        sincePump_.start();
        if (!e_.platform.pump->Pump(
                {run_.entity.fileLabel, e_.stats.written + batch_.size() + 1, e_.stats.selected})) {
          e_.stats.stopped = true;
          return Filled::Stopped;
        }
      }
      RecordSet* row = nullptr;
      bool there = false;
      if (*failed = pages_.Current(&row, &there); !failed->ok()) return Filled::PageFailed;
      if (!there) {  // deleted since the selection: nothing to write
        pages_.Advance();
        continue;
      }
      if (const Pages::Unreadable* unreadable = pages_.CurrentUnreadable()) {
        const QString rowKey = rows::ToText(pages_.CurrentKey());
        e_.stats.row = run_.entity.table + u' ' + run_.entity.keyColumn + u'=' + rowKey +
                       (unreadable->business.isEmpty() ? QString() : u' ' + unreadable->business);
        HoldBack(rowKey, unreadable->business, e_.stats.AtRow(unreadable->why).error().description,
                 heldKeys_.Behind(unreadable->business, rowKey));
        continue;
      }
      const RecordSet& rs = *row;
      QVariant key;
      qint64 number = 0;
      *failed = RunStep([&] {
        key = rows::Field(rs, run_.entity.keyColumn);
        number = KeyNumber(run_, key);
      });
      if (!failed->ok()) return Filled::RowFailed;
      e_.stats.row = RowName(run_, key, rs);
      // The row's keys as the list of held rows knows them: read only
      // while rows are held, or when this one is held back.
      QString rowKey, business;
      const auto keys = [&] {
        if (!rowKey.isEmpty()) return;
        rowKey = rows::ToText(key);
        business = BusinessKey(run_, rs);
      };
      const bool anyHeld = !heldKeys_.empty();
      if (anyHeld) keys();
      // A later row of a held row's business key waits behind it, so that
      // the terminal never receives an update before the add it follows.
      if (const QString first = anyHeld ? heldKeys_.Behind(business, rowKey) : QString();
          !first.isEmpty()) {
        HoldBack(rowKey, business,
                 QStringLiteral("espera detrás de la fila retenida %1=%2 (%3)")
                     .arg(run_.entity.keyColumn, first, e_.stats.row),
                 first, Processed(rs));
        continue;
      }
      *failed = e_.stats.AtRow(RunStep([&] {
        flatfile::EncabezadoReg(e_, run_.entity.recordType, Text(rs, QStringLiteral("ActionType")));
        ReadRow(e_, *row_, rs);
      }));
      if (!failed->ok()) {
        if (!hold_) return Filled::RowFailed;
        keys();
        HoldBack(rowKey, business, failed->error().description, {}, Processed(rs));
        continue;
      }
      *failed = e_.stats.AtRow(RunStep(
          [&] { flatfile::Assemble(e_, builder_, entities::WriterOf(*row_, e_.settings)); }));
      if (!failed->ok()) {
        if (!hold_) return Filled::BuilderFailed;
        keys();
        HoldBack(rowKey, business, failed->error().description, {}, Processed(rs));
        continue;
      }
      const bool wasHeld = anyHeld && heldKeys_.IsHeld(rowKey);
      batch_.Add(e_.record, number, wasHeld);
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
    e_.stats.heldRows << reason;
    batch_.Hold({run_.entity.table, rowKey, business, reason, behind, {}, {}, 0});
  }

  // Whether the staging row was processed before (a range of change dates
  // selects such rows again).
  static bool Processed(const RecordSet& rs) {
    return rs.Value(QStringLiteral("StatusFlag")).toInt() == 1;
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
  std::unique_ptr<entities::Row> row_;  // the values of the row being built
  Pages pages_;
  Batch batch_;
  QElapsedTimer sincePump_;
  bool pumpNow_ = true;
  bool rowRetried_ = false;  // the row being built failed and was retried
  const bool hold_;          // a failing row is held back, not asked about
  held::HeldKeys heldKeys_;  // the rows held back, by earlier passes and this run
};

bool RunInBatches(Engine& e, const FileRun& run, const Mode& mode, RecordSet& keySet) {
  QVariantList keys;
  keys.reserve(keySet.RecordCount());
  for (; !keySet.Eof(); keySet.MoveNext()) keys.append(keySet.Value(0));
  keySet.Close();
  return BatchRun(e, run, mode, std::move(keys)).Run();
}

bool Run(Engine& e, const FileRun& run, const QString& agCri, const Mode& mode) {
  bool done = false;
  const bool ok = Select(e, run, agCri, mode, &done);
  if (done) return ok;
  if (run.start) run.start(e);
  RecordSet& rs = *e.RsDestino;
  if (InBatches(mode)) return RunInBatches(e, run, mode, rs);
  const std::unique_ptr<entities::Row> row = entities::NewRow(run.entity.id);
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
