// The scrambler: a character mapping over fixed alphabets, reversal, and a
// random shift of the Windows-1252 codes, announced by the first character.
#include "Vyk6Lib/clEncry.h"

#include <algorithm>
#include <cmath>

#include <QRandomGenerator>

#include "Vyk6Lib/ModVyk6.h"
#include "platform/Cp1252.h"
#include "platform/MsgBox.h"
#include "platform/Platform.h"
#include "platform/Regional.h"
#include "platform/Status.h"

namespace Vyk6Lib {

namespace {

// The fixed alphabets. Every program that scrambles or unscrambles must use
// these same orders: changing one makes every stored password unreadable.
const QString kVocales = QStringLiteral("EoAiUeOuaI");  // digit d <-> position d + 1
const QString kConsonantesMay = QStringLiteral("BCDFGHJKLMNPQRSTVWXYZ");
const QString kConsonantesMin = QStringLiteral("bcdfghjklmnpqrstvwxyz");
constexpr int kPasoMay = 5;  // walk steps over the 21 consonants (prime to 21)
constexpr int kPasoMin = 8;

// The consonants in the order of a walk of `step` positions from `start`.
QString Walk(const QString& letters, int start, int step) {
  QString out;
  for (int i = 0, pos = start; i < letters.size(); ++i, pos = (pos + step) % letters.size())
    out += letters.at(pos);
  return out;
}

}  // namespace

clEncry::clEncry() : clEncry(vyk6::DefaultPlatform()) {}

clEncry::clEncry(const vyk6::Platform& platform)
    : box_(platform.box ? platform.box : vyk6::DefaultPlatform().box) {
  ModVyk6::ModuloActual() = QStringLiteral("Encryp Cad");
  vocales_ = kVocales;
  enyNuevaCadena_.clear();
  ArmaConsonantes();
}

clEncry::~clEncry() { ModVyk6::ModuloActual().clear(); }

QString clEncry::ProgId() const { return QStringLiteral("Vyk6Lib.clEncry"); }

void clEncry::ArmaConsonantes() {
  consonantesMay_ = Walk(kConsonantesMay, 0, kPasoMay);
  consonantesMin_ = Walk(kConsonantesMin, 3, kPasoMin);
}

QChar clEncry::Mapea(QChar c) const {
  if (c >= u'0' && c <= u'9') return vocales_.at(c.unicode() - u'0');
  if (const qsizetype v = vocales_.indexOf(c); v >= 0)
    return QChar(static_cast<char16_t>(u'0' + v));
  if (const qsizetype p = consonantesMay_.indexOf(c); p >= 0)
    return consonantesMay_.at(consonantesMay_.size() - 1 - p);
  if (const qsizetype p = consonantesMin_.indexOf(c); p >= 0)
    return consonantesMin_.at(consonantesMin_.size() - 1 - p);
  return c;
}

void clEncry::Falla(const QString& function, qint32 number, const QString& description) {
  enyNuevaCadena_.clear();
  box_->Show(QStringLiteral("Error en función ") + function + QStringLiteral(": ") + description,
             QStringLiteral("Error No.") + QString::number(number), vyk6::BoxStyle::CriticalOk());
}

void clEncry::Encrytar(const QString& agCad) {
  if (!vyk6::regional::IsBlank(agCad)) enyCadena_ = agCad;
  enyNuevaCadena_.clear();
  if (enyCadena_.isEmpty()) return;

  std::reverse(enyCadena_.begin(), enyCadena_.end());
  QString trabajo;
  trabajo.reserve(enyCadena_.size());
  for (QChar c : enyCadena_) trabajo += Mapea(c);

  const int shift = static_cast<int>(QRandomGenerator::global()->bounded(26)) + 35;
  QString out;
  out.reserve(trabajo.size() + 1);
  out += vyk6::cp1252::FromByte(static_cast<unsigned char>(3 * shift + 11));
  for (QChar c : trabajo) {
    int code;
    if (c == u'ñ') {
      code = 254;
    } else if (c == u'Ñ') {
      code = 255;
    } else {
      const auto b = vyk6::cp1252::ToByte(c);
      if (!b) {
        Falla(
            QStringLiteral("Encryptar"), vyk6::err::kInvalidCall,
            vyk6::StandardDescription(vyk6::err::kInvalidCall) +
                QStringLiteral(" (el carácter «%1» no existe en la página de códigos Windows-1252)")
                    .arg(c));
        return;
      }
      code = *b + shift;
      if (code > 255) {
        Falla(QStringLiteral("Encryptar"), vyk6::err::kInvalidCall,
              vyk6::StandardDescription(vyk6::err::kInvalidCall) +
                  QStringLiteral(" (el carácter «%1», código %2, no admite el desplazamiento %3)")
                      .arg(c)
                      .arg(*b)
                      .arg(shift));
        return;
      }
    }
    out += vyk6::cp1252::FromByte(static_cast<unsigned char>(code));
  }
  enyNuevaCadena_ = out;
}

void clEncry::Decrytar(const QString& agCad) {
  if (!vyk6::regional::IsBlank(agCad)) enyCadena_ = agCad;
  enyNuevaCadena_.clear();
  if (enyCadena_.isEmpty()) return;

  auto invalid = [&](QChar c) {
    Falla(QStringLiteral("Decryptar"), vyk6::err::kInvalidCall,
          vyk6::StandardDescription(vyk6::err::kInvalidCall) +
              QStringLiteral(" (el carácter «%1» no pertenece a un texto cifrado)").arg(c));
  };
  const auto first = vyk6::cp1252::ToByte(enyCadena_.at(0));
  if (!first) return invalid(enyCadena_.at(0));
  const int shift = static_cast<int>(std::lround((*first - 11) / 3.0));

  QString trabajo;
  trabajo.reserve(enyCadena_.size());
  for (qsizetype i = 1; i < enyCadena_.size(); ++i) {
    const QChar c = enyCadena_.at(i);
    const auto b = vyk6::cp1252::ToByte(c);
    if (!b) return invalid(c);
    if (*b == 254) {
      trabajo += u'ñ';
    } else if (*b == 255) {
      trabajo += u'Ñ';
    } else {
      const int code = *b - shift;
      if (code < 0) return invalid(c);
      trabajo += vyk6::cp1252::FromByte(static_cast<unsigned char>(code));
    }
  }
  QString out;
  out.reserve(trabajo.size());
  for (QChar c : trabajo) out += Mapea(c);
  std::reverse(out.begin(), out.end());
  enyNuevaCadena_ = out;
}

QString clEncry::EnyCadena() const { return enyCadena_; }
void clEncry::EnyCadena(const QString& nCad) { enyCadena_ = nCad; }
QString clEncry::EnyNuevaCadena() const { return enyNuevaCadena_; }
void clEncry::EnyNuevaCadena(const QString& nCde) { enyNuevaCadena_ = nCde; }

}  // namespace Vyk6Lib
