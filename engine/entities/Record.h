// What the seven entity files share. Each entity file holds everything the
// code knows of one entity: its values, read from a staging row (the File
// runs) and from a business row (the Direct runs); its record of the flat
// file, written from those values and the settings alone; and its staging
// statements. A run reads a row into the values, sets their header, and
// writes the record:
//
//   const CarrierColumns at = CarrierStagingColumns(rows::Columns(fields));  // once
//   CarrierFromStaging(row, at, settings, &v);   // each row, over the last one's values
//   v.header = flatfile::Header(entity.recordType, action);
//   WriteRecord(v, settings, line);   // throws Failure when it cannot
#pragma once

#include <QString>
#include <QVariant>

#include "engine/config/EngineSettings.h"
#include "engine/flatfile/Fields.h"
#include "engine/flatfile/RowValues.h"
#include "engine/staging/StagingRow.h"

namespace vyk6 {
class Connection;
class RecordSet;
namespace staging {
class StagingRow;
}  // namespace staging
}  // namespace vyk6

namespace vyk6::entities {

using flatfile::Line;
using staging::StagingRow;

// The staging statements of an entity's File run.
struct StagingStatements {
  QString select;   // the SELECT of every column the run reads, FROM the table
  QString orderBy;  // " ORDER BY ...", the staging key last
  QString update;   // the mark, to be followed by the row's key value
};

}  // namespace vyk6::entities

namespace vyk6::entities {

// What the Account, Customer and Supplier records share.
struct PartyValues {
  QString header;   // positions 1-50: record type and action
  QString number;   // the customer's or supplier's own number (VkNit)
  QString name;     // its name, also its short name (VkNombre)
  QString type;     // CustomerType, SupplierType or AccountType: one character
  QString address;  // "" for a Null, as the three below
  QString city;
  QString phone;
  QString contact;
  QString effective;  // EffectiveDate as written; not a date: the settings' date
  QString expiry;     // ExpirationDate as a date text
};

// EffectiveDate as yymmdd: `effective` when it reads as a day, else the
// settings' date (VkFecha; throws Failure when that is no date either).
flatfile::Digits EffectiveDate(const QString& effective, const EngineSettings& s);

// The columns customers and suppliers read alike from a business row of
// Terceros: all but the type. The expiry is the settings' expiry.
void ReadBusinessParty(const RecordSet& row, const EngineSettings& s, PartyValues* v);

// What the Account, Customer and Supplier staging rows take from a business
// row. The export reads by rules of its own: texts as they stand (the
// staging row cuts them to its columns), the entry date as the value the
// row holds.
struct PartyStagingValues {
  rows::Utf8Text number;  // CustomerNumber or SupplierNumber (VkNit)
  rows::Utf8Text name;    // its name, also its short name (VkNombre)
  rows::Utf8Text address;
  rows::Utf8Text city;
  rows::Utf8Text phone;
  rows::Utf8Text contact;
  staging::SourceDate since;  // the entry date, when it is one; else the settings' date
};

// The columns customers and suppliers read alike from a business row of
// Terceros for the export, found once per run. A customer's place is
// required (a Null fails the row), a supplier's may be Null. VkNit and
// VkNombre are published as they are read, so that a box for a later
// column shows them. The row is read into *v over the row read before.
struct PartyBusinessColumns {
  rows::Column number, name, address, city, phone, contact, since;
};
PartyBusinessColumns PartyBusinessColumnsOf(const rows::Columns& columns);
void ReadBusinessPartyForStaging(const RecordSet& row, const PartyBusinessColumns& at,
                                 bool cityRequired, Properties& published, PartyStagingValues* v);

}  // namespace vyk6::entities
