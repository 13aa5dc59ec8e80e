// Building an order's compartment list from its item movements.
#include "engine/entities/Compartments.h"
#include "engine/flatfile/Fields.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Delivery.h"
#include "engine/flatfile/RowValues.h"
#include "platform/Failure.h"

namespace vyk6::entities {

using namespace Qt::StringLiterals;

namespace {

void Clear(OrderItems& w) {
  w.compartments.fill(0);
  w.products.fill(QString());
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
  const QStringView t = regional::TrimmedView(text);
  if (!WholeNumber(t))
    throw LibraryFailure(err::kTypeMismatch, u"compartimiento «%1»: no es un número entero"_s.arg(
                                                 flatfile::Shown(text)));
  bool ok = false;
  const int n = t.toInt(&ok);
  if (!ok || n < -32768 || n > 32767)
    throw LibraryFailure(err::kOverflow, u"compartimiento «%1»"_s.arg(flatfile::Shown(text)));
  return static_cast<qint16>(n);
}

QString ProductOf(const RecordSet& rs) {
  const QString ref = rows::TextOrEmpty(rs, u"RefCod"_s);
  const QString t = regional::Trim(ref);
  if (!t.isEmpty() && t != u"0") return ref;
  return rows::Text(rs, u"CdProducto"_s);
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

// Adds the pairs of one movement ("compartment=quantity;...") to the list.
void AddMovement(OrderItems& w, const RecordSet& rs) {
  const QString text = rows::TextOrEmpty(rs, u"Comptmntos"_s);
  QStringView pairs = text;
  if (!regional::IsBlank(pairs) && pairs.endsWith(u';')) pairs.chop(1);
  if (pairs.isEmpty()) return;
  std::optional<QString> product;  // the movement's, read when a pair first needs it
  for (qsizetype from = 0;;) {
    const qsizetype end = pairs.indexOf(u';', from);
    const QStringView piece = pairs.sliced(from, (end < 0 ? pairs.size() : end) - from);
    qint16 compartment = 0;
    bool counts = false;  // the pair has a quantity: its text is not empty nor "0"
    double amount = 0;
    if (const qsizetype eq = piece.indexOf(u'='); eq >= 0) {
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
      if (!product) product = ProductOf(rs);
      auto* found = std::find(w.compartments.begin(), w.compartments.end(), compartment);
      if (found != w.compartments.end()) {
        const auto i = static_cast<size_t>(found - w.compartments.begin());
        w.products[i] = *product;
        w.quantities[i] += amount;
      } else if (++w.last <= 11) {
        const auto i = static_cast<size_t>(w.last);
        w.compartments[i] = compartment;
        w.products[i] = *product;
        w.quantities[i] = amount;
      }
    }
    if (end < 0) break;
    from = end + 1;
  }
}

// Entries 0..last in ascending compartment order, each with its product and
// quantity.
void SortEntries(OrderItems& w) {
  const int used = std::min<int>(w.last, 11) + 1;
  std::array<int, 12> order{};
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.begin() + used, [&](int a, int b) {
    return w.compartments[static_cast<size_t>(a)] < w.compartments[static_cast<size_t>(b)];
  });
  const auto numbers = w.compartments;
  const auto products = w.products;
  const auto amounts = w.quantities;
  for (int i = 0; i < used; ++i) {
    const auto to = static_cast<size_t>(i);
    const auto from = static_cast<size_t>(order[to]);
    w.compartments[to] = numbers[from];
    w.products[to] = products[from];
    w.quantities[to] = amounts[from];
  }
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
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) AddMovement(w, rs);
  if (w.last < 0)
    SetDefault(w);
  else
    SortEntries(w);
  rs.Close();
}

}  // namespace vyk6::entities
