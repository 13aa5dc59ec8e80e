// The windows' shared look and keys.
#include "WindowLook.h"

#include <cmath>

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QWidget>

#include "KeyRepeats.h"

namespace look {

namespace {

// The platform's style, asked to etch disabled text as the classic look did
// (Fusion draws it plain all the same).
class EstiloClasico : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_EtchDisabledText) return 1;
    if (hint == SH_DitherDisabledText) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Watches every key press of the program (an application event filter).
class FiltroTeclado : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyRelease: repeticiones_.Soltada(*static_cast<QKeyEvent*>(event)); return false;
      case QEvent::FocusIn:
        // Qt marks the focus only after a focus change by keyboard; the
        // operator must always see where Enter goes.
        if (auto* w = qobject_cast<QWidget*>(watched))
          w->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
        return false;
      case QEvent::ShortcutOverride: return Atajo(static_cast<QKeyEvent*>(event));
      case QEvent::KeyPress: return Pulsacion(watched, static_cast<QKeyEvent*>(event));
      default: return false;
    }
  }

 private:
  // Before a key reaches the shortcuts: true keeps it from them.
  bool Atajo(QKeyEvent* key) {
    if (key->key() == Qt::Key_Escape) {
      // The open list takes the key itself: no shortcut runs.
      QWidget* popup = QApplication::activePopupWidget();
      if (popup && qobject_cast<QComboBox*>(popup->parentWidget())) {
        key->accept();
        return true;
      }
    }
    // A held key runs its shortcut (a button's Alt+letter, Esc) once: its
    // repeats go on to the focused control as keys.
    if (repeticiones_.EsRepeticion(*key)) {
      key->accept();
      return true;
    }
    return false;
  }

  // A key press; true drops it.
  bool Pulsacion(QObject* watched, const QKeyEvent* key) {
    auto* w = qobject_cast<QWidget*>(watched);
    // A key press travels on to the parents of a control that leaves it;
    // only the focused control's copy counts.
    if (!w || w != QApplication::focusWidget()) return false;
    const bool repeticion = repeticiones_.EsRepeticion(*key);
    switch (key->key()) {
      // A held Esc closes one window, not the ones behind it.
      case Qt::Key_Escape: return repeticion;
      // A held Space presses a button once: a repeat would press it down
      // again, and its release would click it.
      case Qt::Key_Space: return repeticion && qobject_cast<QAbstractButton*>(w) != nullptr;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!repeticion) {
          fresca_ = w;
          return false;
        }
        return qobject_cast<QAbstractButton*>(w) != nullptr || w != fresca_;
      default: return false;
    }
  }

  KeyRepeats repeticiones_;
  QPointer<QWidget> fresca_;  // the control that got the last fresh Enter
};

void Instalar() {
  static bool hecho = false;
  if (hecho || !qApp) return;
  hecho = true;
  QApplication::setStyle(new EstiloClasico());
  qApp->installEventFilter(new FiltroTeclado(qApp));
}

double Luminancia(const QColor& c) {
  const auto canal = [](double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

}  // namespace

double Contraste(const QColor& a, const QColor& b) {
  const double la = Luminancia(a);
  const double lb = Luminancia(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void TextoDeshabilitado(QPalette& palette) {
  const QColor gris(96, 96, 96);
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, gris);
  palette.setColor(QPalette::Disabled, QPalette::Light, Qt::white);
}

void Preparar(QWidget* window) {
  Instalar();
  for (QPushButton* b : window->findChildren<QPushButton*>()) b->setAutoDefault(true);
  window->setAttribute(Qt::WA_KeyboardFocusChange, true);
}

}  // namespace look
