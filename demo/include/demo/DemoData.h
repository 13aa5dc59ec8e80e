// Demo data: a seeded, realistic business database of a fuel distributor,
// written through the platform's data access, so the same data set lands in
// SQLite or PostgreSQL. A few companies, hundreds of third parties (customers
// with their agencies, suppliers, transport companies and their drivers),
// vehicles with their compartment capacities, and loading orders with their
// item movements; Spanish names with accents and ñ, and a few awkward values
// (an apostrophe in a name, a 60-character name, Nulls where the interface
// allows them, a transport company coded "0", a driver whose company is not
// in the database). The size grows with the number of orders, for the
// benchmarks.
#pragma once

#include <QString>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/Status.h"

namespace vyk6 {
class Connection;
class DataAccess;
}  // namespace vyk6

namespace vyk6::demo {

struct Options {
  int orders = 300;         // loading orders; the master data grows with them
  quint64 seed = 20240315;  // the same seed gives the same data set
};

struct Counts {
  int places = 0, customers = 0, suppliers = 0, carriers = 0, drivers = 0, agencies = 0,
      vehicles = 0, products = 0, orders = 0, movements = 0;
};

// The business schema script of a database kind: SQLite or PostgreSQL (any
// other kind gets the SQLite script).
QString SchemaScript(Provider provider);

// Creates the business tables on an open connection; the kind comes from the
// connection's connection string.
Status CreateSchema(Connection& cnn);

// Fills the empty business tables on an open connection, in one
// transaction (rolled back on failure).
Status Fill(Connection& cnn, const Options& options, Counts* counts = nullptr);

// A new SQLite business database at `path` with the tables and the data.
// Fails, changing nothing, when the file exists.
Status CreateBusinessDatabase(const QString& path, DataAccess& data, const Options& options,
                              Counts* counts = nullptr);

// The connection string of an SQLite database file.
QString SqliteConnectionString(const QString& path);

}  // namespace vyk6::demo
