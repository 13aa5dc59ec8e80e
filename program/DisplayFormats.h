// How the operator program shows dates, amounts and Booleans: the display
// formats of the date boxes and of the report grid's columns.
#pragma once

#include <optional>

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace display {

// A date in "dd/mmm/yyyy" with the Spanish month abbreviation.
//   Fecha(15 March 2024) == "15/mar/2024"
QString Fecha(const QDate& date);
// A date and time in "dd/mmm/yyyy hh:mm:ss".
//   FechaHora(15 March 2024 14:05:09) == "15/mar/2024 14:05:09"
QString FechaHora(const QDateTime& value);
// The "Standard" number format: two decimals after a decimal comma, no
// thousands separator (the system's regional settings).
//   Estandar(12345.756) == "12345,76"; Estandar(-3) == "-3,00"
QString Estandar(double value);
// The "YES/NO" format: "YES" for true, "NO" for false.
QString SiNo(bool value);

// Formats a cell value by a grid column's number format ("Standard",
// "dd/mmm/yyyy hh:mm:ss", "YES/NO", or empty for the value as it is). A Null
// shows as the empty text; a value the format cannot take shows unformatted.
QString Formatear(const QVariant& value, const QString& format);

// A count with a dot between thousands.
//   Miles(1204) == "1.204"; Miles(-1234567) == "-1.234.567"; Miles(12) == "12"
QString Miles(qint64 value);
// A count with its noun, singular for exactly one.
//   Cantidad(1, "registro", "registros") == "1 registro";
//   Cantidad(0, ...) == "0 registros"; Cantidad(1204, ...) == "1.204 registros"
QString Cantidad(qint64 value, const QString& uno, const QString& varios);
// How long ago, shortly: seconds, minutes, hours and minutes, days and hours.
//   Antiguedad(40) == "40 s"; Antiguedad(2100) == "35 min";
//   Antiguedad(11100) == "3 h 05 min"; Antiguedad(190800) == "2 d 5 h"
QString Antiguedad(qint64 seconds);

// The date a date box's text ("dd-mm-yyyy") stands for, when it is one.
std::optional<QDate> FechaDeTexto(const QString& text);

}  // namespace display
