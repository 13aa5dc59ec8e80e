// The check of option values before they are stored, in one place for the
// options dialog and `vyk6 config set`, with the dialog's validation
// messages.
#pragma once

#include <QMap>
#include <QString>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

struct Platform;

// Option values by number, as VykOptions keeps them.
using OptionValues = QMap<int, QString>;

struct CheckedOptions {
  bool ok = true;
  QString message;       // when not ok: the validation box's text ...
  QString title;         // ... its title ...
  int number = 0;        // ... and the option it is about
  bool seconds = false;  // option 31: the seconds are wrong (else the minutes)
  // The values of `changed` as they are to be stored: all of them when ok,
  // those checked before the failing one otherwise.
  OptionValues values;
};

// The longest interval of automatic sending, in minutes: the options
// dialog's minutes box takes three digits.
inline constexpr int kMaxIntervalMinutes = 999;

// Checks the values of `changed` about to be stored, in the order of the
// options dialog; `stored` gives the other options' values for the rules
// that involve two options. The first value that fails gives the message:
//   20 server, 21 database, 1 folder, 2 file name: not blank ("El campo o
//      variable 'NOMBRE DEL SERVIDOR' No puede contener un valor NULO o de
//      longitud cero!" CR LF "Escriba un valor correcto en este campo",
//      title "Mensaje de Validación");
//   22 authentication: SQL, WINDOWS or SQLITE; 23 user: not blank with SQL;
//   1 folder: an existing folder ("Directorio incorrecto: Ubicación de
//      archivo no existe !") where this process can create a file; stored
//      with its trailing separator (BarInvert);
//   3 supplier and 4 terminal "0" when empty, 5 order type "O" when empty;
//   30 automatic sending: 0 or 1; 31 interval: MIN or MIN,SEC with MIN up to
//      kMaxIntervalMinutes and SEC up to 59 ("Valor inválido en el campo
//      segundos. Máximo 59"), stored as MIN,SEC; more than zero while 30 is
//      1 ("El valor del intervalo de tiempo (minutos/segundos) debe ser mayor
//      que cero !"); 28 holding failing rows back: 0 or 1;
//   2 file name: a file's name alone (FlatFileNameProblem), else "Nombre de
//      archivo incorrecto: escriba solo el nombre del archivo, sin carpeta !";
//   99 expiration date: a date ("Fecha de vencimiento incorrecta !");
//   every changed value, checked first: no control character (U+0000 to
//      U+001F, U+007F: "Valor inválido en el campo NOMBRE DEL SERVIDOR: no
//      puede contener caracteres de control !"), option 24 included;
//   every value: no longer than where it is read takes it (the dialog's box,
//      or the column's 255 characters); option 24 is checked plain.
// Validation boxes other than the blank ones have the title "Mensaje de
// validación". Options with no rule pass as they are.
VYK6_EXPORT CheckedOptions CheckOptions(const OptionValues& changed, const OptionValues& stored,
                                        const Platform& platform);

// Whether `name` can be the flat file's name (option 2): a file's name
// alone, which the flat file's folder (option 1) is put before. Returns ""
// when it can, else the reason in English, for the caller's message:
//   FlatFileNameProblem("Felsa40.mnt") == ""
//   FlatFileNameProblem("../x") == "the flat file's name must be a file name, without a folder"
// Refused: an empty name, a separator ('/' or '\\'), "." and "..", and a
// control character (U+0000 to U+001F, U+007F).
VYK6_EXPORT QString FlatFileNameProblem(const QString& name);

}  // namespace vyk6
