// Fictitious names for the demo business data: people, companies, service
// stations, towns, streets; and the seeded random source that picks them,
// so that the same seed always gives the same data set.
#pragma once

#include <QList>
#include <QString>

namespace vyk6::demo {

// A small, fast generator (SplitMix64) with a fixed sequence per seed.
class Random {
 public:
  explicit Random(quint64 seed) : state_(seed) {}
  quint64 Next();
  // A whole number in [low, high].
  int Between(int low, int high);
  // True with the given chance in percent.
  bool Chance(int percent) { return Between(1, 100) <= percent; }
  template <typename T>
  const T& Pick(const QList<T>& items) {
    return items.at(Between(0, static_cast<int>(items.size()) - 1));
  }

 private:
  quint64 state_;
};

struct Town {
  QString code;        // IdLocal
  QString name;        // Localidad
  QString department;  // IdDep
};

const QList<Town>& Towns();

QString PersonName(Random& r);                        // "María Inés Peña Muñoz"
QString CompanyName(Random& r);                       // "Distribuidora Ordóñez y Cía. S.A.S."
QString CarrierName(Random& r);                       // "Transportes Londoño Hermanos Ltda."
QString SupplierName(Random& r);                      // "Refinería del Cañón S.A."
QString StationName(Random& r, const QString& town);  // "EDS La Cañada"
QString Street(Random& r);                            // "Calle 12 # 34-56"
QString Phone(Random& r);                             // "6043127788"

}  // namespace vyk6::demo
