#pragma once
// What KavelUpdate's window is given by the application object: the settings store, the
// platform's message boxes and shell, the program's resources, and how to reach the update list.

#include <atomic>
#include <functional>
#include <memory>

#include "maintenance/update/HttpClient.h"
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
  UpdateServers servers;
  // The HTTP client of one check; raising stop ends its transfers at once.
  std::function<std::unique_ptr<HttpClient>(const std::atomic<bool>* stop)> makeHttp;
};

} // namespace maintenance
