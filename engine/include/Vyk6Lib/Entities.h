// The seven staging entities in one place: for each, its staging table, key
// column, flat-file record type and layout, the words of the command line,
// the labels of its runs' error boxes and its three runs on the engine
// object. Every list of entities and every name that must be taken as one
// goes through here; an unknown name is an error, never a default.
//
//   const vyk6::Entity* carrier = vyk6::ParseEntity(" carriers ");
//   carrier->table == "Carrier";  carrier->keyColumn == "CarrierId"
//   (engine.*carrier->file)("StatusFlag=0");   // FileEmpTransp
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "Vyk6Lib/Export.h"
#include "Vyk6Lib/clVyk6.h"

namespace vyk6 {

class Status;
namespace flatfile {
struct Layout;
}

enum class EntityId { Account, Carrier, Customer, Delivery, Driver, Supplier, Vehicle };

struct VYK6_EXPORT Entity {
  using FileRun = bool (Vyk6Lib::clVyk6::*)(const QString& agCri);
  using SourceRun = bool (Vyk6Lib::clVyk6::*)(const QString& agCri, Connection* agOCnnx,
                                              bool agCetna);

  EntityId id;
  QString table;       // the staging table, e.g. "Carrier"
  QString keyColumn;   // its identity column, which the processed mark names
  QString recordType;  // the record type of its flat-file records (positions 1-49)
  QString singular;    // the command line's words, e.g. "carrier" and "carriers"
  QString plural;
  QString fileLabel;    // the error-box label of its staging-to-file run
  QString directLabel;  // ... of its source-to-file run
  QString expLabel;     // ... of its business-to-staging run
  FileRun file;         // e.g. &clVyk6::FileEmpTransp
  SourceRun direct;     // e.g. &clVyk6::DirectEmpTrans
  SourceRun exp;        // e.g. &clVyk6::ExpEmpTransp

  // The layout of its records.
  const flatfile::Layout& layout() const;
};

// The seven, in the order of the lists: Account, Carrier, Customer,
// Delivery, Driver, Supplier, Vehicle.
VYK6_EXPORT const QList<const Entity*>& Entities();
// The seven in the order of a pass: Delivery, Carrier, Customer, Account,
// Driver, Supplier, Vehicle.
VYK6_EXPORT const QList<const Entity*>& PassOrder();
// The entity of an id.
VYK6_EXPORT const Entity& EntityOf(EntityId id);
// The staging table names of `entities`, in their order.
VYK6_EXPORT QStringList TableNames(const QList<const Entity*>& entities = Entities());

// The entity that `name` names: its staging table (which is also its record
// type) or one of its command-line words, singular or plural, without the
// white space around it and with letters in any case. Null for any other name,
// with `error` (when given) set to error 5 naming it and the tables.
//   ParseEntity("Delivery") == ParseEntity("orders") == ParseEntity(" ORDER ")
//   ParseEntity("Trucks") == nullptr
VYK6_EXPORT const Entity* ParseEntity(const QString& name, Status* error = nullptr);

}  // namespace vyk6
