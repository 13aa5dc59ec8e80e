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
DriverValues DriverFromStaging(const RecordSet& row, const EngineSettings& s);
// The carrier is looked up on `source` (source::DriverCarrier) into
// `lookup`; the last load is the day before the settings' date (VkFecha).
DriverValues DriverFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                RecordSet& lookup);

void WriteRecord(const DriverValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const DriverValues& v, bool business, Properties& p);

const StagingStatements& DriverStaging();

}  // namespace vyk6::entities
