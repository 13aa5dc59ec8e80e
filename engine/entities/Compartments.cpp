// Building an order's compartment list from its item movements.
#include "engine/entities/Compartments.h"
#include "engine/flatfile/Fields.h"

#include <algorithm>
#include <cmath>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Delivery.h"
#include "engine/flatfile/RowValues.h"
#include "engine/source/SourceQueries.h"
#include "platform/Failure.h"
#include "platform/TextInto.h"

namespace vyk6::entities {

using namespace Qt::StringLiterals;

namespace {

// No entry in use; the products' texts keep their room for the next order.
void Clear(OrderItems& w) {
  w.compartments.fill(0);
  for (QString& product : w.products) product.truncate(0);
  w.quantities.fill(0);
  w.last = -1;
}

void SetDefault(OrderItems& w) {
  w.last = 0;
  w.compartments[0] = 1;
  w.products[0] = u"0"_s;
  w.quantities[0] = 0;
}

// The compartment number of a pair: a whole number in the 16-bit range.
// True for a whole number in digits, with an optional sign (and, as a
// pattern's end of text reads, one line end after it).
bool WholeNumber(QStringView t) {
  if (t.endsWith(u'\n')) t.chop(1);
  qsizetype i = !t.isEmpty() && (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
  if (i == t.size()) return false;
  for (; i < t.size(); ++i)
    if (t[i] < u'0' || t[i] > u'9') return false;
  return true;
}

qint16 CompartmentNumber(QStringView text) {
  QStringView t = regional::TrimmedView(text);
  if (!WholeNumber(t))
    throw LibraryFailure(err::kTypeMismatch, u"compartimiento «%1»: no es un número entero"_s.arg(
                                                 flatfile::Shown(text)));
  if (t.endsWith(u'\n')) t.chop(1);
  const bool negative = t[0] == u'-';
  qint64 n = 0;  // held past the range, however many digits follow
  for (qsizetype i = t[0] == u'+' || negative ? 1 : 0; i < t.size(); ++i)
    n = std::min<qint64>(n * 10 + (t[i].unicode() - u'0'), 1000000);
  if (negative) n = -n;
  if (n < -32768 || n > 32767)
    throw LibraryFailure(err::kOverflow, u"compartimiento «%1»"_s.arg(flatfile::Shown(text)));
  return static_cast<qint16>(n);
}

// The product of a movement: RefCod, or CdProducto when RefCod is blank or
// "0" (`code` reads it into *room, as a Null fails).
template <typename Code>
const QString& ProductOf(const QString& ref, QString* room, Code code) {
  const QStringView t = regional::TrimmedView(ref);
  if (!t.isEmpty() && t != u"0") return ref;
  code(room);
  return *room;
}

// The quantity of a pair that has one: a finite number of 0 or more, or the
// pair fails: an item is never left out, nor written with another quantity
// than its own.
double Quantity(QStringView pair, QStringView text) {
  const auto amount = regional::TextToReal(regional::TrimmedView(text));
  if (!amount || !std::isfinite(*amount) || *amount < 0)
    throw LibraryFailure(err::kInvalidCall, u"movimiento «%1»: «%2» no es una cantidad"_s.arg(
                                                flatfile::Shown(pair), flatfile::Shown(text)));
  return *amount;
}

// Where `c` first is in `text` from `from` on; -1 when it is not there (a
// movement's pairs are a few characters: looked at one by one).
qsizetype IndexOf(QStringView text, char16_t c, qsizetype from = 0) {
  for (qsizetype i = from; i < text.size(); ++i)
    if (text[i] == c) return i;
  return -1;
}

// Adds the pairs of one movement ("compartment=quantity;...", its
// Comptmntos as text) to the list; `productOf` reads the movement's product
// when a pair first needs it (a text that stays as it is until the movement
// is added).
template <typename Product>
void AddMovement(OrderItems& w, const QString& text, Product productOf) {
  QStringView pairs = text;
  if (!regional::IsBlank(pairs) && pairs.endsWith(u';')) pairs.chop(1);
  if (pairs.isEmpty()) return;
  const QString* product = nullptr;  // the movement's, read when a pair first needs it
  for (qsizetype from = 0;;) {
    const qsizetype end = IndexOf(pairs, u';', from);
    const QStringView piece = pairs.sliced(from, (end < 0 ? pairs.size() : end) - from);
    qint16 compartment = 0;
    bool counts = false;  // the pair has a quantity: its text is not empty nor "0"
    double amount = 0;
    if (const qsizetype eq = IndexOf(piece, u'='); eq >= 0) {
      compartment = CompartmentNumber(piece.first(eq));
      const QStringView quantity = piece.sliced(eq + 1);
      counts = !regional::IsBlank(quantity) && quantity != u"0";
      if (counts) amount = Quantity(piece, quantity);
      // A quantity is loaded into a compartment of the truck.
      if (counts && (compartment < 1 || compartment > 12))
        throw LibraryFailure(
            err::kInvalidCall,
            u"movimiento «%1»: el compartimiento %2 no es de 1 a 12"_s.arg(flatfile::Shown(piece))
                .arg(compartment));
    }
    if (counts) {
      if (product == nullptr) product = &productOf();
      auto* found = std::find(w.compartments.begin(), w.compartments.end(), compartment);
      if (found != w.compartments.end()) {
        const auto i = static_cast<size_t>(found - w.compartments.begin());
        CopyInto(*product, &w.products[i]);
        w.quantities[i] += amount;
      } else if (++w.last <= 11) {
        const auto i = static_cast<size_t>(w.last);
        w.compartments[i] = compartment;
        CopyInto(*product, &w.products[i]);
        w.quantities[i] = amount;
      }
    }
    if (end < 0) break;
    from = end + 1;
  }
}

// Entries 0..last in ascending compartment order, each with its product and
// quantity (the entries in use hold compartments of their own: each number once), moved
// in place.
void SortEntries(OrderItems& w) {
  const auto used = static_cast<size_t>(std::min<int>(w.last, 11) + 1);
  for (size_t i = 1; i < used; ++i)
    for (size_t j = i; j > 0 && w.compartments[j] < w.compartments[j - 1]; --j) {
      std::swap(w.compartments[j], w.compartments[j - 1]);
      std::swap(w.products[j], w.products[j - 1]);
      std::swap(w.quantities[j], w.quantities[j - 1]);
    }
}

// Entries in compartment order, or the one default entry when none.
void Finish(OrderItems& w) {
  if (w.last < 0)
    SetDefault(w);
  else
    SortEntries(w);
}

}  // namespace

void ArmaCompartimientos(OrderItems* items, qint32 orden, const QString& cia, Connection& cnn,
                         RecordSet& rs) {
  OrderItems& w = *items;
  Clear(w);
  // The order and its company bound as they stand.
  static const QString sql =
      u"SELECT Item,K.IdProducto AS CdProducto,DescripProd,PM.Referencia AS RefCod,CdTanque,Salidas,Comptmntos"_s +
      u" FROM Trn_Kardex AS K INNER JOIN ProdMcias AS PM ON K.IdProducto=PM.IdProducto"_s +
      u" WHERE TipDoc='OCC' AND Documento=? AND IdCia=? AND Salidas>0 AND Tanques<>0 ORDER BY Item"_s;
  const Status s = cnn.OpenPrepared(sql, rs, {orden, cia});
  if (!s.ok()) throw Failure(s.error());
  QString ref, code;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    AddMovement(w, rows::TextOrEmpty(rs, u"Comptmntos"_s), [&]() -> const QString& {
      ref = rows::TextOrEmpty(rs, u"RefCod"_s);
      return ProductOf(ref, &code, [&](QString* into) { *into = rows::Text(rs, u"CdProducto"_s); });
    });
  Finish(w);
  rs.Close();
}

namespace {

// Whether two values are the same value of the same type, as the database
// gave them.
bool Same(const QVariant& a, const QVariant& b) {
  if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
  if (a.typeId() != b.typeId()) return false;
  switch (a.typeId()) {
    case QMetaType::QString:
      return *static_cast<const QString*>(a.constData()) ==
             *static_cast<const QString*>(b.constData());
    case QMetaType::LongLong:
      return *static_cast<const qlonglong*>(a.constData()) ==
             *static_cast<const qlonglong*>(b.constData());
    default: return a == b;
  }
}

// A movement's Item as its row holds it: a whole number, or else its value.
struct Item {
  bool whole = false;
  qint64 number = 0;
  QVariant other;
};

void ReadItem(const RowCursor& row, int column, Item* item) {
  item->whole = row.Integer(column, &item->number);
  if (!item->whole) item->other = row.Value(column);
}

bool Same(const Item& a, const Item& b) {
  if (a.whole || b.whole) return a.whole && b.whole && a.number == b.number;
  return Same(a.other, b.other);
}

}  // namespace

OrderMovements::OrderMovements(Connection& cnn, const QString& agCri, const RecordSet& orders)
    : cnn_(cnn),
      condition_(agCri),
      orders_(&orders),
      orderCia_(orders.IndexOf(u"IdCia"_s)),
      orderNumber_(orders.IndexOf(u"OCargue"_s)) {}

OrderMovements::~OrderMovements() = default;

bool OrderMovements::Ready() {
  if (failed_) return false;
  if (opened_) return true;
  opened_ = true;
  rows_ = std::make_unique<RecordSet>();
  // A condition that reads in the orders' statement and not nested in this
  // one (e.g. one that ends it otherwise than its ORDER BY) fails here: each
  // order's own statement then reads its movements, as it did before.
  constexpr qsizetype kWindow = 0;  // as the orders: each row read straight from the statement
  const Status s = orderCia_ < 0 || orderNumber_ < 0
                       ? Status::Error(err::kInvalidCall, QString(), QString())
                       : cnn_.OpenStream(source::MovementsStatement(condition_, cnn_.provider()),
                                         *rows_, kWindow);
  if (s.ok()) {
    const auto column = [&](const char16_t* name) {
      return rows_->IndexOf(QString::fromUtf16(name));
    };
    cia_ = column(u"OrdCia");
    number_ = column(u"OrdNum");
    doc_ = column(u"MovDoc");
    product_ = column(u"MovProd");
    item_ = column(u"Item");
    cd_ = column(u"CdProducto");
    ref_ = column(u"RefCod");
    pairs_ = column(u"Comptmntos");
    failed_ = std::min({cia_, number_, doc_, product_, item_, cd_, ref_, pairs_}) < 0;
  } else {
    failed_ = true;
  }
  if (failed_) rows_.reset();
  return !failed_;
}

bool OrderMovements::AtKey(const Key& key) {
  // The key a text and a whole number (see Arma), read as they are stored,
  // once for each row: the first row of the next order's group is asked
  // about again by that order.
  if (!rowKeyRead_) {
    const RecordSetCursor row(*rows_);
    rowKey_.alike = row.Integer(number_, &rowKey_.whole) && row.Text(cia_, &rowKey_.text);
    rowKeyRead_ = true;
  }
  return rowKey_.alike && rowKey_.whole == key.whole && rowKey_.text == key.text;
}

void OrderMovements::NextRow() {
  rows_->MoveNext();
  rowKeyRead_ = false;
}

bool OrderMovements::ReadGroup(const Key& key, OrderItems* items) {
  OrderItems& w = *items;
  RecordSet& rs = *rows_;
  // The groups of orders before this one that asked for none (they failed
  // before their movements were read), and the rest of one whose movements
  // failed, are passed over.
  while (!rs.Eof() && !AtKey(key)) NextRow();
  if (rs.Eof()) {
    // Its key is not where the orders' order puts it (or the movements
    // failed): no later order finds its own here either.
    failed_ = true;
    return false;
  }
  Item item, at;
  bool first = true;
  const RecordSetCursor row(rs);
  // A column's text as ToText makes it, into `text`'s own room.
  const auto text = [&](int column, QString* into) -> const QString& {
    if (!row.Text(column, into)) *into = rows::ToText(row.Value(column));
    return *into;
  };
  for (; !rs.Eof() && AtKey(key); NextRow()) {
    // The order's row without a movement, and a movement whose product is
    // not in ProdMcias, which the order's own statement does not join.
    if (row.IsNull(doc_) || row.IsNull(product_)) continue;
    ReadItem(row, item_, &at);
    if (!first && Same(at, item)) {  // the order's row came twice
      Clear(w);
      return false;
    }
    first = false;
    std::swap(item, at);
    AddMovement(w, text(pairs_, &pairsText_), [&]() -> const QString& {
      return ProductOf(text(ref_, &refText_), &codeText_, [&](QString* code) {
        if (!row.Text(cd_, code)) *code = rows::TextOf(row.Value(cd_), u"CdProducto"_s);
      });
    });
  }
  if (!rs.StreamStatus().ok()) {
    failed_ = true;
    Clear(w);
    return false;
  }
  return true;
}

void OrderMovements::ReadKey(Key* key) const {
  const RecordSetCursor order(*orders_);
  key->alike = orderCia_ >= 0 && orderNumber_ >= 0 && order.Text(orderCia_, &key->text) &&
               order.Integer(orderNumber_, &key->whole);
}

void OrderMovements::Arma(OrderItems* items, qint32 orden, const QString& cia, RecordSet& rs) {
  // The run's first order reads its own statement, kept from run to run:
  // a run of one order (the cascade's) reads no other.
  const bool first = !asked_;
  std::swap(key_, last_);  // the key of the order before, and room for this one's
  ReadKey(&key_);
  const bool again =
      asked_ && last_.alike && key_.alike && key_.whole == last_.whole && key_.text == last_.text;
  asked_ = true;
  // The join compares the order's own values; its statement binds `orden`
  // and `cia`: the same values only when these are the ones the row holds.
  const bool bindsAlike = key_.alike && key_.text == cia && key_.whole == orden;
  if (!first && !again && bindsAlike && Ready()) {
    Clear(*items);
    if (ReadGroup(key_, items)) {
      Finish(*items);
      return;
    }
  }
  ArmaCompartimientos(items, orden, cia, cnn_, rs);
}

}  // namespace vyk6::entities
