// What the operator program's windows share beyond their colours and font
// (mVyk6::AspectoVentana calls it for each window):
//  - Esc with a list open (a combo box's) closes the list and nothing else:
//    the list closes as the key arrives, so the window's own Esc (which
//    quits or closes the window) must never see that press;
//  - disabled text a plain dark grey, at least 3:1 against the grey of the
//    windows (the style is asked to etch it, which the program's Fusion
//    style does not; a classic style would draw the white highlight);
//  - Enter presses the focused button, as Space does. Only a fresh press
//    does: a held Enter's or Space's repeats (KeyRepeats.h tells them) never
//    press a button, and a held Enter never acts on a control the focus
//    moved to after the press (an Enter chain that ends on "Enviar" cannot
//    start a pass by itself);
//  - a held key runs its shortcut once, and a held Esc closes one window;
//  - the focused control is always marked, not only after Tab was pressed.
#pragma once

#include <QtGlobal>

QT_BEGIN_NAMESPACE
class QColor;
class QPalette;
class QWidget;
QT_END_NAMESPACE

namespace look {

// The contrast ratio of two colours by their relative luminance, from 1
// (the same) to 21 (black on white).
//   Contraste(Qt::black, Qt::white) == 21
double Contraste(const QColor& a, const QColor& b);

// Gives `palette` the disabled text of the classic look: WindowText, Text
// and ButtonText dark grey (96, 96, 96), Light white for the etching.
void TextoDeshabilitado(QPalette& palette);

// Prepares `window` and its controls: the style that asks for disabled
// text etched (installed once for the program), its buttons pressed by
// Enter, the focus always marked.
void Preparar(QWidget* window);

}  // namespace look
