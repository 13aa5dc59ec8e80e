// Data access over Qt SQL: connections (QtConnection.h) and the
// password-protected configuration store (ConfigStore.h).
#pragma once

#include <memory>

#include "Vyk6Lib/Database.h"

namespace vyk6 {

class QtDataAccess : public DataAccess {
 public:
  std::unique_ptr<Connection> NewConnection() override;
  Status CreateConfigStore(const QString& path, const QString& password) override;
};

}  // namespace vyk6
