// How a connection fills a record set: with values, with the rows as the
// database gave them, or streamed a window at a time. The library's own: a
// client of it only reads a set (RecordSet in Database.h).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QList>
#include <QVariant>

#include "Vyk6Lib/Database.h"

namespace vyk6 {

// A streamed set reads its rows as MoveNext reaches them, a window at a
// time, so that a result of any size holds one window in memory. The
// window holds its rows as the database gave them (RawCell, the bytes of
// texts and blobs in one buffer); a value becomes a QVariant, through the
// connection's `make`, when it is first asked for, so that the columns no
// one reads cost no conversion.
struct RawCell {
  // kMade: a value the feed made itself, `integer` indexing RawRows::made.
  enum Kind : quint8 { kNull, kInteger, kReal, kAscii, kUtf8, kBlob, kMade };
  Kind kind = kNull;
  qint64 integer = 0;
  double real = 0;
  qsizetype offset = 0, size = 0;  // kAscii, kUtf8, kBlob: the bytes in RawRows::bytes
};
struct RawRows {
  std::vector<RawCell> cells;  // FieldCount() per row, one row after another
  std::string bytes;
  QList<QVariant> made;
};
// Appends up to `rows` rows to *raw and sets *end when no row follows them.
using RowFeed = std::function<Status(qsizetype rows, RawRows* raw, bool* end)>;
// The value of a cell of column `field`.
using MakeValue = std::function<QVariant(const RawCell& cell, const RawRows& raw, int field)>;

// A streamed set whose current row is its statement's own: nothing is held
// but what the statement holds, each value read from it when asked for.
class LiveRows {
 public:
  virtual ~LiveRows() = default;
  // Steps to the next row: *end when there is none, or when the reading
  // failed (the status says why).
  virtual Status Step(bool* end) = 0;
  // The current row. REQUIRES: the last Step found one.
  virtual const RowCursor& Current() const = 0;
};

struct RecordSetFill {
  // Replaces the fields and rows of `rs` and opens it at the first row.
  // `cells` holds the rows one after another, FieldCount() values each.
  static void Fill(RecordSet& rs, QList<FieldInfo> fields, QList<QVariant> cells);
  // As Fill, with the rows as the database gave them, each value made by
  // `make` when it is first asked for (see Stream). `plain[i]`: `make`
  // makes a cell of field i as it is stored (a Null a null value, a whole
  // number a qlonglong, a real a double, ASCII or plain UTF-8 a QString),
  // so that a reader may take it from the cell itself (RecordSetCursor).
  static void FillRaw(RecordSet& rs, QList<FieldInfo> fields, RawRows raw, MakeValue make,
                      QList<bool> plain = {});
  // Replaces the fields and rows of `rs` with the first `window` rows of
  // `feed` and opens it at the first row; `plain` as FillRaw says.
  static void Stream(RecordSet& rs, QList<FieldInfo> fields, RowFeed feed, MakeValue make,
                     qsizetype window, QList<bool> plain = {});
  // Replaces the fields and rows of `rs` with the rows of `rows`, at the
  // first (RecordSet's window of 0), and opens it.
  static void StreamLive(RecordSet& rs, QList<FieldInfo> fields, std::unique_ptr<LiveRows> rows);
};

}  // namespace vyk6
