// The scrambler object: a random shift for each scrambling, checked by
// unscrambling, and the scrambler's own error box. The scrambling itself is
// in Scrambling.cpp.
#include "Vyk6Lib/clEncry.h"

#include <algorithm>

#include <QList>
#include <QRandomGenerator>

#include "Vyk6Lib/Cp1252.h"
#include "Vyk6Lib/ModVyk6.h"
#include "Vyk6Lib/MsgBox.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Status.h"
#include "engine/scrambler/Scrambling.h"

namespace Vyk6Lib {

namespace {

using vyk6::scrambling::kFirstShift;
using vyk6::scrambling::kLastShift;

// Gives 0 to n - 1; n must be above 0, so an empty list must not get here.
int RandomBelow(qsizetype n) {
  return static_cast<int>(QRandomGenerator::global()->bounded(static_cast<int>(n)));
}

}  // namespace

clEncry::clEncry() : clEncry(vyk6::DefaultPlatform()) {}

clEncry::clEncry(const vyk6::Platform& platform)
    : box_(platform.box ? platform.box : vyk6::DefaultPlatform().box) {
  ModVyk6::ModuloActual() = QStringLiteral("Encryp Cad");
  enyNuevaCadena_.clear();
}

clEncry::~clEncry() { ModVyk6::ModuloActual().clear(); }

QString clEncry::ProgId() const { return QStringLiteral("Vyk6Lib.clEncry"); }

// Empties the result and shows the box, but neither throws nor returns a status: each caller must
// return right after it, and the object shows the failure only as an empty EnyNuevaCadena.
void clEncry::Falla(const QString& function, qint32 number, const QString& description) {
  enyNuevaCadena_.clear();
  box_->Show(QStringLiteral("Error en función ") + function + QStringLiteral(": ") + description,
             QStringLiteral("Error No.") + QString::number(number), vyk6::BoxStyle::CriticalOk());
}

void clEncry::Encrytar(const QString& agCad) {
  // A blank argument works on the text already stored, by EnyCadena or an earlier call.
  if (!vyk6::regional::IsBlank(agCad)) enyCadena_ = agCad;
  enyNuevaCadena_.clear();
  if (enyCadena_.isEmpty()) return;
  // Copied before the stored text is turned round: Scramble reverses by itself and needs the text
  // in reading order. EnyCadena() returns the reversed text from here on.
  const QString plain = enyCadena_;
  std::reverse(enyCadena_.begin(), enyCadena_.end());

  // The character with the highest code decides which shifts can carry the
  // text (ñ and Ñ have fixed codes and carry with any).
  QChar highest;
  // Below code 0, so that the first character counted is taken. Both values serve only the last
  // error message; Scramble alone settles whether a shift works.
  int highestCode = -1;
  for (QChar c : plain) {
    if (c == u'ñ' || c == u'Ñ') continue;
    const auto b = vyk6::cp1252::ToByte(c);
    if (!b) {
      Falla(QStringLiteral("Encryptar"), vyk6::err::kInvalidCall,
            vyk6::StandardDescription(vyk6::err::kInvalidCall) +
                QStringLiteral(" (el carácter «%1» no existe en la página de códigos Windows-1252)")
                    .arg(c));
      return;
    }
    if (*b > highestCode) {
      highest = c;
      highestCode = *b;
    }
  }

  // The + 1 lets the last shift be drawn too: 60 - 35 + 1 = 26 values, 0 to 25, give 35 to 60.
  std::optional<QString> out =
      vyk6::scrambling::Scramble(plain, kFirstShift + RandomBelow(kLastShift - kFirstShift + 1));
  if (!out) {
    // That shift would not read back as the text: another of the range,
    // drawn among those that do.
    QList<QString> carried;
    // With Ó, code 211, shift 43 gives 254 and 44 gives 255, which read back as ñ and Ñ, and 45
    // passes 255; so at most 35 to 42 remain.
    for (int shift = kFirstShift; shift <= kLastShift; ++shift)
      if (auto s = vyk6::scrambling::Scramble(plain, shift)) carried.append(*s);
    if (!carried.isEmpty()) out = carried.at(RandomBelow(carried.size()));
  }
  // Happens with a code of 219 or more other than ñ: even the lowest shift gives 219 + 35 = 254.
  if (!out) {
    Falla(QStringLiteral("Encryptar"), vyk6::err::kInvalidCall,
          vyk6::StandardDescription(vyk6::err::kInvalidCall) +
              QStringLiteral(" (el carácter «%1», código %2, no admite ningún desplazamiento "
                             "de %3 a %4)")
                  .arg(highest)
                  .arg(highestCode)
                  .arg(kFirstShift)
                  .arg(kLastShift));
    return;
  }
  enyNuevaCadena_ = *out;
}

// Unlike Encrytar, this leaves the stored text in its order, so a second call with a blank
// argument gives the same result.
void clEncry::Decrytar(const QString& agCad) {
  if (!vyk6::regional::IsBlank(agCad)) enyCadena_ = agCad;
  enyNuevaCadena_.clear();
  if (enyCadena_.isEmpty()) return;
  QChar bad;
  const std::optional<QString> plain = vyk6::scrambling::Unscramble(enyCadena_, &bad);
  if (!plain) {
    Falla(QStringLiteral("Decryptar"), vyk6::err::kInvalidCall,
          vyk6::StandardDescription(vyk6::err::kInvalidCall) +
              QStringLiteral(" (el carácter «%1» no pertenece a un texto cifrado)").arg(bad));
    return;
  }
  enyNuevaCadena_ = *plain;
}

QString clEncry::EnyCadena() const { return enyCadena_; }
void clEncry::EnyCadena(const QString& nCad) { enyCadena_ = nCad; }
QString clEncry::EnyNuevaCadena() const { return enyNuevaCadena_; }
void clEncry::EnyNuevaCadena(const QString& nCde) { enyNuevaCadena_ = nCde; }

}  // namespace Vyk6Lib
