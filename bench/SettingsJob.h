// The settings of an engine object that both limits take, into their job
// (see PassLimit.h and ExportLimit.h), by the names of the engine's
// fields: texts in UTF-8, dates as yyyymmdd (empty for an unset date).
#pragma once

#include <string>

#include <QDateTime>
#include <QString>

#include "bench/LimitJob.h"
#include "engine/object/Engine.h"

namespace bench {

// A date setting as a job holds it.
inline std::string JobDate(const QDateTime& d) {
  return d.isValid() ? d.date().toString(QStringLiteral("yyyyMMdd")).toStdString() : std::string();
}

// The settings the pass's limit and the fair limit of the exports both
// take: the supplier, terminal, country and language, the supplier's and
// order's types and the company's supplier, the two dates, and the
// carriers' entry type, type and route code and whether orders send their
// compartments.
inline void PutSharedSettings(const vyk6::Engine& e, LimitJob* job) {
  const vyk6::Properties& p = e.p;
  const vyk6::PrivateSettings& o = e.opt;
  const auto put = [&](const char* name, const QString& value) {
    (*job)[name] = value.toStdString();
  };
  put("VkProvedor", p.VkProvedor);
  put("VkTerminal", p.VkTerminal);
  put("VkPais", p.VkPais);
  put("VkIsoLeng", p.VkIsoLeng);
  put("VkTipoProvee", p.VkTipoProvee);
  put("VkTipoOrden", p.VkTipoOrden);
  put("CiaIdProvee", p.CiaIdProvee);
  (*job)["VkFecha"] = JobDate(p.VkFecha);
  (*job)["VkFechaVence"] = JobDate(p.VkFechaVence);
  put("CarEntryType", o.CarEntryType);
  put("CarCarrierType", o.CarCarrierType);
  put("CarHostRouteCode", o.CarHostRouteCode);
  put("DelEnviaCompart", o.DelEnviaCompart);
}

}  // namespace bench
