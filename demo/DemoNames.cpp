// Name pools of the demo data. All names are made up.
#include "DemoNames.h"

namespace vyk6::demo {

using namespace Qt::StringLiterals;

// Supplies repeatable random values for the demo data: a 64-bit generator, and functions that
// assemble names, streets and phone numbers from fixed pools. Each draw advances the generator's
// single state, so a result depends on how many draws came before it. Adding a draw, or resizing
// or reordering a pool, therefore changes what an existing seed produces.
quint64 Random::Next() {
  // Only this addition changes the state. The step is odd and unsigned overflow wraps, so the
  // state visits all 2^64 values before repeating.
  quint64 z = (state_ += 0x9E3779B97F4A7C15ULL);
  // The mixing works on the copy z. Xor-shifts and odd multipliers are reversible, so different
  // states never give the same result.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// The remainder makes both ends reachable: Between(1, 8) has a span of 8 and returns 1 plus 0 to
// 7. The span must be at least 1 and fit in an int. An empty list would make Pick ask for
// Between(0, -1), a span of 0 and a division by zero, so Pick needs at least one item.
int Random::Between(int low, int high) {
  const auto span = static_cast<quint64>(high - low + 1);
  return low + static_cast<int>(Next() % span);
}

namespace {

const QList<QString>& FirstNames() {
  static const QList<QString> names{u"José"_s,   u"María"_s,  u"Andrés"_s, u"Inés"_s,  u"Nicolás"_s,
                                    u"Sofía"_s,  u"Martín"_s, u"Lucía"_s,  u"Jesús"_s, u"Ramón"_s,
                                    u"Begoña"_s, u"Iñaki"_s,  u"Ángela"_s, u"Óscar"_s, u"Víctor"_s,
                                    u"Julián"_s, u"Mónica"_s, u"Raúl"_s,   u"Zoé"_s,   u"Germán"_s,
                                    u"Noemí"_s,  u"Efraín"_s, u"Simón"_s,  u"Ximena"_s};
  return names;
}

const QList<QString>& Surnames() {
  static const QList<QString> names{
      u"Peña"_s,     u"Muñoz"_s,    u"Núñez"_s,      u"Ibáñez"_s,  u"Ordóñez"_s,  u"Castaño"_s,
      u"Londoño"_s,  u"Gómez"_s,    u"Díaz"_s,       u"Pérez"_s,   u"Sánchez"_s,  u"Rodríguez"_s,
      u"Martínez"_s, u"Jiménez"_s,  u"Ramírez"_s,    u"Álvarez"_s, u"Cárdenas"_s, u"Mejía"_s,
      u"Quiñones"_s, u"Montaño"_s,  u"Zúñiga"_s,     u"Acuña"_s,   u"Patiño"_s,   u"Espinosa"_s,
      u"Arboleda"_s, u"Bermúdez"_s, u"Valderrama"_s, u"Yáñez"_s};
  return names;
}

}  // namespace

// In each row the department is the first two digits of the town code, as in 05045 and 05. Codes
// are text, which keeps the leading zero.
const QList<Town>& Towns() {
  static const QList<Town> towns{
      {u"05001"_s, u"Villa Ñuñoa"_s, u"05"_s},
      {u"05045"_s, u"San José del Peñón"_s, u"05"_s},
      {u"05088"_s, u"Puerto Añil"_s, u"05"_s},
      {u"08001"_s, u"La Cañada"_s, u"08"_s},
      {u"08137"_s, u"Santa Inés de los Ríos"_s, u"08"_s},
      {u"11001"_s, u"Altos de Begoña"_s, u"11"_s},
      {u"13001"_s, u"Puerto Peñalisa"_s, u"13"_s},
      {u"15001"_s, u"Villa Ibáñez"_s, u"15"_s},
      {u"17001"_s, u"Cañaverales del Norte"_s, u"17"_s},
      {u"19001"_s, u"Peñas Blancas"_s, u"19"_s},
      {u"20001"_s, u"El Guamal Viejo"_s, u"20"_s},
      {u"23001"_s, u"Montería la Nueva"_s, u"23"_s},
      {u"25001"_s, u"Agua de Dios del Llano"_s, u"25"_s},
      {u"41001"_s, u"Neiva del Río Chiquito"_s, u"41"_s},
      {u"44001"_s, u"Riohacha de Abajo"_s, u"44"_s},
      {u"47001"_s, u"Santa Marta de la Ciénaga"_s, u"47"_s},
      {u"50001"_s, u"Villavieja de los Llanos"_s, u"50"_s},
      {u"52001"_s, u"Pasto Alto"_s, u"52"_s},
      {u"54001"_s, u"Cúcuta la Vieja"_s, u"54"_s},
      {u"63001"_s, u"Armenia del Café"_s, u"63"_s},
      {u"66001"_s, u"Pereira de Otún"_s, u"66"_s},
      {u"68001"_s, u"Bucaramanga del Oro"_s, u"68"_s},
      {u"70001"_s, u"Sincé de la Sabana"_s, u"70"_s},
      {u"73001"_s, u"Ibagué Musical"_s, u"73"_s},
      {u"76001"_s, u"Cali del Pance"_s, u"76"_s},
      {u"81001"_s, u"Arauquita del Sarare"_s, u"81"_s},
      {u"85001"_s, u"Yopal de las Garzas"_s, u"85"_s},
      {u"86001"_s, u"Mocoa del Putumayo"_s, u"86"_s},
  };
  return towns;
}

// The picks are made one statement at a time, so that a seed gives the same
// names whatever order a compiler evaluates operands in.

QString PersonName(Random& r) {
  QString name = r.Pick(FirstNames());
  // The chance itself costs one draw, and a second first name costs another, so a name takes four
  // or five draws. Nothing stops the same name from coming up twice.
  if (r.Chance(40)) name += u' ' + r.Pick(FirstNames());
  name += u' ' + r.Pick(Surnames());
  return name + u' ' + r.Pick(Surnames());
}

QString CompanyName(Random& r) {
  static const QList<QString> kinds{u"Distribuidora"_s, u"Inversiones"_s, u"Combustibles"_s,
                                    u"Servicentro"_s,   u"Estaciones"_s,  u"Comercializadora"_s};
  static const QList<QString> forms{u" S.A.S."_s, u" Ltda."_s, u" y Cía."_s, u" S.A."_s};
  QString name = r.Pick(kinds);
  name += u' ' + r.Pick(Surnames());
  if (r.Chance(30)) name += u" & "_s + r.Pick(Surnames());
  // Each form carries its own leading space, so none is added here.
  return name + r.Pick(forms);
}

QString CarrierName(Random& r) {
  static const QList<QString> forms{u" Ltda."_s, u" S.A.S."_s, u" Hermanos"_s, u" e Hijos S.A."_s};
  const QString surname = r.Pick(Surnames());
  return u"Transportes "_s + surname + r.Pick(forms);
}

QString SupplierName(Random& r) {
  static const QList<QString> names{u"Refinería del Cañón"_s, u"Mayorista Andina de Petróleos"_s,
                                    u"Biocombustibles de la Peña"_s, u"Lubricantes Núñez"_s,
                                    u"Alcoholes del Valle Añil"_s};
  const QString name = r.Pick(names);
  // Five names and 28 surnames allow 140 suppliers, so repeats are possible.
  return name + u' ' + r.Pick(Surnames()) + u" S.A."_s;
}

QString StationName(Random& r, const QString& town) {
  static const QList<QString> kinds{u"EDS "_s, u"Estación de Servicio "_s, u"Servicentro "_s,
                                    u"Bomba "_s};
  const QString kind = r.Pick(kinds);
  // A surname is drawn only when the town is not used, so the number of draws varies here too.
  return kind + (r.Chance(50) ? town : r.Pick(Surnames()));
}

QString Street(Random& r) {
  static const QList<QString> kinds{u"Calle"_s, u"Carrera"_s, u"Avenida"_s, u"Diagonal"_s,
                                    u"Transversal"_s};
  // Only the last number is padded to two digits: 12, 34 and 7 give "Calle 12 # 34-07".
  return u"%1 %2 # %3-%4"_s.arg(r.Pick(kinds))
      .arg(r.Between(1, 120))
      .arg(r.Between(1, 99))
      .arg(r.Between(1, 99), 2, 10, QChar(u'0'));
}

QString Phone(Random& r) {
  // Always ten digits: 60, one digit from 1 to 8, then seven digits. Starting the range at 1000000
  // keeps the last part at full length without padding.
  return u"60%1%2"_s.arg(r.Between(1, 8)).arg(r.Between(1000000, 9999999));
}

}  // namespace vyk6::demo
