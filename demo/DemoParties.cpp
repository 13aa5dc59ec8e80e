// Master data of the demo: places, third parties, agencies, products,
// vehicles.
#include "DemoGenerator.h"

#include <algorithm>

#include "Vyk6Lib/Database.h"

namespace vyk6::demo {

using namespace Qt::StringLiterals;

namespace {
// Sizes of the master data for a number of orders.
int CustomersFor(int orders) { return 150 + orders / 25; }
// Integer division makes these sizes grow in steps: the default 300 orders give 20 suppliers, 12
// carriers, 66 drivers and 57 vehicles. The fixed part matters too. It keeps carriers_ and
// drivers_ filled for the later picks, and it makes sure the rows with special values, chosen by a
// low index, exist at the smallest size.
int SuppliersFor(int orders) { return 20 + orders / 2000; }
int CarriersFor(int orders) { return 12 + orders / 1000; }
int DriversFor(int orders) { return 60 + orders / 50; }
int VehiclesFor(int orders) { return 50 + orders / 40; }

// The awkward names the data set always holds.
const QString kApostropheCustomer = u"Estación D'Ávila Ltda."_s;
const QString kLongCustomer =
    u"Compañía Distribuidora de Combustibles y Lubricantes del Sur"_s;  // 60
const QString kApostropheDriver = u"Ana D'Alessandro Ñáñez"_s;
const QString kApostropheAgency = u"Bomba La Esquina de O'Higgins"_s;
}  // namespace

// Dates are counted from the fixed day 2024-03-15 and not from today, and the random source starts
// from the seed. Together they make a run repeatable on another day.
Generator::Generator(Connection& cnn, const Options& options)
    : cnn_(cnn), options_(options), r_(options.seed), base_(2024, 3, 15) {}

QVariant Generator::DateText(const QDate& d) { return d.toString(u"yyyy-MM-dd"_s); }
QVariant Generator::DateTimeText(const QDateTime& d) {
  return d.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

// Builds one mark for each column, so three columns give "?,?,?". The values must come in the
// order of the columns. They are bound and not written into the statement, which is why a name
// with an apostrophe needs no escaping here; table and column names do go in as text.
Status Generator::Insert(const QString& table, const QStringList& columns,
                         const QVariantList& values) {
  QString marks = u"?"_s;
  for (qsizetype i = 1; i < columns.size(); ++i) marks += u",?"_s;
  return cnn_.Execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u','), marks),
                      values);
}

// A running total with a step of at least 1, so the numbers rise with gaps and this counter gives
// none of them twice.
QString Generator::CompanyId() { return QString::number(nextCompany_ += r_.Between(1, 997)); }

// Draws from two separate rising counters, about 30 in 100 from the long one. Which counter is
// used costs one draw and the step another, so a change here shifts all the random data that
// follows.
QString Generator::PersonId() {
  if (r_.Chance(30)) return QString::number(nextLongPerson_ += r_.Between(1, 99991));
  return QString::number(nextPerson_ += r_.Between(1, 9999));
}

// Three letters out of 23 (no I, O or Q) and a number padded to three digits: K, F, T and 7 give
// "KFT007". That leaves about 12 million plates. A plate already in plates_ is drawn again, so the
// loop ends as long as far fewer vehicles than that are asked for.
QString Generator::Plate() {
  static const QString letters = u"ABCDEFGHJKLMNPRSTUVWXYZ"_s;
  for (;;) {
    QString plate;
    for (int i = 0; i < 3; ++i)
      plate += letters.at(r_.Between(0, static_cast<int>(letters.size()) - 1));
    plate += u"%1"_s.arg(r_.Between(1, 999), 3, 10, QChar(u'0'));
    if (!plates_.contains(plate)) {
      plates_.insert(plate);
      return plate;
    }
  }
}

// Writes the same list of towns that Party and Agencies pick from, so the IdLocal of their rows
// has its row here. Stops at the first failure, with the count at the rows already written.
Status Generator::Places() {
  for (const Town& t : Towns()) {
    Status s = Insert(u"Localidades"_s, {u"IdLocal"_s, u"Localidad"_s, u"IdDep"_s},
                      {t.code, t.name, t.department});
    if (!s.ok()) return s;
    ++counts_.places;
  }
  return Status::Ok();
}

// One Terceros row; flags are EsCliente, EsProveedor, EsTransportador, EsConductor.
Status Generator::Party(const QString& id, const QString& name, const QString& codigo,
                        const QVariantList& flags, bool nullPhone, bool nullContact,
                        bool nullSince) {
  const Town& town = r_.Pick(Towns());
  // Between 30 and 3650 days before the base date, so at the latest 2024-02-14.
  const QDate since = base_.addDays(-r_.Between(30, 3650));
  // A braced list is evaluated from left to right, so the street is drawn before the phone. The
  // phone is drawn only when it is kept.
  QVariantList values{id,         name,      codigo,
                      Street(r_), town.code, nullPhone ? QVariant() : QVariant(Phone(r_))};
  values[2] = codigo.isNull() ? QVariant(u""_s) : QVariant(codigo);  // no code: an empty one
  // Appends the four flags as four separate values. With six values before them and four after,
  // they make up the 14 columns below, so a caller must pass exactly four.
  values << flags;
  // The date added comes from the same day as FecIngreso and is written even when FecIngreso
  // itself is Null.
  values << (nullContact ? QVariant() : QVariant(PersonName(r_)))
         << (nullSince ? QVariant() : DateText(since)) << u"A"_s
         << DateTimeText(QDateTime(since, QTime(8, 0)));
  return Insert(u"Terceros"_s,
                {u"IdTercero"_s, u"RazonSocial"_s, u"Codigo"_s, u"Direccion"_s, u"IdLocal"_s,
                 u"Telefono"_s, u"EsCliente"_s, u"EsProveedor"_s, u"EsTransportador"_s,
                 u"EsConductor"_s, u"NomRepLeg"_s, u"FecIngreso"_s, u"IdEstado"_s, u"FechaAdd"_s},
                values);
}

// Adds the driver's own row to a party that Party has just written under the same id. The carrier
// may be Null or an id without a row in Terceros.
Status Generator::DriverDetails(const QString& id, const QVariant& carrier) {
  // Years are counted as 365 days. The youngest driver, 22 * 365 = 8030 days before the base date,
  // is born on 2002-03-21, six days short of 22 years.
  const QDate born = base_.addDays(-r_.Between(22 * 365, 60 * 365));
  const QDate licence = base_.addDays(-r_.Between(100, 3000));
  // Stays Null for about one driver in ten. The others get eight digits or, less often, ten:
  // 123456789 and 4 are joined as text to 1234567894, since many ten-digit numbers do not fit a
  // 32-bit int.
  QVariant card;
  if (!r_.Chance(10))
    card = r_.Chance(20) ? u"%1%2"_s.arg(r_.Between(100000000, 999999999)).arg(r_.Between(0, 9))
                         : u"%1"_s.arg(r_.Between(10000000, 99999999));
  // Counted from the licence date and not from the base date, so some licences have already
  // expired: one issued 3000 days ago for one year ended about seven years before the base date.
  const QVariant validTo =
      r_.Chance(15) ? QVariant() : DateText(licence.addYears(r_.Between(1, 10)));
  return Insert(
      u"TercCndtores"_s,
      {u"IdConductor"_s, u"TipoSangre"_s, u"FactorRh"_s, u"FecNacmto"_s, u"Sexo"_s, u"Licencia"_s,
       u"CatLicencia"_s, u"FecLicencia"_s, u"VigLicencia"_s, u"NumTarjeta"_s, u"FecTarjeta"_s,
       u"PasSeguridad"_s, u"NitEmpTrans"_s, u"FechaAdd"_s},
      {id, r_.Pick(QList<QString>{u"O"_s, u"A"_s, u"B"_s, u"AB"_s}),
       r_.Chance(85) ? u"+"_s : u"-"_s, DateText(born), r_.Chance(80) ? u"M"_s : u"F"_s,
       u"L%1"_s.arg(r_.Between(1000000, 9999999)), u"C3"_s, DateText(licence), validTo, card,
       DateText(licence), u"PS-%1"_s.arg(r_.Between(100, 999)), carrier,
       DateTimeText(QDateTime(licence, QTime(9, 30)))});
}

// The order of the four loops matters: drivers pick from carriers_, which the loop before fills.
// customers_, carriers_ and drivers_ are then read by Agencies and Vehicles, so this has to run
// before them.
Status Generator::Parties() {
  const int orders = options_.orders;
  Status s;
  // Random choices are made one statement at a time, so that a seed gives
  // the same data whatever order a compiler evaluates arguments in.
  for (int i = 0; i < SuppliersFor(orders); ++i) {
    const QString id = CompanyId();
    const QString name = SupplierName(r_);
    const bool noContact = r_.Chance(20);
    s = Party(id, name, QString(), {0, 1, 0, 0}, i == 0, noContact, false);
    if (s.ok())
      s = Insert(u"TercProvee"_s, {u"IdProv"_s, u"TipoProv"_s, u"DiasPago"_s}, {id, u"MY"_s, 30});
    if (!s.ok()) return s;
    ++counts_.suppliers;
  }
  for (int i = 0; i < CustomersFor(orders); ++i) {
    // The kind of id and the kind of name are drawn separately, so a person's name can go with a
    // company's number and the other way round.
    const QString id = r_.Chance(70) ? CompanyId() : PersonId();
    QString name = i == 0 ? kApostropheCustomer : i == 1 ? kLongCustomer : QString();
    if (name.isEmpty()) name = r_.Chance(70) ? CompanyName(r_) : PersonName(r_);
    const bool awkward = i == 2;  // every Null a customer may have
    // All three are drawn before they are combined with awkward below, so the forced Nulls of the
    // third customer do not change how many numbers are used.
    const bool noPhone = r_.Chance(10), noContact = r_.Chance(20), noSince = r_.Chance(10);
    s = Party(id, name, QString(), {1, 0, 0, 0}, awkward || noPhone, awkward || noContact,
              awkward || noSince);
    // Customers 9, 19, 29 and so on get no TercCliente row; with 162 customers that leaves 16
    // without credit details.
    if (s.ok() && i % 10 != 9) {  // most have their details
      const int credit = r_.Between(10, 500) * 1000000;
      s = Insert(u"TercCliente"_s, {u"IdClie"_s, u"CupoCredito"_s, u"DiasPlazo"_s},
                 {id, credit, r_.Chance(50) ? 30 : 15});
    }
    if (!s.ok()) return s;
    customers_ << id;
    ++counts_.customers;
  }
  for (int i = 0; i < CarriersFor(orders); ++i) {
    // Mostly a short code; some without one (known by their NIT), one coded
    // "0" and one with a code longer than the staging column.
    const QString id = CompanyId();
    // The carriers at index 1 and 2 have fixed codes and use no draw. The others have no code
    // about one time in four, else 10 plus their index, so index 3 gives "13".
    const QString code = i == 1          ? u"0"_s
                         : i == 2        ? u"TRANS-00042A"_s
                         : r_.Chance(25) ? QString()
                                         : QString::number(10 + i);
    const QString name = CarrierName(r_);
    const bool noPhone = r_.Chance(10);
    if (!(s = Party(id, name, code, {0, 0, 1, 0}, noPhone, false, false)).ok()) return s;
    carriers_ << Carrier{id, name};
    ++counts_.carriers;
  }
  const int drivers = DriversFor(orders);
  // With 300 orders, 66 / 20 gives 3 occasional drivers after the 66 regular ones, so 69 rows are
  // written and counted.
  const int occasional = std::max(2, drivers / 20);
  for (int i = 0; i < drivers + occasional; ++i) {
    // Most drive for a carrier; some for none, and one for a company that is
    // not in the database. The occasional ones are not flagged as drivers.
    const QString id = PersonId();
    // Drawn even when one of the next two lines replaces it, so those special cases do not shift
    // the random data after them. The rows 5, 16, 27 and so on end up without a carrier.
    QVariant carrier = r_.Pick(carriers_).id;
    if (i % 11 == 5) carrier = QVariant();
    if (i == 3) carrier = u"9012345678"_s;
    const bool regular = i < drivers;
    const QString name = i == 0 ? kApostropheDriver : PersonName(r_);
    const bool noPhone = r_.Chance(20);
    s = Party(id, name, QString(), {0, 0, 0, regular ? 1 : 0}, noPhone, true, false);
    if (s.ok()) s = DriverDetails(id, carrier);
    if (!s.ok()) return s;
    (regular ? drivers_ : occasional_) << Driver{id};
    ++counts_.drivers;
  }
  return Status::Ok();
}

// The agency id runs on over all customers, while the code starts again at "01" for each. The
// first customer has exactly two agencies, 1 "01" and 2 "02", so the second customer starts with 3
// "01".
Status Generator::Agencies() {
  int next = 1;
  for (qsizetype c = 0; c < customers_.size(); ++c) {
    const int count = c == 0 ? 2 : r_.Between(1, 3);
    for (int k = 1; k <= count; ++k) {
      const Town& town = r_.Pick(Towns());
      const Agency a{next++,    customers_[c], u"%1"_s.arg(k, 2, 10, QChar(u'0')),
                     town.code, town.name,     Street(r_)};
      // Each customer has at least one agency and there are more than three customers, so the name
      // with the apostrophe is always written, on the fourth customer's first agency.
      const QString name = c == 3 && k == 1 ? kApostropheAgency : StationName(r_, town.name);
      const QDate since = base_.addDays(-r_.Between(10, 2000));
      Status s =
          Insert(u"Agencias"_s,
                 {u"IdAgencia"_s, u"IdClie"_s, u"CodAgencia"_s, u"Agencia"_s, u"DirAgncia"_s,
                  u"TelAgncia"_s, u"IdLocal"_s, u"FecIngreso"_s, u"NomCont"_s, u"IdEstado"_s},
                 {a.id, a.customer, a.code, name, a.address,
                  r_.Chance(10) ? QVariant() : QVariant(Phone(r_)), a.town,
                  r_.Chance(10) ? QVariant() : DateText(since),
                  r_.Chance(15) ? QVariant() : QVariant(PersonName(r_)), u"A"_s});
      if (!s.ok()) return s;
      agencies_ << a;
      ++counts_.agencies;
    }
  }
  return Status::Ok();
}

Status Generator::Products() {
  // The terminal knows products by their reference; one has none and one
  // is referenced "0", so their number stands in.
  struct P {
    int id;
    const char16_t* name;
    const char16_t* ref;
  };
  // A nullptr reference is stored as Null, while "0" is stored as text, so the two cases stay
  // different in the table.
  static const P kProducts[] = {
      {101, u"ACPM diésel", u"ACPM"},           {102, u"Gasolina corriente", u"GMC"},
      {103, u"Gasolina extra", u"GEX"},         {104, u"Biodiésel B10", u"B10"},
      {105, u"Queroseno de aviación", nullptr}, {106, u"Jet A1 añejado", u"0"}};
  for (const P& p : kProducts) {
    Status s =
        Insert(u"ProdMcias"_s, {u"IdProducto"_s, u"DescripProd"_s, u"Referencia"_s, u"UndMedida"_s},
               {p.id, QString::fromUtf16(p.name),
                p.ref ? QVariant(QString::fromUtf16(p.ref)) : QVariant(), u"GAL"_s});
    if (!s.ok()) return s;
    products_ << p.id;
    ++counts_.products;
  }
  return Status::Ok();
}

// Needs carriers_ and drivers_ filled by Parties, since it picks owners and drivers from them. The
// driver comes from drivers_ alone, so an occasional driver is not assigned to a vehicle.
Status Generator::Vehicles() {
  static const QList<int> sizes{2000, 3000, 3500, 4000, 5000, 6000, 8000};
  for (int i = 0; i < VehiclesFor(options_.orders); ++i) {
    Vehicle v{Plate(), r_.Pick(carriers_).id, {}};
    if (i == 4) v.owner = u"830999111"_s;  // a company the database does not hold
    if (i == 5) v.owner.clear();           // no owner at all
    // Repeated entries act as weights: 3 compartments come up three times in nine, 4 twice, the
    // others once.
    const int n = r_.Pick(QList<int>{1, 2, 3, 3, 3, 4, 4, 5, 6});
    for (int k = 0; k < n; ++k) v.sizes << r_.Pick(sizes);
    QStringList texts;
    for (int size : v.sizes) texts << QString::number(size);
    // Compartments of 3000 and 4000 become "3000;4000", and for about one vehicle in five
    // "3000;4000;", so a reader has to accept a closing semicolon.
    QVariant capacities = texts.join(u';') + (r_.Chance(20) ? u";"_s : QString());
    // Here and in the next line only the stored text changes; Comptmtos and v.sizes keep the
    // compartments drawn above.
    if (i == 6) capacities = u"3500,5;3000"_s;  // a fraction, with the decimal comma
    if (i == 7) capacities = QVariant();        // no capacities recorded
    // The end date lies 30 to 365 days after the base date and the start one year before the end,
    // so the base date falls within the period for every vehicle.
    const QDate soat = base_.addDays(r_.Between(30, 365));
    Status s = Insert(
        u"Vehiculos"_s,
        {u"IdVehiculo"_s, u"NumVeh"_s, u"NumMotor"_s, u"CdRemque"_s, u"UndCapc"_s, u"Comptmtos"_s,
         u"CapComp"_s, u"NitEmpresa"_s, u"IdPropietario"_s, u"IdPoseedor"_s, u"IdConductor"_s,
         u"NumSoat"_s, u"FecSoat"_s, u"VigSoat"_s, u"Observacion"_s, u"IdEstado"_s, u"FechaAdd"_s},
        {v.plate, QString::number(i + 1), u"MT%1"_s.arg(r_.Between(100000, 999999)),
         r_.Chance(30) ? QVariant(u"R%1"_s.arg(r_.Between(10000, 99999))) : QVariant(), u"GAL"_s, n,
         capacities, v.owner.isEmpty() ? QVariant() : QVariant(v.owner),
         v.owner.isEmpty() ? QVariant() : QVariant(v.owner),
         v.owner.isEmpty() ? QVariant() : QVariant(v.owner), r_.Pick(drivers_).id,
         u"SOAT%1"_s.arg(r_.Between(100000, 999999)), DateText(soat.addYears(-1)), DateText(soat),
         r_.Chance(10) ? QVariant(u"Cisterna con válvula de fondo"_s) : QVariant(), u"A"_s,
         DateTimeText(QDateTime(soat.addYears(-2), QTime(10, 15)))});
    if (!s.ok()) return s;
    vehicles_ << v;
    ++counts_.vehicles;
  }
  return Status::Ok();
}

}  // namespace vyk6::demo
