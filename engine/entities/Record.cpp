// What the entity files share.
#include "engine/entities/Record.h"

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"

namespace vyk6::entities {

flatfile::Digits EffectiveDate(const QString& effective, const EngineSettings& s) {
  regional::Day day;
  // A text that is no day is not an error: it falls through to the settings' date. "01/01/2024"
  // gives 240101.
  if (regional::TextToDay(effective, &day)) return flatfile::Yymmdd(day);
  return flatfile::YymmddOfText(regional::DateToText(s.p.VkFecha));
}

// Fills `v` in place and leaves its header and type to the caller. Number and name must have a
// value; the columns read with TextOrEmpty may be Null.
void ReadBusinessParty(const RecordSet& row, const EngineSettings& s, PartyValues* v) {
  v->number = rows::Text(row, QStringLiteral("IdTercero"));
  v->name = rows::Text(row, QStringLiteral("RazonSocial"));
  v->address = rows::TextOrEmpty(row, QStringLiteral("Direccion"));
  v->city = rows::TextOrEmpty(row, QStringLiteral("Localidad"));
  v->phone = rows::TextOrEmpty(row, QStringLiteral("Telefono"));
  v->contact = rows::TextOrEmpty(row, QStringLiteral("NomRepLeg"));
  // Not checked here, since EffectiveDate judges the text when it is asked for the day.
  v->effective = rows::TextOrEmpty(row, QStringLiteral("FecIngreso"));
  v->expiry = regional::DateToText(s.p.VkFechaVence);
}

void ReadBusinessPartyForStaging(const RecordSet& row, bool cityRequired, Properties& published,
                                 PartyStagingValues* v) {
  published.VkNit = v->number = rows::Text(row, QStringLiteral("IdTercero"));
  published.VkNombre = v->name = rows::Text(row, QStringLiteral("RazonSocial"));
  v->address = rows::TextOrEmpty(row, QStringLiteral("Direccion"));
  // Only the choice of reader differs: rows::Text fails on a Null, TextOrEmpty turns it into "".
  // Number and name are published by then.
  v->city = cityRequired ? rows::Text(row, QStringLiteral("Localidad"))
                         : rows::TextOrEmpty(row, QStringLiteral("Localidad"));
  v->phone = rows::TextOrEmpty(row, QStringLiteral("Telefono"));
  v->contact = rows::TextOrEmpty(row, QStringLiteral("NomRepLeg"));
  v->since = rows::Field(row, QStringLiteral("FecIngreso"));
}

}  // namespace vyk6::entities
