// The Vehicle: one tank truck with the capacity of each compartment. Its
// values, from a staging row of Vehicle or a business row of Vehiculos, and
// its record of 1050 characters.
#pragma once

#include <array>

#include "engine/entities/Record.h"

namespace vyk6::entities {

// Compartment capacities, compartment 1 first.
using Capacities = std::array<double, 6>;

struct VehicleValues {
  QString header;        // positions 1-50: record type and action
  QString carrier;       // CarrierNumber, its first 7 characters
  QString plate;         // VehicleNumber
  QString compartments;  // NumberofCompartments as written
  Capacities capacities{};
  // The owning company, read from a business row only (the engine object
  // publishes them as VkNit and VkNombre).
  QString company;
  QString companyName;
};

struct VehicleColumns {
  rows::Column plate, compartments, carrier;
  std::array<rows::Column, 5> sizes;
};
VehicleColumns VehicleStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
void VehicleFromStaging(const RowCursor& row, const VehicleColumns& at, const EngineSettings& s,
                        VehicleValues* v);
// The capacities are CapComp read by ParseCapacities; the carrier is the
// company's Codigo, else its NIT.
VehicleValues VehicleFromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                                  RecordSet& second);

// The six capacities of a text such as «8000;8000;6000»: compartment 1
// first, separated by ";", an empty token counts as 0, tokens after the
// sixth are ignored. A token that is no finite number of 0 or more throws
// Failure naming it and its compartment.
Capacities ParseCapacities(const QString& text);

void WriteRecord(const VehicleValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const VehicleValues& v, bool business, Properties& p);

const StagingStatements& VehicleStaging();

// The export: what a business row of Vehiculos gives the staging table
// Vehicle. The capacities are read first (ParseCapacities); the carrier is
// the owner's Codigo, else its NIT, cut to 10 characters; the number of
// compartments must be a whole number. VkNit and VkNombre (the owner) are
// published as they are read.
struct VehicleStagingValues {
  rows::Utf8Text plate, carrier;
  QString compartments;
  Capacities capacities{};
};
struct VehicleBusinessColumns {
  rows::Column capacities, company, companyName, code, plate, compartments;
};
VehicleBusinessColumns VehicleBusinessColumnsOf(const rows::Columns& columns);
// Into *v, over the row read before.
void VehicleStagingFromBusiness(const RecordSet& row, const VehicleBusinessColumns& at,
                                Properties& published, VehicleStagingValues* v);
// The staging row, 93 columns, with the sizes of the first five
// compartments; default values give the column names alone.
void StagingColumns(const VehicleStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
