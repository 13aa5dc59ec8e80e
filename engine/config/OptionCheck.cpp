// Checking option values before they are stored.
#include "Vyk6Lib/OptionCheck.h"

#include <algorithm>
#include <iterator>

#include <QStringList>

#include "Vyk6Lib/ConnectionString.h"
#include "Vyk6Lib/FileSystem.h"
#include "Vyk6Lib/Format.h"
#include "Vyk6Lib/Options.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"

namespace vyk6 {

namespace {

using regional::IsBlank;
using regional::Trim;

// Checks option values before they are stored and reports the first one that fails, with the
// message and title for the user. CheckOptions goes through the changed options in a fixed order
// and hands each to Checker::Check, which looks at the value the option will have, changed or else
// stored. A value that passes goes through Keep into the result, sometimes trimmed or rewritten.
// One that fails goes through Fail, which fills the same result and ends the run.
const QString kTitleOfBlank = QStringLiteral("Mensaje de Validación");
const QString kTitle = QStringLiteral("Mensaje de validación");
constexpr int kColumnLength = 255;  // VykOptions.Valor
constexpr int kMaxSeconds = 59;

// Covers the codes 0 to 31 and 127, so tabs and line breaks count as well. An empty text has none.
bool HasControlCharacter(const QString& value) {
  return std::any_of(value.cbegin(), value.cend(),
                     [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
}

// Holds references only, so the two sets of values, the platform and the result must outlive it.
// Each check returns true to go on, or false once Fail has written the reason into the result.
class Checker {
 public:
  Checker(const OptionValues& changed, const OptionValues& stored, const Platform& platform,
          CheckedOptions& result)
      : changed_(changed), stored_(stored), platform_(platform), r_(result) {}

  // Asks whether the option is present, not what it holds: an option changed to an empty text
  // counts as changed, and Value then gives the empty text and not the stored one.
  bool Changed(int n) const { return changed_.contains(n); }
  bool Changed(Option o) const { return Changed(NumberOf(o)); }
  // The value the option will have.
  QString Value(int n) const { return Changed(n) ? changed_.value(n) : stored_.value(n); }
  QString Value(Option o) const { return Value(NumberOf(o)); }

  bool Check(int n) {
    const QString v = Value(n);
    // Looks at changed values only. A stored value can get here because the option it depends on
    // changed, and it is not rejected for its characters.
    if (Changed(n) && HasControlCharacter(v))
      return Fail(n, QStringLiteral("Valor inválido en el campo ") + NameOf(n) +
                         QStringLiteral(": no puede contener caracteres de control !"));
    switch (static_cast<Option>(n)) {
      case Option::VkDirArchivo: return Folder(v);
      case Option::VkProvedor:
      // Only an empty text is replaced; blanks are kept as they are.
      case Option::VkTerminal: return Keep(n, v.isEmpty() ? QStringLiteral("0") : v);
      case Option::VkTipoOrden: return Keep(n, v.isEmpty() ? QStringLiteral("O") : v);
      case Option::VkFilename:
        if (!NotBlank(n)) return false;
        // Used as a yes or no test here. Its English text is dropped and the user gets the Spanish
        // message.
        if (!FlatFileNameProblem(v).isEmpty())
          return Fail(n, QStringLiteral("Nombre de archivo incorrecto: escriba solo el nombre del "
                                        "archivo, sin carpeta !"));
        return Keep(n, v);
      case Option::OptServidor:
      case Option::OptBasedeDatos: return NotBlank(n) && Keep(n, v);
      case Option::OptAutenticacion:
        // Blanks around the value are ignored but case is not, so "sql" fails. The value is kept
        // with its blanks, which is why the readers of this option below trim it again.
        if (!QStringList{QStringLiteral("SQL"), QStringLiteral("WINDOWS"), QStringLiteral("SQLITE"),
                         QStringLiteral("POSTGRESQL")}
                 .contains(Trim(v)))
          return Fail(n, QStringLiteral("Autenticación incorrecta: debe ser SQL, WINDOWS, "
                                        "SQLITE o POSTGRESQL !"));
        return Keep(n, v);
      case Option::OptUsuario:
        // These two kinds need a user. A change from WINDOWS to SQL with no user stored therefore
        // fails here, with the number of the user option, although the user itself was not
        // changed.
        if ((Trim(Value(Option::OptAutenticacion)) == u"SQL" ||
             Trim(Value(Option::OptAutenticacion)) == u"POSTGRESQL") &&
            !NotBlank(NumberOf(Option::OptUsuario)))
          return false;
        return !Changed(Option::OptUsuario) || Keep(n, v);
      case Option::OptModoTls:
        if (!PostgresTlsModes().contains(Trim(v)))
          return Fail(n, QStringLiteral("Modo TLS incorrecto: debe ser disable, allow, prefer, "
                                        "require, verify-ca o verify-full !"));
        return Keep(n, Trim(v));
      case Option::OptHistDias:
      case Option::OptHistMinimo: {
        const QString t = Trim(v);
        bool whole = !t.isEmpty();
        // isDigit also accepts digits of other scripts, so the limit of 128 leaves just 0 to 9. A
        // sign fails too: "-5" is rejected, "007" passes unchanged.
        for (const QChar c : t) whole = whole && c.isDigit() && c.unicode() < 128;
        if (!whole)
          return Fail(n, QStringLiteral("Valor inválido en el campo ") + NameOf(n) +
                             QStringLiteral(": un número entero de 0 en adelante"));
        return Keep(n, t);
      }
      case Option::OptAutomatico:
        if (Trim(v) != u"0" && Trim(v) != u"1")
          return Fail(n, QStringLiteral("Valor inválido en el campo envío automático: 0 ó 1"));
        return Keep(n, Trim(v));
      case Option::OptRetenerFilas:
        if (Trim(v) != u"0" && Trim(v) != u"1")
          return Fail(n, QStringLiteral("Valor inválido en el campo retener filas: 0 ó 1"));
        return Keep(n, Trim(v));
      case Option::OptTiempo: return Interval();
      case Option::VkFechaVence:
        // The date only has to be readable; it is stored as typed and not in a common form.
        if (IsBlank(v) || !regional::TextToDate(v))
          return Fail(n, QStringLiteral("Fecha de vencimiento incorrecta !"));
        return Keep(n, v);
      default: return Keep(n, v);
    }
  }

 private:
  // An option without a caption, or an unknown number, is named by its number: 99 gives "OPCIÓN
  // 99".
  static QString NameOf(int n) {
    const OptionInfo* o = FindOption(n);
    return (o && !o->caption.isEmpty() ? o->caption : QStringLiteral("Opción %1").arg(n)).toUpper();
  }

  // Returns false in every case, so a check can report and stop in one return statement. seconds
  // is set only by Interval, when the seconds part is the one out of range.
  bool Fail(int n, const QString& message, const QString& title = kTitle, bool seconds = false) {
    r_.ok = false;
    r_.number = n;
    r_.message = message;
    r_.title = title;
    r_.seconds = seconds;
    return false;
  }
  // Tests the value the option will have, so a blank stored value fails as well when its check
  // runs.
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
    const OptionInfo* o = FindOption(n);
    const int longest = o ? o->longest : kColumnLength;
    // A text of exactly the longest length passes. An unknown option is held to the length of the
    // column, 255.
    if (value.size() > longest)
      return Fail(n,
                  QStringLiteral("El campo o variable '%1' No puede contener más de %2 "
                                 "caracteres!\r\nEscriba un valor correcto en este campo")
                      .arg(NameOf(n))
                      .arg(longest),
                  kTitleOfBlank);
    // A stored value that was only checked along with another option passes without being added,
    // so the result holds changed options only.
    if (Changed(n)) r_.values.insert(n, value);
    return true;
  }

  bool Folder(const QString& v) {
    constexpr int n = NumberOf(Option::VkDirArchivo);
    if (!NotBlank(n)) return false;
    if (!platform_.files->IsFolder(v))
      return Fail(n, QStringLiteral("Directorio incorrecto: Ubicación de archivo no existe !"));
    if (!platform_.files->CheckWritable(v).ok())
      return Fail(n, QStringLiteral("Directorio incorrecto: no se puede escribir en la ubicación "
                                    "de archivo !"));
    // The length is checked on the path as BarInvert returns it, which is also the text that is
    // stored.
    return Keep(n, BarInvert(v));
  }

  // Minutes, or minutes and seconds after a comma; "" is no interval.
  bool Interval() {
    constexpr int n = NumberOf(Option::OptTiempo);
    const QString v = Trim(Value(n));
    // "10,30" gives two parts and "5" one, which leaves the seconds at 0. "1,2,3" has too many and
    // fails.
    const QStringList parts = v.split(u',');
    qint64 minutes = 0;
    qint64 seconds = 0;
    bool digits = parts.size() <= 2;
    // An empty interval skips the loop and counts as zero. In any other text each part needs a
    // digit, so ",30" fails.
    for (int i = 0; digits && i < parts.size() && !v.isEmpty(); ++i) {
      const QString part = Trim(parts.at(i));
      // At most nine digits keeps each number below 1,000,000,000, so neither the conversion nor
      // the sum below can overflow.
      digits = !part.isEmpty() && part.size() <= 9;
      for (QChar c : part) digits = digits && c >= u'0' && c <= u'9';
      (i == 0 ? minutes : seconds) = digits ? part.toLongLong() : 0;
    }
    if (!digits)
      return Fail(n, QStringLiteral("Intervalo de tiempo incorrecto: escriba minutos o "
                                    "minutos,segundos !"));
    if (minutes > kMaxIntervalMinutes)
      return Fail(
          n,
          QStringLiteral("Valor inválido en el campo minutos. Máximo %1").arg(kMaxIntervalMinutes));
    if (seconds > kMaxSeconds)
      return Fail(n, QStringLiteral("Valor inválido en el campo segundos. Máximo 59"), kTitle,
                  true);
    // Zero is allowed while the automatic cycle is off. Turning the cycle on runs this check
    // against the stored interval, so "0,0" or an empty one is then rejected.
    if (Trim(Value(Option::OptAutomatico)) == u"1" && minutes + seconds == 0)
      return Fail(n, QStringLiteral("El valor del intervalo de tiempo (minutos/segundos) debe "
                                    "ser mayor que cero !"));
    // Stores one common form: "5" becomes "5,0" and " 5 , 07 " becomes "5,7". An empty text stays
    // empty.
    return Keep(n, v.isEmpty() ? v : QStringLiteral("%1,%2").arg(minutes).arg(seconds));
  }

  const OptionValues& changed_;
  const OptionValues& stored_;
  const Platform& platform_;
  CheckedOptions& r_;
};

}  // namespace

// Returns an empty text when the name can be used, else the reason. "." and ".." are refused
// because they name folders although they contain no separator.
QString FlatFileNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("the flat file's name is empty");
  if (HasControlCharacter(name))
    return QStringLiteral("the flat file's name must be a file name, without control characters");
  if (name.contains(u'/') || name.contains(u'\\') || name == u"." || name == u"..")
    return QStringLiteral("the flat file's name must be a file name, without a folder");
  return {};
}

// Stops at the first failure, so the result then describes that one option, and values kept before
// it are still in the result.
CheckedOptions CheckOptions(const OptionValues& changed, const OptionValues& stored,
                            const Platform& platform) {
  CheckedOptions r;
  Checker check(changed, stored, platform, r);
  // The dialog's order; a rule of two options runs when either changes.
  const Option order[] = {Option::OptServidor,   Option::OptBasedeDatos, Option::OptAutenticacion,
                          Option::OptUsuario,    Option::OptPassword,    Option::OptModoTls,
                          Option::VkDirArchivo,  Option::VkFilename,     Option::VkProvedor,
                          Option::VkTerminal,    Option::VkTipoOrden,    Option::VkCompania,
                          Option::OptAutomatico, Option::OptTiempo,      Option::OptRetenerFilas,
                          Option::VkFechaVence};
  // Turning on the automatic cycle alone makes the interval due as well, and changing the
  // authentication makes the user due.
  auto due = [&](Option o) {
    if (o == Option::OptUsuario)
      return check.Changed(Option::OptAutenticacion) || check.Changed(Option::OptUsuario);
    if (o == Option::OptTiempo)
      return check.Changed(Option::OptAutomatico) || check.Changed(Option::OptTiempo);
    return check.Changed(o);
  };
  // The order decides which of several wrong values is reported.
  for (const Option o : order)
    if (due(o) && !check.Check(NumberOf(o))) return r;
  // Takes the changed options the list above leaves out, such as the two history settings, so
  // every changed option is checked once.
  for (auto it = changed.cbegin(); it != changed.cend(); ++it)
    if (!std::count(std::begin(order), std::end(order), static_cast<Option>(it.key())) &&
        !check.Check(it.key()))
      return r;
  return r;
}

}  // namespace vyk6
