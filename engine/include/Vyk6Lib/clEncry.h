// The text scrambler that keeps passwords out of plain sight in APPINI.ini
// and the options table. It hides a text from casual reading; it is not a
// cipher: anyone with this class can unscramble.
//
//   clEncry c;
//   c.Encrytar("Contraseña 123");
//   QString stored = c.EnyNuevaCadena();   // one character longer, differs per call
//   c.Decrytar(stored);                    // c.EnyNuevaCadena() == "Contraseña 123"
//
// Characters are handled by their Windows-1252 codes. Every scrambled text is
// checked by unscrambling it: a random shift that would not read back as the
// text (a code pushed past 255, or onto the codes that stand for ñ and Ñ) is
// replaced by another shift that does. A text that no shift can carry (one
// with a character outside the code page, or with a code above 218 other than
// ñ, such as é) shows the scrambler's own error box and gives the empty text.
#pragma once

#include <QString>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/LibObject.h"

namespace vyk6 {
class MsgBox;
struct Platform;
}  // namespace vyk6

namespace Vyk6Lib {

class VYK6_EXPORT clEncry : public LibObject {
 public:
  // Creation: sets the module label "Encryp Cad".
  clEncry();
  explicit clEncry(const vyk6::Platform& platform);
  // End: empties the module label.
  ~clEncry() override;
  clEncry(const clEncry&) = delete;
  clEncry& operator=(const clEncry&) = delete;

  QString ProgId() const override;

  // Scrambles EnyCadena (after taking agCad into it when agCad is not blank)
  // into EnyNuevaCadena; EnyCadena keeps the input reversed.
  void Encrytar(const QString& agCad = QString());
  // Unscrambles EnyCadena (after taking agCad into it when not blank) into
  // EnyNuevaCadena; EnyCadena stays as received.
  void Decrytar(const QString& agCad = QString());

  QString EnyCadena() const;
  void EnyCadena(const QString& nCad);
  QString EnyNuevaCadena() const;
  void EnyNuevaCadena(const QString& nCde);

 private:
  void Falla(const QString& function, qint32 number, const QString& description);

  vyk6::MsgBox* box_;  // where the scrambler's errors are shown
  QString enyCadena_;
  QString enyNuevaCadena_;
};

}  // namespace Vyk6Lib
