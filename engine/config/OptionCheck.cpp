// Checking option values before they are stored.
#include "Vyk6Lib/OptionCheck.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

#include "Vyk6Lib/Format.h"
#include "platform/ConnectionString.h"
#include "platform/FileSystem.h"
#include "platform/Platform.h"
#include "platform/Regional.h"

namespace vyk6 {

namespace {

using regional::IsBlank;
using regional::Trim;

const QString kTitleOfBlank = QStringLiteral("Mensaje de Validación");
const QString kTitle = QStringLiteral("Mensaje de validación");
constexpr int kColumnLength = 255;  // VykOptions.Valor
constexpr int kMaxSeconds = 59;

bool HasControlCharacter(const QString& value) {
  return std::any_of(value.cbegin(), value.cend(),
                     [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// The dialog's name of an option's entry and the longest value it takes.
struct Entry {
  int number;
  QString name;
  int longest;
};

// clang-format off
const QList<Entry>& Entries() {
  static const QList<Entry> entries = {
      {1, QStringLiteral("Ubicación de archivo plano"), kColumnLength},
      {2, QStringLiteral("nombre de archivo plano"), 200},
      {3, QStringLiteral("Id de proveedor"), 10},
      {4, QStringLiteral("Id de terminal"), 10},
      {5, QStringLiteral("Tipo de orden"), 1},
      {6, QStringLiteral("Compañías"), kColumnLength},
      {20, QStringLiteral("Nombre del Servidor"), 250},
      {21, QStringLiteral("Nombre de base de datos"), 50},
      {22, QStringLiteral("Autenticación"), 10},
      {23, QStringLiteral("Nombre de usuario"), 50},
      {24, QStringLiteral("Contraseña"), 50},
      {25, QStringLiteral("Modo TLS"), 11},
      {26, QStringLiteral("Días de historial"), 6},
      {27, QStringLiteral("Envíos mínimos en el historial"), 9},
  };
  return entries;
}
// clang-format on

class Checker {
 public:
  Checker(const OptionValues& changed, const OptionValues& stored, const Platform& platform,
          CheckedOptions& result)
      : changed_(changed), stored_(stored), platform_(platform), r_(result) {}

  bool Changed(int n) const { return changed_.contains(n); }
  // The value the option will have.
  QString Value(int n) const { return Changed(n) ? changed_.value(n) : stored_.value(n); }

  bool Check(int n) {
    const QString v = Value(n);
    if (Changed(n) && HasControlCharacter(v))
      return Fail(n, QStringLiteral("Valor inválido en el campo ") + NameOf(n) +
                         QStringLiteral(": no puede contener caracteres de control !"));
    switch (n) {
      case 1: return Folder(v);
      case 3:
      case 4: return Keep(n, v.isEmpty() ? QStringLiteral("0") : v);
      case 5: return Keep(n, v.isEmpty() ? QStringLiteral("O") : v);
      case 2:
        if (!NotBlank(n)) return false;
        if (!FlatFileNameProblem(v).isEmpty())
          return Fail(n, QStringLiteral("Nombre de archivo incorrecto: escriba solo el nombre del "
                                        "archivo, sin carpeta !"));
        return Keep(n, v);
      case 20:
      case 21: return NotBlank(n) && Keep(n, v);
      case 22:
        if (!QStringList{QStringLiteral("SQL"), QStringLiteral("WINDOWS"), QStringLiteral("SQLITE"),
                         QStringLiteral("POSTGRESQL")}
                 .contains(Trim(v)))
          return Fail(n, QStringLiteral("Autenticación incorrecta: debe ser SQL, WINDOWS, "
                                        "SQLITE o POSTGRESQL !"));
        return Keep(n, v);
      case 23:
        if ((Trim(Value(22)) == u"SQL" || Trim(Value(22)) == u"POSTGRESQL") && !NotBlank(23))
          return false;
        return !Changed(23) || Keep(n, v);
      case 25:
        if (!PostgresTlsModes().contains(Trim(v)))
          return Fail(n, QStringLiteral("Modo TLS incorrecto: debe ser disable, allow, prefer, "
                                        "require, verify-ca o verify-full !"));
        return Keep(n, Trim(v));
      case 26:
      case 27: {
        const QString t = Trim(v);
        bool whole = !t.isEmpty();
        for (const QChar c : t) whole = whole && c.isDigit() && c.unicode() < 128;
        if (!whole)
          return Fail(n, QStringLiteral("Valor inválido en el campo ") + NameOf(n) +
                             QStringLiteral(": un número entero de 0 en adelante"));
        return Keep(n, t);
      }
      case 30:
        if (Trim(v) != u"0" && Trim(v) != u"1")
          return Fail(n, QStringLiteral("Valor inválido en el campo envío automático: 0 ó 1"));
        return Keep(n, Trim(v));
      case 31: return Interval();
      case 99:
        if (IsBlank(v) || !regional::TextToDate(v))
          return Fail(n, QStringLiteral("Fecha de vencimiento incorrecta !"));
        return Keep(n, v);
      default: return Keep(n, v);
    }
  }

 private:
  static const Entry* EntryOf(int n) {
    for (const Entry& e : Entries())
      if (e.number == n) return &e;
    return nullptr;
  }
  static QString NameOf(int n) {
    const Entry* e = EntryOf(n);
    return (e ? e->name : QStringLiteral("Opción %1").arg(n)).toUpper();
  }

  bool Fail(int n, const QString& message, const QString& title = kTitle, bool seconds = false) {
    r_.ok = false;
    r_.number = n;
    r_.message = message;
    r_.title = title;
    r_.seconds = seconds;
    return false;
  }
  bool NotBlank(int n) {
    if (!IsBlank(Value(n))) return true;
    return Fail(n,
                QStringLiteral("El campo o variable '") + NameOf(n) +
                    QStringLiteral("' No puede contener un valor NULO o de longitud cero!\r\n"
                                   "Escriba un valor correcto en este campo"),
                kTitleOfBlank);
  }
  // Stores `value` unless it is longer than where the option is read takes.
  bool Keep(int n, const QString& value) {
    const Entry* e = EntryOf(n);
    const int longest = e ? e->longest : kColumnLength;
    if (value.size() > longest)
      return Fail(n,
                  QStringLiteral("El campo o variable '%1' No puede contener más de %2 "
                                 "caracteres!\r\nEscriba un valor correcto en este campo")
                      .arg(NameOf(n))
                      .arg(longest),
                  kTitleOfBlank);
    if (Changed(n)) r_.values.insert(n, value);
    return true;
  }

  bool Folder(const QString& v) {
    if (!NotBlank(1)) return false;
    if (!platform_.files->IsFolder(v))
      return Fail(1, QStringLiteral("Directorio incorrecto: Ubicación de archivo no existe !"));
    if (!platform_.files->CheckWritable(v).ok())
      return Fail(1, QStringLiteral("Directorio incorrecto: no se puede escribir en la ubicación "
                                    "de archivo !"));
    return Keep(1, BarInvert(v));
  }

  // Minutes, or minutes and seconds after a comma; "" is no interval.
  bool Interval() {
    const QString v = Trim(Value(31));
    const QStringList parts = v.split(u',');
    qint64 minutes = 0;
    qint64 seconds = 0;
    bool digits = parts.size() <= 2;
    for (int i = 0; digits && i < parts.size() && !v.isEmpty(); ++i) {
      const QString part = Trim(parts.at(i));
      digits = !part.isEmpty() && part.size() <= 9;
      for (QChar c : part) digits = digits && c >= u'0' && c <= u'9';
      (i == 0 ? minutes : seconds) = digits ? part.toLongLong() : 0;
    }
    if (!digits)
      return Fail(31, QStringLiteral("Intervalo de tiempo incorrecto: escriba minutos o "
                                     "minutos,segundos !"));
    if (minutes > kMaxIntervalMinutes)
      return Fail(
          31,
          QStringLiteral("Valor inválido en el campo minutos. Máximo %1").arg(kMaxIntervalMinutes));
    if (seconds > kMaxSeconds)
      return Fail(31, QStringLiteral("Valor inválido en el campo segundos. Máximo 59"), kTitle,
                  true);
    if (Trim(Value(30)) == u"1" && minutes + seconds == 0)
      return Fail(31, QStringLiteral("El valor del intervalo de tiempo (minutos/segundos) debe "
                                     "ser mayor que cero !"));
    return Keep(31, v.isEmpty() ? v : QStringLiteral("%1,%2").arg(minutes).arg(seconds));
  }

  const OptionValues& changed_;
  const OptionValues& stored_;
  const Platform& platform_;
  CheckedOptions& r_;
};

}  // namespace

QString FlatFileNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("the flat file's name is empty");
  if (HasControlCharacter(name))
    return QStringLiteral("the flat file's name must be a file name, without control characters");
  if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
    return QStringLiteral("the flat file's name must be a file name, without a folder");
  return {};
}

CheckedOptions CheckOptions(const OptionValues& changed, const OptionValues& stored,
                            const Platform& platform) {
  CheckedOptions r;
  Checker check(changed, stored, platform, r);
  // The dialog's order; a rule of two options runs when either changes.
  const int order[] = {20, 21, 22, 23, 24, 25, 1, 2, 3, 4, 5, 6, 30, 31, 99};
  auto due = [&](int n) {
    if (n == 23) return check.Changed(22) || check.Changed(23);
    if (n == 31) return check.Changed(30) || check.Changed(31);
    return check.Changed(n);
  };
  for (int n : order)
    if (due(n) && !check.Check(n)) return r;
  for (auto it = changed.cbegin(); it != changed.cend(); ++it)
    if (!std::count(std::begin(order), std::end(order), it.key()) && !check.Check(it.key()))
      return r;
  return r;
}

}  // namespace vyk6
