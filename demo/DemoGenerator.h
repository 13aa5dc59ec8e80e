// The generator behind demo::Fill: master data first (places, third
// parties, agencies, products, vehicles), then the orders with their item
// movements, each row inserted with bound values.
#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "DemoNames.h"
#include "demo/DemoData.h"

namespace vyk6::demo {

class Generator {
 public:
  Generator(Connection& cnn, const Options& options);

  Status Places();
  Status Parties();  // suppliers, customers, carriers, drivers
  Status Agencies();
  Status Products();
  Status Vehicles();
  Status Orders();  // with their movements

  const Counts& counts() const { return counts_; }

 private:
  struct Carrier {
    QString id, name;
  };
  struct Driver {
    QString id;
  };
  struct Agency {
    int id;
    QString customer, code, town, townName, address;
  };
  struct Vehicle {
    QString plate, owner;
    QList<int> sizes;
  };

  Status Insert(const QString& table, const QStringList& columns, const QVariantList& values);
  Status Party(const QString& id, const QString& name, const QString& codigo,
               const QVariantList& flags, bool nullPhone, bool nullContact, bool nullSince);
  Status DriverDetails(const QString& id, const QVariant& carrier);
  Status Movements(const QString& cia, int order, const Vehicle& vehicle, const QDate& date);

  QString CompanyId();  // 9 digits
  QString PersonId();   // 8 or 10 digits
  QString Plate();
  static QVariant DateText(const QDate& d);
  static QVariant DateTimeText(const QDateTime& d);

  Connection& cnn_;
  Options options_;
  Random r_;
  QDate base_;
  Counts counts_;

  qint64 nextCompany_ = 800100000, nextPerson_ = 10100000, nextLongPerson_ = 1000100000;
  QSet<QString> plates_;
  QStringList customers_;
  QList<Carrier> carriers_;
  QList<Driver> drivers_, occasional_;
  QList<Agency> agencies_;
  QList<Vehicle> vehicles_;
  QList<int> products_;
};

}  // namespace vyk6::demo
