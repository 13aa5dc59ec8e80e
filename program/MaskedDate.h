// A masked date box: while it has the focus the operator types into the
// mask "##-##-####" (digits, "_" marking the empty places); without the
// focus it shows a valid date in the display format "dd/mmm/yyyy" and any
// other text as typed.
#pragma once

#include <QLineEdit>

class MaskedDate : public QLineEdit {
  Q_OBJECT

 public:
  explicit MaskedDate(QWidget* parent = nullptr);

  // The box's text in mask form, prompts included ("15-03-2024",
  // "1_-03-2024"), whether or not the box has the focus.
  QString Texto() const;
  // Puts a text in mask form into the box ("15-03-2024").
  void SetTexto(const QString& text);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void Editar();   // mask on, the text in mask form
  void Mostrar();  // mask off, the text in display format
  QString texto_;
};
