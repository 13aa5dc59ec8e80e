// The Delivery: one loading order with up to twelve compartment items. Its
// values, from a staging row of Delivery or a business row of Trn_OComb
// with its movements, and its record of 2053 characters.
#pragma once

#include <array>

#include <QDateTime>

#include "Vyk6Lib/Regional.h"
#include "engine/entities/Record.h"

namespace vyk6::entities {

// An order's items: entries 0 to min(last, 11) are in use, in compartment
// order; `last` goes on counting past 11 when more than twelve compartments
// appear (those are not kept); -1: none.
struct OrderItems {
  std::array<qint16, 12> compartments{};
  std::array<QString, 12> products;
  std::array<double, 12> quantities{};
  qint16 last = -1;
};

struct DeliveryValues {
  QString header;    // positions 1-50: record type and action
  QString type;      // RecordType: one character
  QString supplier;  // SupplierNumber
  qint32 order = 0;  // OrderNumber
  QString customer;  // CustomerNumber
  QString account;   // AccountNumber
  QDateTime date;    // OrderDate
  QDateTime time;    // OrderTime
  QString driver;    // DriverNumber
  QString carrier;   // CarrierNumber, 7 characters at most ("0" for none)
  QString truck;     // TruckNumber
  QString trailer;   // TrailerNum1
  QString company;   // the order's company (IdCia), read from a business row only
  OrderItems items;
};

// A blank type or supplier is the settings' (VkTipoOrden, CiaIdProvee). The
// five staging item groups become the items: a group with a quantity must
// have its product and a compartment from 1 to 12; one without is an empty
// slot; a quantity that is negative or no finite number throws Failure.
struct DeliveryColumns {
  rows::Column type, supplier, order, customer, account, date, time, driver, carrier, truck,
      trailer;
  std::array<rows::Column, 5> compartments, products, quantities;
};
DeliveryColumns DeliveryStagingColumns(const rows::Columns& columns);
// Reads a staging row into *v, over the values of the row read before.
void DeliveryFromStaging(const RowCursor& row, const DeliveryColumns& at, const EngineSettings& s,
                         DeliveryValues* v);
// The order's items are read from its movements on `source` into `movements`
// (ArmaCompartimientos). The customer is the distributor's own NIT
// and branch when the settings send it (VkEnviarNitEmp).
DeliveryValues DeliveryFromBusiness(const RecordSet& row, const EngineSettings& s,
                                    Connection& source, RecordSet& movements);

// Throws Failure when one of the first `count` items in use has a
// compartment of two digits while the record writes compartments (option
// DelEnviaCompart): such an order can never be written.
void CheckCompartments(const DeliveryValues& v, const EngineSettings& s, int count);

void WriteRecord(const DeliveryValues& v, const EngineSettings& s, Line& l);

// What the engine object publishes of the last row read (VkNit, VkNombre),
// from a business row (`business`) or a staging row.
void Publish(const DeliveryValues& v, bool business, Properties& p);

const StagingStatements& DeliveryStaging();

// The export: what a business row of Trn_OComb with its movements gives the
// staging table Delivery. The carrier is the order's company, else the
// vehicle's by its code, else by its NIT ("0" for none), cut to 10
// characters; a blank customer, account or driver is "0". VkNit and the
// cascade's keys (OrdAgencia ... OrdEmpresa) are published before the
// items are read from `source` into `movements`. An order of more than five
// items, or with one the pass could never write, throws Failure.
struct DeliveryStagingValues {
  qint32 order = 0;
  QString company;  // IdCia
  rows::Utf8Text truck, carrier, customer, account, driver;
  regional::DayTime date, time;  // Fecha, TimeSys
  OrderItems items;
};
// The business columns the export reads, found once per run.
struct DeliveryBusinessColumns {
  rows::Column order, truck, orderCarrier, vehicleCarrier, companyNit, customer, agency, driver,
      company, date, time;
};
DeliveryBusinessColumns DeliveryBusinessColumnsOf(const rows::Columns& columns);
// Into *values, over the last row's (their texts' room kept).
void DeliveryStagingFromBusiness(const RecordSet& row, const DeliveryBusinessColumns& at,
                                 const EngineSettings& s, Connection& source, RecordSet& movements,
                                 Properties& published, DeliveryStagingValues* values);
// The staging row, 156 columns, with the first five items; default values
// give the column names alone.
void StagingColumns(const DeliveryStagingValues& v, const EngineSettings& s, StagingRow& c);

}  // namespace vyk6::entities
