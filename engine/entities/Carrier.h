// The Carrier: one transport company. Its values, from a staging row of
// Carrier or a business row of Terceros, and its record of 680 characters.
#pragma once

#include "engine/entities/Record.h"

namespace vyk6::entities {

struct CarrierValues {
  QString header;   // positions 1-50: record type and action
  QString number;   // CarrierNumber, its first 7 characters
  QString name;     // CarrierName
  QString address;  // Address, "" for a Null
  QString city;     // City, "" for a Null
  QString phone;    // Phone, "" for a Null
};

// The staging columns a Carrier row is read from, found once per run.
struct CarrierColumns {
  rows::Column number, name, address, city, phone;
};
CarrierColumns CarrierStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
// Throws Failure for a Null number or name, or a column the row lacks.
void CarrierFromStaging(const RowCursor& row, const CarrierColumns& at, const EngineSettings& s,
                        CarrierValues* v);
// The number is Codigo, or IdTercero when Codigo is blank or zero.
CarrierValues CarrierFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                  RecordSet& second);

// The record, after the header: the carrier's fields and the Car* settings.
void WriteRecord(const CarrierValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const CarrierValues& v, bool business, Properties& p);

const StagingStatements& CarrierStaging();

// The export: what a business row of Terceros gives the staging table
// Carrier. The number is Codigo (a Null fails the row) or, when that is
// blank or zero, IdTercero, cut to 10 characters. VkNit and VkNombre are
// published as they are read.
struct CarrierStagingValues {
  rows::Utf8Text number, name, address, city, phone;
};
struct CarrierBusinessColumns {
  rows::Column code, number, name, address, city, phone;
};
CarrierBusinessColumns CarrierBusinessColumnsOf(const rows::Columns& columns);
// Into *v, over the row read before.
void CarrierStagingFromBusiness(const RecordSet& row, const CarrierBusinessColumns& at,
                                Properties& published, CarrierStagingValues* v);
// The staging row, 49 columns; default values give the column names alone.
void StagingColumns(const CarrierStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
