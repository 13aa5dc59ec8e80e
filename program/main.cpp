// sVyk6, the operator program: the Qt message box as the platform's box,
// the application folder from the command line, then the main window.
//
//   sVyk6 [--app DIR]
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include "FrmVyk.h"
#include "Vyk6Lib/Platform.h"
#include "Vyk6Lib/QtMsgBox.h"
#include "Vyk6Lib/Regional.h"
#include "mVyk6.h"

int main(int argc, char** argv) {
  vyk6::regional::SettleLocalTimeZone();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("sVyk6"));

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Vyk6: envío de las tablas de paso al archivo plano"));
  parser.addHelpOption();
  const QCommandLineOption appOption(
      QStringLiteral("app"),
      QStringLiteral("Carpeta de la aplicación (APPINI.ini, dbini.mdb); por omisión la del "
                     "programa si tiene dbini.mdb, si no la carpeta actual."),
      QStringLiteral("DIR"));
  parser.addOption(appOption);
  parser.process(app);

  static vyk6::QtMsgBox box;
  vyk6::Platform platform;
  platform.box = &box;
  vyk6::SetDefaultPlatform(platform);

  const QString folder = mVyk6::ElegirRutaApp(
      parser.value(appOption), QCoreApplication::applicationDirPath(), QDir::currentPath());
  FrmVyk window;
  if (!window.Cargar(folder) || mVyk6::ProgramaTerminado()) return 0;
  mVyk6::Centrar(&window);
  window.show();
  return app.exec();
}
