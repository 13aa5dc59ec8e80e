// Counting the processed rows a range of change dates takes again.
#include "Vyk6Lib/Reprocessed.h"

#include <memory>

#include "Vyk6Lib/Database.h"
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/Status.h"
#include "engine/object/EngineAccess.h"

namespace vyk6::pass {

namespace {

// The same range as the pass's criterion (Pass.h): from the first day's
// start to 23:59:00 of the last, compared as the pass compares, with the
// bounds bound as texts.
Status CountIn(Connection& staging, const Request& request, qint64* count) {
  const QString code = ActionCode(request.action);
  QVariantList bound{
      request.from->toString(QStringLiteral("yyyyMMdd")),
      request.to->toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" 23:59:00")};
  if (!code.isEmpty()) bound << code;
  for (const Entity* entity : PassOrder()) {
    if (request.entity && request.entity != entity) continue;
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + entity->table +
                  QStringLiteral(" WHERE UpdateDate BETWEEN ? AND ? AND StatusFlag=1");
    if (!code.isEmpty()) sql += QStringLiteral(" AND ActionType=?");
    RecordSet rs;
    if (Status s = staging.OpenRecordSet(sql, rs, bound); !s.ok()) return s;
    if (rs.RecordCount() > 0) {
      rs.MoveFirst();
      *count += rs.Value(0).toLongLong();
    }
    rs.Close();
  }
  return Status::Ok();
}

}  // namespace

bool ProcessedInRange(Vyk6Lib::clVyk6& engine, const Request& request, qint64* count,
                      QString* error) {
  *count = 0;
  if (error) error->clear();
  if (!request.from || !request.to) return true;
  Engine& e = EngineAccess::Of(engine);
  Status s;
  if (Connection* open = e.CnnDestino.get(); open && open->State() == ObjectState::Open) {
    s = CountIn(*open, request, count);
  } else {
    std::unique_ptr<Connection> own = e.platform.data->NewConnection();
    own->SetReadOnly(true);
    own->SetConnectionString(e.p.CnnDestString);
    s = own->Open();
    if (s.ok()) s = CountIn(*own, request, count);
    own->Close();
  }
  if (!s.ok()) {
    *count = 0;
    if (error) *error = s.error().description;
  }
  return s.ok();
}

}  // namespace vyk6::pass
