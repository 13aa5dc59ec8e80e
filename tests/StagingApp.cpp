// The test application folder.
#include "tests/StagingApp.h"

#include <stdexcept>

#include <QFile>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/Setup.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6::test {

namespace {

// Builds a throwaway application folder and gives tests direct access to its two databases and its
// output file. Statements on staging.db share one connection, opened on first use and kept until
// Release, while a statement on the configuration store opens a connection of its own and drops it
// afterwards. Insert lays a test's values over a default row and sends the result through Exec. A
// failed status becomes an exception that carries the step or the SQL, so a broken set-up stops
// the test with its cause.
void Check(const Status& s, const QString& what) {
  if (!s.ok()) throw std::runtime_error((what + ": " + s.ToString()).toStdString());
}

// clang-format off
Row Defaults(const QString& table) {
  const QVariant now = QStringLiteral("20241213 10:00:00");
  if (table == "Carrier")
    return {{"TerminalID", "1"}, {"CarrierNumber", "100"}, {"CarrierName", "Transportes"},
            {"ActionType", "A"}, {"UpdateDate", now}};
  if (table == "Driver")
    return {{"TerminalID", "1"}, {"DriverNumber", "200"}, {"DriverName", "Conductor"},
            {"CarrierNumber", "45"}, {"CardNumber", "12345678"}, {"LastLoadDate", "20241201"},
            {"ActionType", "A"}, {"UpdateDate", now}};
  if (table == "Vehicle")
    return {{"TerminalID", "1"}, {"VehicleNumber", "ABC123"}, {"CarrierNumber", "100"},
            {"NumberofCompartments", 3}, {"Compart1Size", 8000}, {"Compart2Size", 8000},
            {"Compart3Size", 6000}, {"Compart4Size", 0}, {"Compart5Size", 0},
            {"ActionType", "A"}, {"UpdateDate", now}};
  if (table == "Account")
    return {{"SupplierNumber", "1"}, {"CustomerNumber", "300"}, {"AccountNumber", "01"},
            {"AccountName", "Estación Norte"}, {"AccountType", "R"}, {"ActionType", "A"},
            {"UpdateDate", now}};
  if (table == "Customer")
    return {{"SupplierNumber", "1"}, {"CustomerNumber", "300"}, {"CustomerType", "C"},
            {"CustomerName", "Cliente"}, {"ActionType", "A"}, {"UpdateDate", now}};
  if (table == "Supplier")
    return {{"SupplierNumber", "400"}, {"SupplierType", "C"}, {"SupplierName", "Proveedor"},
            {"ActionType", "A"}, {"UpdateDate", now}};
  // Delivery
  Row r = {{"RecordType", "O"}, {"SupplierNumber", "1"}, {"OrderNumber", "1001"},
           {"TerminalID", "1"}, {"CustomerNumber", "300"}, {"AccountNumber", "01"},
           {"OrderDate", "20241213"}, {"OrderTime", "20241213 09:30:00"},
           {"DriverNumber", "200"}, {"CarrierNumber", "100"}, {"TruckNumber", "ABC123"},
           {"TrailerNum1", "ABC123"}, {"ActionType", "A"}, {"UpdateDate", now}};
  // Compartment 1 carries product 123 with quantity 5000; compartments 2 to 5 get empty text and
  // 0, so these columns are not NULL.
  for (int n = 1; n <= 5; ++n) {
    r.append({QStringLiteral("Compartment%1").arg(n), n == 1 ? QVariant("1") : QVariant("")});
    r.append({QStringLiteral("ProductID%1").arg(n), n == 1 ? QVariant("123") : QVariant("")});
    r.append({QStringLiteral("OrderQuantity%1").arg(n), n == 1 ? 5000 : 0});
  }
  return r;
}
// clang-format on

}  // namespace

StagingApp::StagingApp(const Platform& platform) : platform_(platform) {
  if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  // The slash is needed because file names are joined to the folder by plain concatenation.
  folder_ = dir_.path() + "/";
  Check(config::InitApplicationFolder(folder_, platform_), "init");
}

Connection& StagingApp::Staging() {
  if (!staging_) {
    staging_ = platform_.data->NewConnection();
    staging_->SetConnectionString("Provider=SQLite;Data Source=" + folder_ + "staging.db");
    Check(staging_->Open(), "open staging.db");
  }
  return *staging_;
}

// Replaces a default in place when the column name matches exactly, case included, and appends the
// column otherwise.
qint64 StagingApp::Insert(const QString& table, const Row& values) {
  Row row = Defaults(table);
  for (const auto& [column, value] : values) {
    bool replaced = false;
    for (auto& [c, v] : row)
      if (c == column) {
        v = value;
        replaced = true;
      }
    if (!replaced) row.append({column, value});
  }
  QStringList columns, marks;
  QVariantList bound;
  for (const auto& [c, v] : row) {
    columns << c;
    marks << "?";
    bound << v;
  }
  // Table and column names cannot be bound in SQL, so they go into the text; the values are bound
  // in the same order as the columns.
  Exec("INSERT INTO " + table + " (" + columns.join(',') + ") VALUES (" + marks.join(',') + ")",
       bound);
  // SQLite keeps the last row id per connection, so this must run on the connection that did the
  // INSERT.
  return Scalar("SELECT last_insert_rowid()").toLongLong();
}

void StagingApp::Exec(const QString& sql, const QVariantList& bound) {
  Check(Staging().Execute(sql, bound), sql);
}

QVariant StagingApp::Scalar(const QString& sql) {
  RecordSet rs;
  Check(Staging().OpenRecordSet(sql, rs), sql);
  return rs.RecordCount() > 0 ? rs.Value(0) : QVariant();
}

// The engine supplies the connection string once it has been given the folder; the caller owns the
// open connection.
std::unique_ptr<Connection> StagingApp::Store() {
  Vyk6Lib::clVyk6 engine(platform_);
  engine.GetPwdDbConfig(folder_);
  auto store = platform_.data->NewConnection();
  store->SetConnectionString(engine.GetCnxionParametros());
  Check(store->Open(), "open dbini.mdb");
  return store;
}

void StagingApp::SetOption(int number, const QString& value) {
  // An UPDATE that matches no row succeeds, so an unknown option number changes nothing and raises
  // no error.
  ExecStore("UPDATE VykOptions SET Valor=? WHERE NumOpc=?", {value, number});
}

void StagingApp::ExecStore(const QString& sql, const QVariantList& bound) {
  Check(Store()->Execute(sql, bound), sql);
}

QVariant StagingApp::StoreScalar(const QString& sql, const QVariantList& bound) {
  RecordSet rs;
  // The temporary connection ends with this statement, so the record set must still hold its rows
  // when it is read below.
  Check(Store()->OpenRecordSet(sql, rs, bound), sql);
  return rs.RecordCount() > 0 ? rs.Value(0) : QVariant();
}

QStringList StagingApp::Lines(bool* complete) const {
  QFile f(flatFile());
  if (complete) *complete = true;
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray all = f.readAll();
  // An empty file counts as complete; "a\r\n" does too, but "a\n" does not.
  if (complete) *complete = all.isEmpty() || all.endsWith("\r\n");
  QStringList lines;
  for (const QByteArray& l : all.split('\n')) {
    QByteArray line = l;
    if (line.endsWith('\r')) line.chop(1);
    // Splitting "a\r\nb\r\n" leaves an empty last piece, dropped here. Blank lines inside the file
    // are dropped as well, so an index into the result counts non-empty lines.
    if (!line.isEmpty()) lines << cp1252::Decode(line);
  }
  return lines;
}

}  // namespace vyk6::test
