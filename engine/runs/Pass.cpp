// The pass over the seven staging tables.
#include "Vyk6Lib/Pass.h"

#include <cmath>

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/FlatFileClaim.h"
#include "Vyk6Lib/Request.h"
#include "Vyk6Lib/clVyk6.h"
#include "engine/object/EngineAccess.h"
#include "platform/Regional.h"

namespace vyk6::pass {

using regional::IsBlank;

Request RequestOf(const CheckedRequest& checked) {
  Request r;
  r.entity = checked.entity;
  r.action = checked.action;
  r.from = checked.from;
  r.to = checked.to;
  return r;
}

QString Criterion(const Request& r) {
  QString c;
  if (r.from && r.to) {
    c = QStringLiteral("UpdateDate BETWEEN '") + r.from->toString(QStringLiteral("yyyyMMdd")) +
        QStringLiteral("' AND '") + r.to->toString(QStringLiteral("yyyyMMdd")) +
        QStringLiteral(" 23:59:00'");
  } else {
    c = QStringLiteral("StatusFlag=0");
  }
  const QString code = ActionCode(r.action);  // only ever A, U or D in the statement
  if (!code.isEmpty()) c += QStringLiteral(" AND ActionType='") + code + u'\'';
  return c;
}

Result Procesar(Vyk6Lib::clVyk6& engine, const Request& request, const Hooks& hooks) {
  Result result;
  Engine& e = EngineAccess::Of(engine);

  // One pass at a time on a flat file, across processes.
  std::unique_ptr<FlatFileClaim> claim;
  if (request.markRows) {
    claim = FlatFileClaim::Take(engine, FlatFileClaim::Writer::Pass, &result.message);
    if (!claim) {
      result.ok = false;
      result.refused = true;
      return result;
    }
  }

  const QString criterion = Criterion(request);
  e.markRows = request.markRows;
  for (const Entity* entity : PassOrder()) {
    if (request.entity && request.entity != entity) continue;
    if (hooks.stopRequested && hooks.stopRequested()) {
      result.stopped = true;
      break;
    }
    if (hooks.onTable) hooks.onTable(*entity);
    e.stats = RunStats{};
    const bool ok = (engine.*entity->file)(criterion);
    if (!ok) ++result.failures;
    result.tables.append({entity, ok, e.stats.selected, e.stats.written, e.stats.marked});
  }
  e.markRows = true;
  engine.CerrarArchivo();
  engine.FinCnxDestino();
  result.ok = result.failures == 0 && !result.stopped;
  return result;
}

int IntervalSeconds(const QString& optTiempo) {
  auto whole = [](const QString& t) -> qint64 {
    if (IsBlank(t)) return 0;
    const auto v = regional::TextToReal(t);
    if (!v || !std::isfinite(*v) || std::fabs(*v) > 1e9) return 0;
    return static_cast<qint64>(std::nearbyint(*v));
  };
  qint64 minutes = 0;
  qint64 seconds = 0;
  const qsizetype comma = optTiempo.indexOf(u',');
  if (comma < 1) {
    minutes = whole(optTiempo);
  } else {
    minutes = whole(optTiempo.left(comma));
    seconds = whole(optTiempo.mid(comma + 1));
  }
  const qint64 total = minutes * 60 + seconds;
  if (total <= 0) return 0;
  return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
}

}  // namespace vyk6::pass
