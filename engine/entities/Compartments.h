// The compartment list of a loading order, from its item movements: which
// product goes into which compartment of the tank truck, and how much. The
// staging and flat-file order runs send the list (OrderItems).
#pragma once

#include <memory>

#include <QString>
#include <QVariant>

namespace vyk6 {
class Connection;
class RecordSet;
}  // namespace vyk6

namespace vyk6::entities {

struct OrderItems;

// Builds the list *items of order `orden` of company `cia` from its movements in
// Trn_Kardex (TipDoc 'OCC', Salidas > 0, Tanques <> 0, in Item order),
// opened in `rs` on `cnn`. Each movement's Comptmntos lists pairs
// "compartment=quantity" separated by ";" (a closing ";" allowed); a pair
// whose compartment is not above 0 or whose quantity is "0" once
// NumeroOCero has read it counts for nothing; a compartment met again adds
// its quantity and takes the later product. The product is the movement's
// RefCod, or CdProducto when RefCod is blank or "0".
//
// Afterwards entries 0 to min(`last`, 11) are in use, in ascending
// compartment order; `last` goes on counting past 11 when more than
// twelve compartments appear (those are not kept). An order without a valid
// pair gets the one entry compartment 1, product "0", quantity 0.
//
// Throws Failure (for the calling run's error box) when the movements
// cannot be read, a compartment is no whole number within -32768..32767,
// or CdProducto is needed and is Null. `rs` is then left open.
void ArmaCompartimientos(OrderItems* items, qint32 orden, const QString& cia, Connection& cnn,
                         RecordSet& rs);

// The movements of every order a run reads, for ArmaCompartimientos: read
// by one statement (source::MovementsStatement, with the condition of the
// orders' statement) as the orders are read, instead of one statement per
// order. Each order gets the movements its own statement would give it,
// and the same failures, or else its own statement is run:
//  - for the run's first order: a run of one order (the cascade's) thus
//    runs the statement kept for every order, not one of its own;
//  - when the movements' statement cannot be opened (a condition that reads
//    in the orders' statement but not nested in this one) or fails while
//    it is read: for that order and every later one;
//  - for an order asked for again (a Retry after a failure: the person may
//    have put its movements right), or whose key is that of the order
//    before (its movements were read already);
//  - when the order's IdCia is no text or its OCargue no whole number in
//    the range of the order's number, as the statement would bind them
//    otherwise than the join compares them;
//  - when its movements come twice (an order row the orders' joins made
//    twice) or its key is not met where the orders' order puts it.
class OrderMovements {
 public:
  // For the orders read into `orders` (open at their first row) on `cnn`
  // by the orders' statement with agCri. The movements are read from the
  // first order that asks for them on.
  OrderMovements(Connection& cnn, const QString& agCri, const RecordSet& orders);
  ~OrderMovements();
  OrderMovements(const OrderMovements&) = delete;
  OrderMovements& operator=(const OrderMovements&) = delete;

  // Whether these are the movements of the orders of `orders`.
  bool Of(const RecordSet& orders) const { return &orders == orders_; }
  // ArmaCompartimientos for the current order of the orders' set, order
  // `orden` of company `cia` as read from it; `rs` is the record set of the
  // order's own statement where that runs.
  void Arma(OrderItems* items, qint32 orden, const QString& cia, RecordSet& rs);

 private:
  // An order's IdCia and OCargue as its row holds them, when they are a
  // text and a whole number (`alike`).
  struct Key {
    bool alike = false;
    QString text;
    qint64 whole = 0;
  };
  // The current order's key into *key.
  void ReadKey(Key* key) const;
  // False when the movements cannot be read here.
  bool Ready();
  // The group of rows of `key` from the current row on into *items; false,
  // with *items cleared, where the order's own statement must read them.
  bool ReadGroup(const Key& key, OrderItems* items);
  bool AtKey(const Key& key);
  // Moves the movements on by a row.
  void NextRow();

  Connection& cnn_;
  const QString condition_;
  const RecordSet* orders_;
  const int orderCia_, orderNumber_;  // the orders' key columns
  std::unique_ptr<RecordSet> rows_;   // the movements, streamed
  bool opened_ = false;
  bool failed_ = false;  // the movements are read by each order's own statement
  int cia_ = -1, number_ = -1, doc_ = -1, product_ = -1, item_ = -1, cd_ = -1, ref_ = -1,
      pairs_ = -1;  // the movements' columns
  bool asked_ = false;
  Key key_, last_;  // the keys of the order asked for last and the one before
  Key rowKey_;      // the current movement's, when read (rowKeyRead_)
  bool rowKeyRead_ = false;
  // Texts of the movement read last, their room kept from row to row.
  QString ciaText_, pairsText_, refText_, codeText_;
};

}  // namespace vyk6::entities
