// The pass over the seven staging tables.
#include "engine/runs/Pass.h"

#include <cmath>

#include "Vyk6Lib/clVyk6.h"
#include "engine/object/EngineAccess.h"
#include "platform/FileLock.h"
#include "platform/Regional.h"

namespace vyk6::pass {

using regional::IsBlank;
using regional::Trim;

const QStringList& Tables() {
  static const QStringList tables = {
      QStringLiteral("Account"), QStringLiteral("Carrier"),  QStringLiteral("Customer"),
      QStringLiteral("Delivery"), QStringLiteral("Driver"), QStringLiteral("Supplier"),
      QStringLiteral("Vehicle")};
  return tables;
}

const QStringList& PassOrder() {
  static const QStringList order = {
      QStringLiteral("Delivery"), QStringLiteral("Carrier"), QStringLiteral("Customer"),
      QStringLiteral("Account"),  QStringLiteral("Driver"),  QStringLiteral("Supplier"),
      QStringLiteral("Vehicle")};
  return order;
}

const QStringList& ActionWords() {
  static const QStringList words = {QStringLiteral("Adiciona"), QStringLiteral("Actualiza"),
                                    QStringLiteral("Elimina")};
  return words;
}

QString ActionCode(const QString& word) {
  const QString w = Trim(word);
  if (w == u"Adiciona") return QStringLiteral("A");
  if (w == u"Actualiza") return QStringLiteral("U");
  if (w == u"Elimina") return QStringLiteral("D");
  return QString();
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
  const QString code = ActionCode(r.action);
  if (!code.isEmpty()) c += QStringLiteral(" AND ActionType='") + code + u'\'';
  return c;
}

namespace {
using Run = bool (Vyk6Lib::clVyk6::*)(const QString&);

Run RunOf(const QString& table) {
  if (table == u"Delivery") return &Vyk6Lib::clVyk6::FileOrdenes;
  if (table == u"Carrier") return &Vyk6Lib::clVyk6::FileEmpTransp;
  if (table == u"Customer") return &Vyk6Lib::clVyk6::FileClientes;
  if (table == u"Account") return &Vyk6Lib::clVyk6::FileAgencias;
  if (table == u"Driver") return &Vyk6Lib::clVyk6::FileConductores;
  if (table == u"Supplier") return &Vyk6Lib::clVyk6::FileProveedores;
  return &Vyk6Lib::clVyk6::FileVehiculo;
}
}  // namespace

Result Procesar(Vyk6Lib::clVyk6& engine, const Request& request, const Hooks& hooks) {
  Result result;
  Engine& e = EngineAccess::Of(engine);

  // One pass at a time on a flat file, across processes.
  std::unique_ptr<FileLock> lock;
  if (request.markRows) {
    bool busy = false;
    Status status;
    const QString path = e.p.VkDirArchivo + e.p.VkFilename;
    lock = FileLock::TryLock(path, &busy, &status);
    if (!lock) {
      result.ok = false;
      result.refused = true;
      result.message = busy ? QStringLiteral("another pass is running on %1").arg(path)
                            : status.error().description;
      return result;
    }
    // A pass killed in the middle of a record may have left part of it.
    lock->CutIncompleteLastLine();
  }

  const QString criterion = Criterion(request);
  const QString table = Trim(request.table);
  e.markRows = request.markRows;
  for (const QString& name : PassOrder()) {
    if (!table.isEmpty() && table != name) continue;
    if (hooks.stopRequested && hooks.stopRequested()) {
      result.stopped = true;
      break;
    }
    if (hooks.onTable) hooks.onTable(name);
    e.stats = RunStats{};
    const bool ok = (engine.*RunOf(name))(criterion);
    if (!ok) ++result.failures;
    result.tables.append({name, ok, e.stats.selected, e.stats.written, e.stats.marked});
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
