// The record layouts, read off the record writers: each writer puts every
// field of its record under the name of its staging column(s), so writing
// one sample row into a line that notes the fields gives the layout that
// `vyk6 decode` and the tests read records with. The positions are stated
// once, by the order and width of what the writer puts.
#include "Vyk6Lib/Layouts.h"

#include "Vyk6Lib/Entities.h"
#include "Vyk6Lib/Regional.h"
#include "engine/entities/Account.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Delivery.h"
#include "engine/entities/Driver.h"
#include "engine/entities/Supplier.h"
#include "engine/entities/Vehicle.h"
#include "engine/format/Format.h"

namespace vyk6::flatfile {

namespace {

using namespace vyk6::entities;

// Settings and rows every writer writes a record of: dates that are dates,
// one-character codes, and all twelve item slots of an order in use.
EngineSettings SampleSettings() {
  EngineSettings s;
  s.p.VkFecha = regional::MakeDateTime({2024, 1, 1});
  s.p.VkFechaVence = regional::MakeDateTime({2078, 12, 31});
  return s;
}

PartyValues SampleParty() {
  PartyValues v;
  v.type = QStringLiteral("C");
  v.effective = QStringLiteral("01/01/2024");
  v.expiry = QStringLiteral("31/12/2078");
  return v;
}

DeliveryValues SampleOrder() {
  DeliveryValues v;
  v.type = QStringLiteral("O");
  for (size_t i = 0; i < v.items.compartments.size(); ++i) v.items.compartments[i] = 1;
  v.items.last = static_cast<qint16>(v.items.compartments.size() - 1);
  return v;
}

template <class Values>
Layout Described(EntityId entity, Values v) {
  const QString& recordType = EntityOf(entity).recordType;
  v.header = FmtTexto(recordType, 49) + QStringLiteral("A");
  QByteArray bytes;
  QList<LayoutField> fields;
  {
    Line line(bytes, &fields);
    WriteRecord(v, SampleSettings(), line);
  }
  return {recordType, static_cast<int>(bytes.size()), fields};
}

}  // namespace

const QList<Layout>& RecordLayouts() {
  static const QList<Layout> layouts = [] {
    AccountValues account;
    static_cast<PartyValues&>(account) = SampleParty();
    CustomerValues customer;
    static_cast<PartyValues&>(customer) = SampleParty();
    SupplierValues supplier;
    static_cast<PartyValues&>(supplier) = SampleParty();
    return QList<Layout>{
        Described(EntityId::Carrier, CarrierValues{}), Described(EntityId::Driver, DriverValues{}),
        Described(EntityId::Vehicle, VehicleValues{}), Described(EntityId::Account, account),
        Described(EntityId::Customer, customer),       Described(EntityId::Supplier, supplier),
        Described(EntityId::Delivery, SampleOrder())};
  }();
  return layouts;
}

const Layout& LayoutOf(EntityId entity) {
  const QList<Layout>& layouts = RecordLayouts();
  switch (entity) {
    case EntityId::Carrier: return layouts[0];
    case EntityId::Driver: return layouts[1];
    case EntityId::Vehicle: return layouts[2];
    case EntityId::Account: return layouts[3];
    case EntityId::Customer: return layouts[4];
    case EntityId::Supplier: return layouts[5];
    case EntityId::Delivery: return layouts[6];
  }
  return layouts[0];  // not reached: every id is listed above
}

const Layout* FindLayout(const QString& recordType) {
  const Entity* entity = ParseEntity(recordType);
  if (!entity || entity->recordType != recordType) return nullptr;
  return &entity->layout();
}

QString RecordTypeOf(const QString& line) {
  QString name = line.left(49);
  while (name.endsWith(u' ')) name.chop(1);
  return name;
}

QStringList SplitRecord(const Layout& layout, const QString& line) {
  QStringList values;
  values.reserve(layout.fields.size());
  for (const LayoutField& f : layout.fields) values.append(line.mid(f.first - 1, f.width()));
  return values;
}

QString FieldValue(const Layout& layout, const QString& line, const QString& column) {
  for (const LayoutField& f : layout.fields)
    if (f.column == column) return line.mid(f.first - 1, f.width());
  return QString();
}

}  // namespace vyk6::flatfile
