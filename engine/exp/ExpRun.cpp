// The business-to-staging run skeleton.
#include "engine/exp/ExpRun.h"

#include "Vyk6Lib/Entities.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/object/Engine.h"
#include "engine/source/SourceQueries.h"
#include "platform/EventPump.h"

namespace vyk6::exp {

bool BuildValues(Engine& e, const QString& label, QString* values,
                 const std::function<QString()>& build) {
  return e.errors.Retry(label, [&] { *values = build(); });
}

bool Run(Engine& e, const ExpRun& run, const QString& agCri, Connection* agOCnnx, bool agCetna) {
  connection::VerificaConexiones(e, agCetna, true);
  const ErrorBox& errors = e.errors;
  const QString& label = run.entity.expLabel;
  if (run.start) run.start(e);
  Connection* source = nullptr;
  if (!source::OpenSource(e, label, run.entity.id, agCri, agOCnnx, agCetna, &source)) return false;
  RecordSet& rs = *e.RsOrigen;
  const qint64 total = rs.RecordCount();
  if (total < 1) {
    rs.Close();
    return true;
  }
  if (run.prepare && !run.prepare(e, *source)) return false;
  e.w.SqlCampos = run.head;

  rs.MoveFirst();
  for (qint64 n = 1; !rs.Eof(); ++n) {
    if (!e.platform.pump->Pump({label, n, total})) return false;
    QString values;
    if (!run.row(e, rs, *source, &values)) return false;
    if (!errors.Retry(label, [&]() -> Status {
          if (!e.CnnDestino)
            return LibraryError(err::kObjectNotSet, QStringLiteral("la conexión de destino"));
          return e.CnnDestino->Execute(
              dialect::Adapted(e.CnnDestino->provider(), e.w.SqlCampos + values));
        }))
      return false;
    rs.MoveNext();
  }
  rs.Close();
  return true;
}

}  // namespace vyk6::exp
