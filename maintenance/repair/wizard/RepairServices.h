#pragma once
// What KavelRepair's windows are given by the application object: the settings store, the
// platform's message boxes and shell, the machine probes and the program's resources. The
// application owns them for as long as its one window runs.

namespace platform {
class RegistryStore;
class MessageBoxes;
class ShellActions;
class Clipboard;
class FileDialogs;
class Printer;
class ResourceSet;
} // namespace platform

namespace maintenance {

class MachineProbes;

struct RepairServices {
  platform::RegistryStore& store;
  platform::MessageBoxes& messages;
  platform::ShellActions& shell;
  platform::Clipboard& clipboard;
  MachineProbes& probes;
  const platform::ResourceSet& resources;
  bool silent = false; // "SILENT" on the command line: the one-application ending says nothing
  platform::FileDialogs* files = nullptr; // the report's save dialog; Qt's own when null
  platform::Printer* printer = nullptr;   // the report's print dialog; Qt's own when null
};

} // namespace maintenance
