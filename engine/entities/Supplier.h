// The Supplier: one supplier whose product is loaded at the terminal. Its
// values, from a staging row of Supplier or a business row of Terceros, and
// its record of 1551 characters with a one-character supplier type.
#pragma once

#include "engine/entities/Record.h"

namespace vyk6::entities {

struct SupplierValues : PartyValues {};

// A blank type is the settings' supplier type (VkTipoProvee); the expiry is
// the row's ExpirationDate as text, else (Null) the settings' expiry.
struct SupplierColumns {
  rows::Column type, number, name, address, city, phone, contact, effective, expiry;
};
SupplierColumns SupplierStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
void SupplierFromStaging(const RowCursor& row, const SupplierColumns& at, const EngineSettings& s,
                         SupplierValues* v);
// The type is the settings' supplier type, the expiry the settings' expiry.
SupplierValues SupplierFromBusiness(const RecordSet& row, const EngineSettings& s,
                                    Connection& source, RecordSet& second);

void WriteRecord(const SupplierValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const SupplierValues& v, bool business, Properties& p);

const StagingStatements& SupplierStaging();

// The export: what a business row of Terceros gives the staging table
// Supplier (its place may be Null). VkNit and VkNombre are published as
// they are read.
struct SupplierStagingValues : PartyStagingValues {};
void SupplierStagingFromBusiness(const RecordSet& row, const PartyBusinessColumns& at,
                                 Properties& published, SupplierStagingValues* v);
// The staging row, 46 columns; default values give the column names alone.
void StagingColumns(const SupplierStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
