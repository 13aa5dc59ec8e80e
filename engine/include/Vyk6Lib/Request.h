// What a pass or a listing is asked for, checked in one place: the table,
// the action and the range of change dates that the person chose in the
// main window, in the report window or on the command line, with the
// validation messages of the windows.
#pragma once

#include <optional>

#include <QDate>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/Export.h"

namespace vyk6 {

struct Entity;

// The action words of the lists, in their order: "Adiciona", "Actualiza",
// "Elimina".
VYK6_EXPORT const QStringList& ActionWords();
// The code of an action word or of a code itself, without the blanks around
// it and with letters in any case; "" for anything else.
//   ActionCode("Actualiza") == "U";  ActionCode(" d ") == "D";  ActionCode("X") == ""
VYK6_EXPORT QString ActionCode(const QString& wordOrCode);

// The choices as they were made.
struct RequestForm {
  bool byTable = false;  // a table was asked for ...
  QString table;         // ... this one (a table's name or a command word); blank: none chosen
  // A listing is always of one table: the table is checked first and must
  // be chosen (byTable is then ignored).
  bool tableRequired = false;
  bool byAction = false;  // an action was asked for ...
  QString action;         // ... this one (a word or a code); blank: none chosen
  bool byDates = false;   // a range of change dates was asked for ...
  QString from;           // ... from this day (DD-MM-YYYY) ...
  QString to;             // ... to this one, included
};

// The entry a failed check points at, for the focus.
enum class RequestField { None, Table, Action, From, To };

struct CheckedRequest {
  bool ok = true;
  QString message;  // when not ok: the validation box's text
  RequestField field = RequestField::None;
  const Entity* entity = nullptr;  // the table asked for; null for every table
  QString action;                  // "A", "U" or "D"; empty for every action
  std::optional<QDate> from;       // both set when a date range was asked for
  std::optional<QDate> to;
};

// Checks the choices in the order of the windows: the table first when it
// is required, then the dates (a day that is no date: "Fecha inicial
// Incorrecta !" or "Fecha Final Incorrecta !"; the end before the start:
// "Intervalo de fechas Incorrecto !"; equal days are a range of one day),
// then an optional table ("Debe seleccionar un elemento de la lista de
// tablas !"), then the action ("Debe seleccionar un elemento de la lista de
// tipos de acción !"). The first that fails gives the message and the field.
VYK6_EXPORT CheckedRequest CheckRequest(const RequestForm& form);

}  // namespace vyk6
