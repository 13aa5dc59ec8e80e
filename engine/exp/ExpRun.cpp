// The business-to-staging run skeleton.
#include "engine/exp/ExpRun.h"

#include "Vyk6Lib/Entities.h"
#include "engine/connection/Connections.h"
#include "engine/connection/Dialect.h"
#include "engine/object/Engine.h"
#include "engine/source/SourceQueries.h"
#include "platform/EventPump.h"

namespace vyk6::exp {

bool BuildValues(Engine& e, const QString& label, StagingRow* values,
                 const std::function<StagingRow()>& build) {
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

  QString insert;  // the head with a ? mark per column, once the columns are known
  rs.MoveFirst();
  for (qint64 n = 1; !rs.Eof(); ++n) {
    if (!e.platform.pump->Pump({label, n, total})) return false;
    StagingRow values;
    if (!run.row(e, rs, *source, &values)) return false;
    if (!errors.Retry(label, [&]() -> Status {
          if (!e.CnnDestino)
            return LibraryError(err::kObjectNotSet, QStringLiteral("la conexión de destino"));
          const Provider provider = e.CnnDestino->provider();
          if (insert.isEmpty()) {
            QString marks(values.size() * 2 - 1, u',');
            for (qsizetype i = 0; i < marks.size(); i += 2) marks[i] = u'?';
            insert = dialect::Adapted(provider,
                                      e.w.SqlCampos + QStringLiteral(" VALUES (") + marks + u')');
          }
          return e.CnnDestino->ExecutePrepared(insert,
                                               values.BoundValues(provider == Provider::SQLite));
        }))
      return false;
    rs.MoveNext();
  }
  rs.Close();
  return true;
}

}  // namespace vyk6::exp
