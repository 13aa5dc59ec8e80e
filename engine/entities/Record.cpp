// What the entity files share.
#include "engine/entities/Record.h"

#include "Vyk6Lib/Regional.h"
#include "engine/flatfile/RowValues.h"

namespace vyk6::entities {

flatfile::Digits EffectiveDate(const QString& effective, const EngineSettings& s) {
  regional::Day day;
  // Text that doesn't read as a day is no error here: a blank or malformed date falls through to
  // the settings' date below. A text such as 31/12/2078 gives 781231.
  if (regional::TextToDay(effective, &day)) return flatfile::Yymmdd(day);
  return flatfile::YymmddOfText(regional::DateToText(s.p.VkFecha));
}

void ReadBusinessParty(const RecordSet& row, const EngineSettings& s, PartyValues* v) {
  // Number and name are read without a fallback, so a Null in either fails the row; the columns
  // read with TextOrEmpty give "" instead. The type and header are left untouched for the caller
  // to set.
  v->number = rows::Text(row, QStringLiteral("IdTercero"));
  v->name = rows::Text(row, QStringLiteral("RazonSocial"));
  v->address = rows::TextOrEmpty(row, QStringLiteral("Direccion"));
  v->city = rows::TextOrEmpty(row, QStringLiteral("Localidad"));
  v->phone = rows::TextOrEmpty(row, QStringLiteral("Telefono"));
  v->contact = rows::TextOrEmpty(row, QStringLiteral("NomRepLeg"));
  v->effective = rows::TextOrEmpty(row, QStringLiteral("FecIngreso"));
  v->expiry = regional::DateToText(s.p.VkFechaVence);
}

PartyBusinessColumns PartyBusinessColumnsOf(const rows::Columns& c) {
  // The order must follow the members of PartyBusinessColumns. All are of one type, so two swapped
  // entries would still compile and put one column's text in another's field.
  return {c(QStringLiteral("IdTercero")), c(QStringLiteral("RazonSocial")),
          c(QStringLiteral("Direccion")), c(QStringLiteral("Localidad")),
          c(QStringLiteral("Telefono")),  c(QStringLiteral("NomRepLeg")),
          c(QStringLiteral("FecIngreso"))};
}

void ReadBusinessPartyForStaging(const RecordSet& rs, const PartyBusinessColumns& at,
                                 bool cityRequired, Properties& published, PartyStagingValues* v) {
  const RecordSetCursor row(rs);
  rows::Utf8TextInto(row, at.number, &v->number);
  // Published before the name is read: if that read throws, VkNit already shows this row while
  // VkNombre still holds the row before.
  rows::TextInto(v->number, &published.VkNit);
  rows::Utf8TextInto(row, at.name, &v->name);
  rows::TextInto(v->name, &published.VkNombre);
  rows::Utf8TextOrEmptyInto(row, at.address, &v->address);
  if (cityRequired)
    rows::Utf8TextInto(row, at.city, &v->city);
  else
    rows::Utf8TextOrEmptyInto(row, at.city, &v->city);
  rows::Utf8TextOrEmptyInto(row, at.phone, &v->phone);
  rows::Utf8TextOrEmptyInto(row, at.contact, &v->contact);
  staging::ReadSourceDate(row, at.since, &v->since);
}

}  // namespace vyk6::entities
