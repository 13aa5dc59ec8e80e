// The rows of a run in batches, a page at a time.
#include "engine/runs/Pages.h"

#include <algorithm>

#include "Vyk6Lib/Entities.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/error/ErrorBox.h"
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RowValues.h"
#include "engine/object/Engine.h"

namespace vyk6::fileruns {

// Serves the selected rows one by one in selection order while reading them from the database a
// page at a time. The caller loops over Current and Advance until AtEnd; Current calls Load
// whenever the position reaches the end of the loaded page. Load asks for the page by its keys and
// matches each returned row to its place through a sorted key list, either filling the row's own
// values at once or noting where the connection holds it, to be read when the run arrives there. A
// failed load empties the page, so the next Current reads it again. Business keys are gathered
// with the rows or fetched singly when a name is needed.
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

// Hands each row the connection reads to its page.
class Pages::Reader final : public RowReader {
 public:
  explicit Reader(Pages& pages) : pages_(pages) {}
  // The columns must be known before the first Row, since Read finds a row's place through the key
  // column.
  void Fields(const QList<FieldInfo>& fields) override { pages_.FindColumns(fields); }
  void Row(const RowCursor& row) override { pages_.Read(row); }

 private:
  Pages& pages_;
};

// The engine and the entity are kept by reference, so both must outlive this object.
Pages::Pages(Engine& e, const Entity& entity, QString select, bool forPass, bool aroundUnreadable,
             QList<qint64> keys)
    : e_(e),
      entity_(entity),
      select_(std::move(select)),
      forPass_(forPass),
      aroundUnreadable_(aroundUnreadable),
      keys_(std::move(keys)) {}

Status Pages::Current(const Row** row) {
  // The caller checks AtEnd first: past the last key there is no row to return. After a failed
  // load pageEnd_ equals pageStart_, so this condition holds again and the page is retried.
  if (next_ >= pageEnd_) {
    if (const Status s = Load(); !s.ok()) return s;
  }
  Row& current = rows_[static_cast<size_t>(next_ - pageStart_)];
  if (current.held >= 0) {
    if (!heldValues_) heldValues_ = columnsRow_->Another();
    // Held rows share heldValues_, so reading the next one overwrites the values the previous row
    // points to. Clearing `held` afterwards lets Current be called again for the same row without
    // another read.
    ReadInto(&current, held_->At(current.held), heldValues_.get());
    current.held = -1;
  }
  *row = &current;
  return Status::Ok();
}

QString Pages::BusinessKey(const Row& row, qint64 rowKey) {
  if (!row.businessRead) return BusinessOf(rowKey);
  QString key;
  for (qsizetype i = 0; i < row.business.size(); ++i) {
    if (!key.isEmpty()) key += u' ';
    // The names and the row's texts share one index, because FindColumns appends a name only
    // together with its field.
    key += businessNames_[i] + u'=' +
           (row.businessNull[i] ? QStringLiteral("Null") : flatfile::Shown(row.business[i]));
  }
  return key;
}

QString Pages::Select(const QString& columns, qsizetype count) const {
  // The first mark is written outside the loop, so a count of 3 gives "?,?,?"; the count must be
  // at least 1.
  QString marks = QStringLiteral("?");
  marks.reserve(count * 2);
  for (qsizetype i = 1; i < count; ++i) marks += QStringLiteral(",?");
  return dialect::Adapted(e_.CnnDestino ? e_.CnnDestino->provider() : Provider::Unknown,
                          columns + QStringLiteral(" WHERE ") + entity_.keyColumn +
                              QStringLiteral(" IN (") + marks + u')');
}

// The returned reference holds only until a statement for another page size is appended, which may
// move the list's elements.
const QString& Pages::PageSelect(qsizetype count) {
  for (const auto& [size, sql] : pageSelects_)
    if (size == count) return sql;
  pageSelects_.append({count, Select(select_, count)});
  return pageSelects_.last().second;
}

void Pages::FindColumns(const QList<FieldInfo>& fields) {
  // The places found with the first page serve all later ones, which relies on every page using
  // the same column list.
  if (found_) return;
  found_ = true;
  fields_ = fields;
  const rows::Columns columns(fields_);
  keyField_ = columns(entity_.keyColumn).index;
  actionField_ = columns(QStringLiteral("ActionType")).index;
  statusField_ = columns(QStringLiteral("StatusFlag")).index;
  for (const QString& name : BusinessColumns(entity_.id)) {
    const int at = columns(name).index;
    // A business column that the SELECT lacks is skipped, so keys are then built from the
    // remaining ones.
    if (at < 0) continue;
    businessFields_.append(at);
    businessNames_.append(name);
  }
  columnsRow_ = entities::NewRow(entity_.id);
  columnsRow_->FindColumns(fields_);
}

Pages::Row* Pages::RowOf(qint64 key) {
  // Places start at 0, so the pair with -1 sorts just before any entry of this key. With (7,2),
  // (9,0), (12,1), key 9 lands on (9,0) and gives rows_[0].
  const auto it = std::lower_bound(at_.begin(), at_.end(), std::pair<qint64, int>{key, -1});
  if (it == at_.end() || it->first != key) return nullptr;
  return &rows_[static_cast<size_t>(it->second)];
}

Pages::Row* Pages::RowAt(const RowCursor& cursor) {
  qint64 key = 0;
  if (!cursor.Integer(keyField_, &key)) {
    bool whole = false;
    key = cursor.Value(keyField_).toLongLong(&whole);
    if (!whole) return nullptr;  // no key of the selection
  }
  return RowOf(key);
}

void Pages::Read(const RowCursor& cursor) {
  Row* row = RowAt(cursor);
  if (row == nullptr) return;
  // rows_ is reused from page to page, so each place allocates its values once and later pages
  // overwrite them.
  if (!row->own) row->own = columnsRow_->Another();
  ReadInto(row, cursor, row->own.get());
}

void Pages::ReadInto(Row* row, const RowCursor& cursor, entities::Row* values) {
  row->there = true;
  row->unreadable = false;
  row->values = values;
  qint64 flag = 0;
  // Without a status column the row counts as not processed; a Null flag converts to 0 and gives
  // the same answer.
  row->processed =
      statusField_ >= 0 &&
      (cursor.Integer(statusField_, &flag) ? flag == 1 : cursor.Value(statusField_).toInt() == 1);
  // A failure here is stored in the row and does not end the page, so the other rows are still
  // read.
  row->failed = RunStep([&] {
    rows::TextInto(cursor, {actionField_, QStringLiteral("ActionType")}, &row->action);
    row->values->FromStaging(cursor, e_.settings);
  });
  // The business key where it is asked for: of every row while rows are
  // held, else of a row that failed (the others' are read when one of them
  // needs its name, by BusinessKey).
  row->businessRead = readBusiness_ || !row->failed.ok();
  if (!row->businessRead) return;
  row->business.resize(businessFields_.size());
  row->businessNull.resize(businessFields_.size());
  for (qsizetype i = 0; i < businessFields_.size(); ++i) {
    QString& text = row->business[i];
    row->businessNull[i] = false;
    // A value the cursor cannot give directly as text goes through the variant below, which is
    // also where a Null is noticed.
    if (cursor.Text(businessFields_[i], &text)) continue;
    const QVariant v = cursor.Value(businessFields_[i]);
    row->businessNull[i] = v.isNull();
    text = rows::ToText(v);
  }
}

QString Pages::BusinessOf(qint64 key) {
  // A narrow statement by the row's key, for a name now and then.
  RecordSet rs;
  QString name;
  // No connection, a failed statement and a row deleted meanwhile all give an empty name instead
  // of an error, as the name only serves to describe the row.
  if (!e_.CnnDestino || !e_.CnnDestino->OpenPrepared(BusinessSelect(), rs, {key}).ok() || rs.Eof())
    return name;
  for (const QString& column : BusinessColumns(entity_.id)) {
    if (rs.IndexOf(column) < 0) continue;
    if (!name.isEmpty()) name += u' ';
    const QVariant v = rs.Value(column);
    name +=
        column + u'=' + (v.isNull() ? QStringLiteral("Null") : flatfile::Shown(rows::ToText(v)));
  }
  return name;
}

const QString& Pages::BusinessSelect() {
  // Built on first use and kept, since neither the entity nor its columns change during the run.
  if (businessSelect_.isEmpty())
    businessSelect_ = Select(
        QStringLiteral("SELECT ") +
            QStringList(QStringList{entity_.keyColumn} + BusinessColumns(entity_.id)).join(u',') +
            QStringLiteral(" FROM ") + entity_.table,
        1);
  return businessSelect_;
}

Status Pages::Load() {
  pageStart_ = next_;
  // The last page takes what is left: if a page were 500 rows, 1050 keys would load as 500, 500
  // and 50.
  pageEnd_ = std::min(
      next_ + dialect::PageRows(e_.CnnDestino ? e_.CnnDestino->provider() : Provider::Unknown),
      keys_.size());
  const qsizetype count = pageEnd_ - pageStart_;
  // The vector only grows, so a shorter last page keeps the values already allocated and uses the
  // first `count` places.
  if (rows_.size() < static_cast<size_t>(count)) rows_.resize(static_cast<size_t>(count));
  at_.clear();
  QVariantList keys;
  keys.reserve(count);
  for (qsizetype i = 0; i < count; ++i) {
    Row& row = rows_[static_cast<size_t>(i)];
    // Rows of the previous page are still here. Without this reset, a row deleted since the
    // selection would pass for present with the old row's data.
    row.there = row.unreadable = false;
    row.held = -1;
    const qint64 key = keys_[pageStart_ + i];
    at_.emplace_back(key, static_cast<int>(i));
    keys.append(key);
  }
  // The database may return rows in any order, so the keys are sorted for lookup while each keeps
  // its place: 9, 12, 7 becomes (7,2), (9,0), (12,1).
  std::sort(at_.begin(), at_.end());
  if (!e_.CnnDestino) {
    pageEnd_ = pageStart_;
    return LibraryError(err::kObjectNotSet, QStringLiteral("conexión de destino"));
  }
  if (const Status s = connection::ReopenIfLost(e_, forPass_); !s.ok()) {
    pageEnd_ = pageStart_;
    return s;
  }
  // Prepared once per run and page size: one round trip a page on a server.
  // A page the connection holds is read a row at a time as the run comes
  // to each; any other is read into the rows' values now.
  held_.reset();
  Status read;
  // The returned flag chooses the way of reading, and `read` tells whether it worked. A held read
  // that failed is therefore not tried again through ReadRows but goes to the error handling
  // below.
  if (std::unique_ptr<HeldRows> held;
      e_.CnnDestino->ReadHeld(PageSelect(count), keys, &held, &read)) {
    if (read.ok()) {
      held_ = std::move(held);
      // RowAt needs the key column's place, so this must come before the loop.
      FindColumns(held_->Fields());
      for (qsizetype r = 0; r < held_->size(); ++r)
        if (Row* row = RowAt(held_->At(r))) {
          row->there = true;
          row->held = r;
        }
    }
  } else {
    Reader reader(*this);
    read = e_.CnnDestino->ReadRows(PageSelect(count), keys, reader);
  }
  if (const Status& s = read; !s.ok()) {
    // Reading row by row helps only if there are other rows to save and the connection still
    // works; a lost connection is no fault of a row.
    if (aroundUnreadable_ && count > 1 && connection::CnnDestIsOpen(e_)) return LoadAround(keys, s);
    pageEnd_ = pageStart_;  // read again on Retry
    return s;
  }
  return Status::Ok();
}

Status Pages::LoadAround(const QVariantList& keys, const Status& failed) {
  // This reference stays good through the loop because nothing in it asks PageSelect for another
  // size.
  const QString& one = PageSelect(1);
  const QString& business = BusinessSelect();
  bool anyRead = false;
  Reader reader(*this);
  for (qsizetype i = 0; i < keys.size(); ++i) {
    Row& row = rows_[static_cast<size_t>(i)];
    // The failed page read may have filled some rows before it stopped, so each starts afresh.
    row.there = row.unreadable = false;
    const Status s = e_.CnnDestino->ReadRows(one, {keys[i]}, reader);
    // A read that succeeds but returns nothing leaves `there` false, so the row counts as deleted,
    // and it still proves that the table can be read.
    if (s.ok()) {
      anyRead = true;
      continue;
    }
    // An unreadable row is marked as there, so that the run reports it instead of passing over it
    // as deleted.
    row.there = row.unreadable = true;
    row.failed = s;
    row.unreadableBusiness.clear();
    RecordSet rs;
    // This statement names just the key and the business columns, so it can succeed where an
    // unreadable value lies in another column; if it fails too, the name stays empty.
    if (e_.CnnDestino->OpenPrepared(business, rs, {keys[i]}).ok() && !rs.Eof()) {
      for (const QString& column : BusinessColumns(entity_.id)) {
        if (rs.IndexOf(column) < 0) continue;
        if (!row.unreadableBusiness.isEmpty()) row.unreadableBusiness += u' ';
        const QVariant v = rs.Value(column);
        row.unreadableBusiness +=
            column + u'=' +
            (v.isNull() ? QStringLiteral("Null") : flatfile::Shown(rows::ToText(v)));
      }
    }
  }
  // No row of it can be read: the failure is no row's.
  if (!anyRead || !connection::CnnDestIsOpen(e_)) {
    // Dropping the page also discards the unreadable marks just set, so a connection lost midway
    // does not hold rows back. The caller gets the whole page's failure, not the last row's.
    pageEnd_ = pageStart_;
    return failed;
  }
  return Status::Ok();
}

}  // namespace vyk6::fileruns
