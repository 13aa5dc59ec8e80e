// The report grid's column formatting by field type: width (in twips, the
// grid's unit: 1/1440 inch at the screen's logical resolution), number
// format and alignment. Column and field are paired by position.
//
//   type codes                     twips  format                  right
//   2, 16, 17 (small integers)       800  -                       no
//   3 (integer)                     1000  -                       yes
//   4, 5, 14, 131 (reals, decimal)  1400  "Standard"              yes
//   6 (currency)                    1500  "Standard"              yes
//   7, 133, 134, 135 (dates)        1800  "dd/mmm/yyyy hh:mm:ss"  yes
//   11 (Boolean)                     700  "YES/NO"                no
//   129, 130, 200-203 (texts)       by defined size: 1-3 500, 4-10 1200,
//                                   11-20 1500, 21-40 1600, 41-60 1800,
//                                   61-100 2200, anything else 2500
//   any other type                  left as the grid made it
// The twips suit a narrower font than the one installed: a date column is
// widened to the width its whole "dd/mmm/yyyy hh:mm:ss" takes in the grid's
// font (at any scale), and every column to the width of its heading and of
// its cells (these up to 2500 twips, or the column's own width when wider).
#pragma once

#include <QString>

namespace vyk6 {
class RecordSet;
struct FieldInfo;
}  // namespace vyk6
class DataGrid;

namespace mVyk6 {

struct FormatoColumna {
  int twips = 0;         // 0: the column keeps the grid's width and format
  QString numberFormat;  // empty: the value as it is
  bool right = false;
};

// The settings of the table above for one field.
FormatoColumna FormatoDeCampo(const vyk6::FieldInfo& field);

// Twips as pixels at `dpi` logical dots per inch, rounded.
//   Pixeles(1440, 96) == 96; Pixeles(500, 96) == 33
int Pixeles(int twips, double dpi);

// Gives every column of `grid` the settings of the field of `rs` with the
// same index (a date column at least as wide as its text in the grid's
// font, every column as wide as its heading and its cells); the grid must
// show `rs`'s fields in order.
void FmtGrid(DataGrid& grid, const vyk6::RecordSet& rs);

}  // namespace mVyk6
