// The Driver: one truck driver. Its values, from a staging row of Driver or
// a business row of Terceros with TercCndtores, and its record of 853
// characters.
#pragma once

#include <QDateTime>

#include "engine/entities/Record.h"

namespace vyk6::entities {

struct DriverValues {
  QString header;         // positions 1-50: record type and action
  QString number;         // DriverNumber
  QString name;           // DriverName
  QString carrier;        // CarrierNumber: 7 characters at most, "0000003" for none
  QString card;           // CardNumber: its last 8 characters
  QString licence;        // LicenseNumber
  QString licenceExpiry;  // LicenseExpiration as written; not a date: the settings' expiry
  QDateTime lastLoad;     // LastLoadDate
};

// The last load is LastLoadDate, else the row's change date (UpdateDate);
// Nulls where a value is needed throw Failure.
struct DriverColumns {
  rows::Column number, name, carrier, card, licence, licenceExpiry, lastLoad, updated;
};
DriverColumns DriverStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
void DriverFromStaging(const RowCursor& row, const DriverColumns& at, const EngineSettings& s,
                       DriverValues* v);
// The carrier is looked up on `source` (source::DriverCarrier); the last
// load is the day before the settings' date (VkFecha). (The record set of
// the business runs' reading is not used.)
DriverValues DriverFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                RecordSet& second);

void WriteRecord(const DriverValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const DriverValues& v, bool business, Properties& p);

const StagingStatements& DriverStaging();

// The export: what a business row of Terceros with TercCndtores gives the
// staging table Driver. The carrier is looked up on `source`;
// the card is its last 8 characters, "0" when blank; the licence expiry is
// the value the row holds. VkNit and VkNombre are published as they are
// read.
struct DriverStagingValues {
  rows::Utf8Text number, name, licence;
  QString card, carrier;
  staging::SourceDate licenceExpiry;
};
struct DriverBusinessColumns {
  rows::Column number, name, carrier, card, licence, licenceExpiry;
};
DriverBusinessColumns DriverBusinessColumnsOf(const rows::Columns& columns);
// Into *v, over the row read before.
void DriverStagingFromBusiness(const RecordSet& row, const DriverBusinessColumns& at,
                               Connection& source, Properties& published, DriverStagingValues* v);
// The staging row, 104 columns; default values give the column names alone.
void StagingColumns(const DriverStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
