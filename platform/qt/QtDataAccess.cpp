// Data access over Qt SQL.
#include "platform/qt/QtDataAccess.h"

#include "platform/qt/ConfigStore.h"
#include "platform/qt/QtConnection.h"

namespace vyk6 {

std::unique_ptr<Connection> QtDataAccess::NewConnection() { return qtsql::NewConnection(); }

// Hands both arguments on as given and returns the resulting Status unchanged, so the caller must
// test it for failure.
Status QtDataAccess::CreateConfigStore(const QString& path, const QString& password) {
  return qtsql::CreateConfigStore(path, password);
}

}  // namespace vyk6
