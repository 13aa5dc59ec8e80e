// The Customer: one customer of the supplier VkProvedor. Its values, from a
// staging row of Customer or a business row of Terceros, and its record of
// 1551 characters with a one-character customer type.
#pragma once

#include "engine/entities/Record.h"

namespace vyk6::entities {

struct CustomerValues : PartyValues {};

// The expiry is the row's ExpirationDate as text, else (Null) the settings'
// expiry.
struct CustomerColumns {
  rows::Column type, number, name, address, city, phone, contact, effective, expiry;
};
CustomerColumns CustomerStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
void CustomerFromStaging(const RowCursor& row, const CustomerColumns& at, const EngineSettings& s,
                         CustomerValues* v);
// The type is "C", the expiry the settings' expiry.
CustomerValues CustomerFromBusiness(const RecordSet& row, const EngineSettings& s,
                                    Connection& source, RecordSet& second);

void WriteRecord(const CustomerValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const CustomerValues& v, bool business, Properties& p);

const StagingStatements& CustomerStaging();

// The export: what a business row of Terceros gives the staging table
// Customer (its place is required). VkNit and VkNombre are published as
// they are read.
struct CustomerStagingValues : PartyStagingValues {};
void CustomerStagingFromBusiness(const RecordSet& row, const PartyBusinessColumns& at,
                                 Properties& published, CustomerStagingValues* v);
// The staging row, 51 columns; default values give the column names alone.
void StagingColumns(const CustomerStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
