// The masked date box.
#include "MaskedDate.h"

#include "DisplayFormats.h"

namespace {
const QString kMascara = QStringLiteral("00-00-0000;_");
}

MaskedDate::MaskedDate(QWidget* parent) : QLineEdit(parent) {
  texto_ = QStringLiteral("__-__-____");
  Mostrar();
}

// With the focus the mask is on and displayText() includes its prompts; without it the box may
// show the display format, so the kept text is given.
QString MaskedDate::Texto() const { return hasFocus() ? displayText() : texto_; }

void MaskedDate::SetTexto(const QString& text) {
  texto_ = text;
  if (hasFocus()) {
    setText(text);
    texto_ = displayText();
  } else {
    Editar();
    texto_ = displayText();
    Mostrar();
  }
}

void MaskedDate::focusInEvent(QFocusEvent* event) {
  Editar();
  QLineEdit::focusInEvent(event);
}

void MaskedDate::focusOutEvent(QFocusEvent* event) {
  // Taken while the mask is still on, since Mostrar replaces it with the display format.
  texto_ = displayText();
  QLineEdit::focusOutEvent(event);
  Mostrar();
}

void MaskedDate::Editar() {
  if (inputMask() != kMascara) setInputMask(kMascara);
  setText(texto_);
}

void MaskedDate::Mostrar() {
  // The mask goes first, as it would refuse a month's letters.
  setInputMask(QString());
  const auto date = display::FechaDeTexto(texto_);
  setText(date ? display::Fecha(*date) : texto_);
  setCursorPosition(0);
}
