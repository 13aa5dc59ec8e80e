// The Account: one delivery point (agency) of a customer. Its values, from
// a staging row of Account or a business row of Agencias, and its record of
// 1550 characters with a one-character account type.
#pragma once

#include "engine/entities/Record.h"

namespace vyk6::entities {

struct AccountValues : PartyValues {
  QString account;  // AccountNumber, the agency's code within its customer
};

// The expiry is the row's ExpirationDate, else (blank or no date) the
// settings' expiry.
struct AccountColumns {
  rows::Column type, number, name, account, address, city, phone, contact, effective, expiry;
};
AccountColumns AccountStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
void AccountFromStaging(const RowCursor& row, const AccountColumns& at, const EngineSettings& s,
                        AccountValues* v);
// The type is the settings' station type (VkTipoEstacion), the expiry the
// settings' expiry.
AccountValues AccountFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                  RecordSet& second);

void WriteRecord(const AccountValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const AccountValues& v, bool business, Properties& p);

const StagingStatements& AccountStaging();

// The export: what a business row of Agencias gives the staging table
// Account. VkNit and VkNombre are published as they are read.
struct AccountStagingValues : PartyStagingValues {
  rows::Utf8Text account;  // AccountNumber
};
struct AccountBusinessColumns {
  rows::Column number, name, account, address, city, phone, contact, since;
};
AccountBusinessColumns AccountBusinessColumnsOf(const rows::Columns& columns);
// Into *v, over the row read before.
void AccountStagingFromBusiness(const RecordSet& row, const AccountBusinessColumns& at,
                                Properties& published, AccountStagingValues* v);
// The staging row, 71 columns; default values give the column names alone.
void StagingColumns(const AccountStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
