// The pictures of the program's buttons, from the desktop's icon theme (with
// a common theme as fallback, then the style's own pictures).
#pragma once

#include <QIcon>

namespace icons {

QIcon Enviar();     // send
QIcon Pausa();      // shown while the automatic cycle counts
QIcon Continuar();  // shown while it is paused
QIcon Salir();      // quit or close
QIcon Listar();     // list
QIcon Carpeta();    // choose a folder

}  // namespace icons
