// One Row class for every entity, made from the entity's own functions.
#include "engine/entities/Row.h"

#include "Vyk6Lib/Entities.h"
#include "engine/entities/Account.h"
#include "engine/entities/Carrier.h"
#include "engine/entities/Customer.h"
#include "engine/entities/Delivery.h"
#include "engine/entities/Driver.h"
#include "engine/entities/Supplier.h"
#include "engine/entities/Vehicle.h"

namespace vyk6::entities {

namespace {

// The entity's three functions are template arguments, so the compiler checks their signatures
// against its values and columns types. WriteRecord and Publish are not passed: overload
// resolution picks them by V, which therefore needs an overload of each.
template <typename V, typename C, C (*StagingColumnsOf)(const rows::Columns&),
          void (*FromStagingRow)(const RowCursor&, const C&, const EngineSettings&, V*),
          V (*FromBusinessRow)(const RecordSet&, const EngineSettings&, Connection&, RecordSet&)>
class RowOf final : public Row {
 public:
  void FindColumns(const QList<FieldInfo>& fields) override {
    // FromStaging depends on these places, so this must run first, on this row or on the one that
    // Another copied. FromBusiness doesn't use them.
    at_ = StagingColumnsOf(rows::Columns(fields));
  }
  std::unique_ptr<Row> Another() const override {
    auto row = std::make_unique<RowOf>();
    row->at_ = at_;
    return row;
  }
  void FromStaging(const RowCursor& row, const EngineSettings& s) override {
    // Reads in place, which keeps the header already set in v_. If the read throws, v_ may mix
    // fields of two rows, so it must not be written then.
    FromStagingRow(row, at_, s, &v_);
    business_ = false;
  }
  void FromBusiness(const RecordSet& row, const EngineSettings& s, Connection& source,
                    RecordSet& second) override {
    // Replaces the values whole, header included, so SetHeader has to follow the read and not
    // precede it. If the read throws, the assignment never happens and the previous row's values
    // and flag remain.
    v_ = FromBusinessRow(row, s, source, second);
    business_ = true;
  }
  void SetHeader(const QString& header) override {
    // Compares the shared buffer, not the text: an equal header held in another buffer is simply
    // assigned again, with the same result.
    if (!v_.header.isSharedWith(header)) v_.header = header;  // most rows keep their run's
  }
  void Write(const EngineSettings& s, Line& l) const override { WriteRecord(v_, s, l); }
  // The qualification is needed because this member's name hides the namespace's Publish
  // functions.
  void Publish(Properties& p) const override { entities::Publish(v_, business_, p); }

 private:
  C at_;
  V v_;
  bool business_ = false;
};

}  // namespace

std::unique_ptr<Row> NewRow(EntityId entity) {
  // Leaving out a default lets the compiler warn when an id has no case. The four arguments after
  // the values type must all belong to the same entity.
  switch (entity) {
    case EntityId::Account:
      return std::make_unique<RowOf<AccountValues, AccountColumns, AccountStagingColumns,
                                    AccountFromStaging, AccountFromBusiness>>();
    case EntityId::Carrier:
      return std::make_unique<RowOf<CarrierValues, CarrierColumns, CarrierStagingColumns,
                                    CarrierFromStaging, CarrierFromBusiness>>();
    case EntityId::Customer:
      return std::make_unique<RowOf<CustomerValues, CustomerColumns, CustomerStagingColumns,
                                    CustomerFromStaging, CustomerFromBusiness>>();
    case EntityId::Delivery:
      return std::make_unique<RowOf<DeliveryValues, DeliveryColumns, DeliveryStagingColumns,
                                    DeliveryFromStaging, DeliveryFromBusiness>>();
    case EntityId::Driver:
      return std::make_unique<RowOf<DriverValues, DriverColumns, DriverStagingColumns,
                                    DriverFromStaging, DriverFromBusiness>>();
    case EntityId::Supplier:
      return std::make_unique<RowOf<SupplierValues, SupplierColumns, SupplierStagingColumns,
                                    SupplierFromStaging, SupplierFromBusiness>>();
    case EntityId::Vehicle:
      return std::make_unique<RowOf<VehicleValues, VehicleColumns, VehicleStagingColumns,
                                    VehicleFromStaging, VehicleFromBusiness>>();
  }
  return nullptr;  // not reached: every id is listed above
}

}  // namespace vyk6::entities
