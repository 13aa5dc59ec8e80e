// Loading orders of the demo and their item movements.
#include "DemoGenerator.h"

#include <algorithm>

#include "Vyk6Lib/Database.h"

namespace vyk6::demo {

using namespace Qt::StringLiterals;

// The order's movements: its compartments split among one to three
// products, one movement each, as "compartment=quantity" pairs. Now and
// then: a closing ";", a compartment topped up by a later movement, the
// pairs in descending order, a movement that does not count (no tank).
Status Generator::Movements(const QString& cia, int order, const Vehicle& vehicle,
                            const QDate& date) {
  QList<int> sizes = vehicle.sizes;
  if (sizes.isEmpty()) sizes << 5000;
  // A truck of six compartments is loaded in five: an order's staging row
  // holds five, and an order with more is refused by the export.
  const int n = std::min(static_cast<int>(sizes.size()), 5);
  const int groups = std::min(n, r_.Between(1, 3));
  const bool descending = r_.Chance(3);
  int item = 0;
  Status s;
  auto add = [&](const QString& pairs, double total, int product, int tanks) {
    ++item;
    ++counts_.movements;
    return Insert(
        u"Trn_Kardex"_s,
        {u"IdCia"_s, u"TipDoc"_s, u"Documento"_s, u"Item"_s, u"IdProducto"_s, u"CdTanque"_s,
         u"Tanques"_s, u"Salidas"_s, u"Comptmntos"_s, u"Referencia"_s, u"Fecha"_s},
        {cia, u"OCC"_s, order, item, product, u"TK%1"_s.arg(product % 100, 2, 10, QChar(u'0')),
         tanks, total, pairs, u"OC-%1"_s.arg(order), DateText(date)});
  };
  for (int g = 0; g < groups; ++g) {
    QStringList pairs;
    double total = 0;
    for (int c = g * n / groups + 1; c <= (g + 1) * n / groups; ++c) {
      pairs << u"%1=%2"_s.arg(c).arg(sizes[c - 1]);
      total += sizes[c - 1];
    }
    if (descending) std::reverse(pairs.begin(), pairs.end());
    const QString text = pairs.join(u';') + (r_.Chance(50) ? u";"_s : QString());
    if (!(s = add(text, total, r_.Pick(products_), 1)).ok()) return s;
  }
  if (r_.Chance(3) && !(s = add(u"%1=250"_s.arg(n), 250, r_.Pick(products_), 1)).ok()) return s;
  if (r_.Chance(2) && !(s = add(u"1=999"_s, 999, r_.Pick(products_), 0)).ok()) return s;
  return Status::Ok();
}

Status Generator::Orders() {
  static const QList<QString> companies{u"01"_s, u"02"_s, u"03"_s};
  QList<int> next{1001, 5001, 9001};
  for (int i = 0; i < options_.orders; ++i) {
    const int company = r_.Between(0, 2);
    const QString& cia = companies[company];
    const int number = next[company]++;
    const Agency& agency = agencies_[r_.Between(0, static_cast<int>(agencies_.size()) - 1)];
    const Vehicle& vehicle = vehicles_[r_.Between(0, static_cast<int>(vehicles_.size()) - 1)];
    QVariant driver = r_.Chance(10) ? r_.Pick(occasional_).id : r_.Pick(drivers_).id;
    if (r_.Chance(3)) driver = QVariant();
    // The order's transport company: mostly the vehicle's owner.
    QVariant carrier, carrierName;
    auto owner = std::find_if(carriers_.begin(), carriers_.end(),
                              [&](const Carrier& c) { return c.id == vehicle.owner; });
    if (owner != carriers_.end() && r_.Chance(90)) {
      carrier = owner->id;
      carrierName = owner->name;
    } else if (!r_.Chance(20)) {
      const Carrier& c = r_.Pick(carriers_);
      carrier = c.id;
      carrierName = c.name;
    }
    const QDate date = base_.addDays(-r_.Between(0, 59));
    const int minuteOfDay = r_.Between(5 * 60, 20 * 60 + 59), second = r_.Between(0, 59);
    const QDateTime entered(date, QTime(minuteOfDay / 60, minuteOfDay % 60, second));
    Status s = Insert(
        u"Trn_OComb"_s,
        {u"IdCia"_s,       u"OCargue"_s,     u"Fecha"_s,    u"FechaDesp"_s, u"IdCliente"_s,
         u"IdAgencia"_s,   u"DirEnvio"_s,    u"IdLocal"_s,  u"LugarEnv"_s,  u"IdVehiculo"_s,
         u"IdConductor"_s, u"NitEmpTrans"_s, u"EmpTrans"_s, u"Referncia"_s, u"TipPed"_s,
         u"Pedido"_s,      u"IdCiaPed"_s,    u"Anulado"_s,  u"IdEstado"_s,  u"Observacion"_s,
         u"Remolque"_s,    u"TimeSys"_s,     u"FecUpdate"_s},
        {cia,
         number,
         DateText(date),
         DateText(date.addDays(r_.Between(0, 1))),
         agency.customer,
         agency.id,
         agency.address,
         agency.town,
         agency.townName,
         vehicle.plate,
         driver,
         carrier,
         carrierName,
         u"OC-%1-%2"_s.arg(cia).arg(number),
         u"PED"_s,
         r_.Between(10000, 99999),
         cia,
         0,
         u"A"_s,
         r_.Chance(5) ? QVariant(u"Entregar antes del mediodía; portería sur"_s) : QVariant(),
         QVariant(),
         DateTimeText(entered),
         DateTimeText(entered.addSecs(r_.Between(60, 7200)))});
    if (!s.ok()) return s;
    ++counts_.orders;
    if (r_.Chance(2)) continue;  // an order whose movements are not recorded yet
    if (!(s = Movements(cia, number, vehicle, date)).ok()) return s;
  }
  return Status::Ok();
}

}  // namespace vyk6::demo
