// Button pictures from the icon theme.
#include "Icons.h"

#include <QApplication>
#include <QStyle>

namespace icons {

namespace {

QIcon FromTheme(const QString& name, QStyle::StandardPixmap standard) {
  static const bool prepared = [] {
    // A desktop without a theme of its own falls back on a common one.
    const QString fallback = QIcon::fallbackThemeName();
    if (fallback.isEmpty() || fallback == u"hicolor")
      QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    return true;
  }();
  Q_UNUSED(prepared);
  return QIcon::fromTheme(name, QApplication::style()->standardIcon(standard));
}

}  // namespace

QIcon Enviar() { return FromTheme(QStringLiteral("mail-send"), QStyle::SP_ArrowRight); }
QIcon Pausa() { return FromTheme(QStringLiteral("media-playback-pause"), QStyle::SP_MediaPause); }
QIcon Continuar() {
  return FromTheme(QStringLiteral("media-playback-start"), QStyle::SP_MediaPlay);
}
QIcon Salir() {
  return FromTheme(QStringLiteral("application-exit"), QStyle::SP_DialogCloseButton);
}
QIcon Listar() { return FromTheme(QStringLiteral("edit-find"), QStyle::SP_FileDialogDetailedView); }
QIcon Carpeta() { return FromTheme(QStringLiteral("document-open"), QStyle::SP_DirOpenIcon); }

}  // namespace icons
