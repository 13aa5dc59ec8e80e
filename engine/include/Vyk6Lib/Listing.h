// The listing of staging rows: the query by table, processing state, change
// dates and action, as the report window and `vyk6 report` show it.
#pragma once

#include <optional>

#include <QDate>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {
struct CheckedRequest;
struct Entity;
}  // namespace vyk6

namespace vyk6::listing {

enum class State { Unprocessed, Processed, All };

struct Request {
  const Entity* entity = nullptr;  // the table listed; REQUIRES: set
  State state = State::Unprocessed;
  std::optional<QDate> from;  // both set: UpdateDate range
  std::optional<QDate> to;
  QString action;  // "A", "U" or "D"; empty for every action
};

// The listing a checked request asks for, in `state`.
VYK6_EXPORT Request RequestOf(const CheckedRequest& checked, State state);

// The select list + FROM + WHERE (when there is a condition) + ORDER BY.
//   Customer, Processed, 01-03-2024..05-03-2024, "U" ->
//   "SELECT CustomerId,... FROM Customer WHERE StatusFlag<>0 AND UpdateDate
//    BETWEEN '20240301' AND '20240305 23:59:00' AND ActionType='U' ORDER BY CustomerId"
VYK6_EXPORT QString Query(const Request& request);

// The grid caption: the table's name, plus " /Sin procesar" or " /Procesado".
VYK6_EXPORT QString Caption(const Request& request);

}  // namespace vyk6::listing
