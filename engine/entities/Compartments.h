// The compartment list of a loading order, from its item movements: which
// product goes into which compartment of the tank truck, and how much. The
// staging and flat-file order runs send the list (OrderItems).
#pragma once

#include <QString>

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

}  // namespace vyk6::entities
