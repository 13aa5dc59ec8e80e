// The fair limit of the business-to-staging runs on SQLite: a bare program
// on the SQLite C API that does a run's work, no more and no less (see
// ExportLimit.cpp). It is handed what it takes from the engine in a job, so
// that it runs as a program of its own, without Qt or the engine
// (vyk6_bench_export_limit).
#pragma once

#include <string>

#include "bench/LimitJob.h"

namespace bench {

// What the limit is handed (a LimitJob), read from the engine before the
// clock:
// - the settings the staging rows take, by the names of the engine's
//   fields: VkProvedor, VkTerminal, VkPais, VkIsoLeng, VkAccion,
//   VkTipoProvee, VkTipoEstacion, VkTipoOrden, CiaIdProvee, VkNitEmpresa,
//   VkSucEmpresa, CarEntryType, CarCarrierType, CarHostRouteCode and
//   DelEnviaCompart as texts in UTF-8; VkEnviarNitEmp as 0 or 1; VkFecha
//   and VkFechaVence as yyyymmdd (empty for an unset date);
// - for each staging table T (Account, Customer, Supplier, Carrier,
//   Driver, Vehicle, Delivery): "T.source", the run's source statement
//   with the caller's condition, as the engine opens it; "T.insert", the
//   INSERT ... VALUES (?,...) the run writes each row with, the engine's
//   own column list;
// - "Driver.lookup": the statement that reads a driver's transport
//   company by its key (one mark); "Delivery.movements": the statement
//   that reads the movements of the run's orders beside them, with the
//   same condition.
//
// Runs the export of `table` from the business database `business` into
// the staging database `staging`, each row its own transaction (`batch`
// 0) or in transactions of `batch` rows; the rows written. Exits with 3,
// saying why, on a row the engine refuses, and where this program does less
// than the engine (a date in a form only the engine's long way reads, a
// value of a kind the demo data never holds, an order whose movements the
// engine would read with its own statement).
long long RunExportLimit(const LimitJob& job, const std::string& table, const std::string& business,
                         const std::string& staging, int batch);

}  // namespace bench
