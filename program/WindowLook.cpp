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

bool EsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Watches every key press of the program (an application event filter).
class FiltroTeclado : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) {
      // Qt marks the focus only after a focus change by keyboard; the
      // operator must always see where Enter goes.
      if (auto* w = qobject_cast<QWidget*>(watched))
        w->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
      return false;
    }
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
      // The open list takes the key itself: no shortcut runs.
      QWidget* popup = QApplication::activePopupWidget();
      if (popup && qobject_cast<QComboBox*>(popup->parentWidget())) {
        event->accept();
        return true;
      }
      return false;
    }
    if (!EsEnter(event)) return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // A key press travels on to the parents of a control that leaves it;
    // only the focused control's copy counts.
    if (!w || w != QApplication::focusWidget()) return false;
    if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      fresca_ = w;
      return false;
    }
    return qobject_cast<QAbstractButton*>(w) != nullptr || w != fresca_;
  }

 private:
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
