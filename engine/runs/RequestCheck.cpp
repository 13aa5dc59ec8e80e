// The one check of what a pass or a listing is asked for.
#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "Vyk6Lib/Request.h"

namespace vyk6 {

using regional::IsBlank;

const QStringList& ActionWords() {
  // ActionCode pairs these with its codes by position, so both lists need the same length and
  // order.
  static const QStringList words = {QStringLiteral("Adiciona"), QStringLiteral("Actualiza"),
                                    QStringLiteral("Elimina")};
  return words;
}

// The text is trimmed and compared without case, so "actualiza" and "u" both give U. Anything else
// gives an empty string, which the pass's criterion takes as no filter on the action.
QString ActionCode(const QString& wordOrCode) {
  static const QStringList codes = {QStringLiteral("A"), QStringLiteral("U"), QStringLiteral("D")};
  const QString w = regional::Trim(wordOrCode);
  for (int i = 0; i < codes.size(); ++i)
    if (w.compare(ActionWords()[i], Qt::CaseInsensitive) == 0 ||
        w.compare(codes[i], Qt::CaseInsensitive) == 0)
      return codes[i];
  return QString();
}

namespace {

CheckedRequest Refused(const QString& message, RequestField field) {
  CheckedRequest r;
  r.ok = false;
  r.message = message;
  r.field = field;
  return r;
}

const QString kTableMessage =
    QStringLiteral("Debe seleccionar un elemento de la lista de tablas !");

}  // namespace

CheckedRequest CheckRequest(const RequestForm& form) {
  CheckedRequest r;
  const bool byTable = form.tableRequired || form.byTable;
  if (byTable) r.entity = IsBlank(form.table) ? nullptr : ParseEntity(form.table);
  // A required table is checked before the dates, an optional one after them; this order decides
  // which message comes first when several fields are wrong.
  if (form.tableRequired && !r.entity) return Refused(kTableMessage, RequestField::Table);

  if (form.byDates) {
    const auto from = regional::TextToDate(form.from);
    if (!from) return Refused(QStringLiteral("Fecha inicial Incorrecta !"), RequestField::From);
    const auto to = regional::TextToDate(form.to);
    if (!to) return Refused(QStringLiteral("Fecha Final Incorrecta !"), RequestField::To);
    if (to->date() < from->date())
      return Refused(QStringLiteral("Intervalo de fechas Incorrecto !"), RequestField::To);
    // Both days are set or neither, and only the day is kept: the same day twice is a valid range.
    r.from = from->date();
    r.to = to->date();
  }
  if (byTable && !r.entity) return Refused(kTableMessage, RequestField::Table);
  if (form.byAction) {
    r.action = ActionCode(form.action);
    // An unknown word must stop here: passed on as an empty code, it would select rows whatever
    // their action.
    if (r.action.isEmpty())
      return Refused(
          QStringLiteral("Debe seleccionar un elemento de la lista de tipos de acción !"),
          RequestField::Action);
  }
  return r;
}

}  // namespace vyk6
