// The bundle of platform services an engine object is given once, at its
// creation: the message box, the event pump, data access, the file system
// and the installation's settings.
// The operator program and the command line install their own bundle as the
// process default; tests hand one to each object.
#pragma once

#include "Vyk6Lib/Export.h"

namespace vyk6 {

class MsgBox;
class EventPump;
class DataAccess;
class FileSystem;
class Settings;

// Every member is set in a bundle from DefaultPlatform().
struct Platform {
  MsgBox* box = nullptr;
  EventPump* pump = nullptr;
  DataAccess* data = nullptr;
  FileSystem* files = nullptr;
  Settings* settings = nullptr;
};

// The process default: until a host sets another, a console box answering
// by the "cancel" policy (interactive on a terminal), the Qt event pump, Qt
// SQL data access, the real file system (durable writes off) and QSettings.
// The objects are never deleted.
VYK6_EXPORT Platform DefaultPlatform();
// Replaces the members that are not null in `platform`; the caller keeps
// them alive for as long as objects created with them live.
VYK6_EXPORT void SetDefaultPlatform(const Platform& platform);

}  // namespace vyk6
