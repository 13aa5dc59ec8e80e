// The values of the row a run is writing, whatever its entity. A File run
// reads its rows from a staging table, a Direct run from the business
// database; both hold one Row for their entity and, for each row, read it,
// give it its header and write its record:
//
//   std::unique_ptr<Row> row = NewRow(EntityId::Carrier);
//   row->FindColumns(fields);              // once per run, the staging fields
//   row->FromStaging(cursor, settings);     // each row, over the last one's values
//   row->SetHeader(flatfile::Header("Carrier", "A"));
//   row->Write(settings, line);
#pragma once

#include <memory>

#include "engine/entities/Record.h"

namespace vyk6 {
enum class EntityId;
}

namespace vyk6::entities {

class Row {
 public:
  virtual ~Row() = default;
  // The places of the staging columns FromStaging reads, among `fields`
  // (those of the run's statement).
  virtual void FindColumns(const QList<FieldInfo>& fields) = 0;
  // A new row of the same entity with the places this one found, and no
  // values yet.
  virtual std::unique_ptr<Row> Another() const = 0;
  // Each throws Failure when the row cannot be read (a Null where a value
  // is needed, a value of the wrong kind, a column the row lacks).
  // FromStaging reads by the places FindColumns found, into the values of
  // the row read before, reusing their room.
  virtual void FromStaging(const RowCursor& row, const EngineSettings& s) = 0;
  virtual void FromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                            RecordSet& second) = 0;
  virtual void SetHeader(const QString& header) = 0;
  // Throws Failure when the values make no record of the layout.
  virtual void Write(const EngineSettings& s, Line& l) const = 0;
  // What the engine object publishes of the row read last (VkNit, VkNombre).
  virtual void Publish(Properties& p) const = 0;
};

std::unique_ptr<Row> NewRow(EntityId entity);

// What writes the row's record (for flatfile::Assemble and BuildAndWrite).
inline auto WriterOf(const Row& row, const EngineSettings& s) {
  return [&row, &s](Line& l) { row.Write(s, l); };
}

}  // namespace vyk6::entities
