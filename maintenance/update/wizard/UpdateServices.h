#pragma once
// What KavelUpdate's window is given by the program: the settings store, the platform's message
// boxes and shell, the program's resources, and the update check the connection page runs.

#include "maintenance/update/UpdateCheck.h"

namespace platform {
class RegistryStore;
class MessageBoxes;
class ShellActions;
class ResourceSet;
} // namespace platform

namespace maintenance {

struct UpdateServices {
  platform::RegistryStore& store;
  platform::MessageBoxes& messages;
  platform::ShellActions& shell;
  const platform::ResourceSet& resources;
  UpdateCheck check;
};

} // namespace maintenance
