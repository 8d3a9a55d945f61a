#pragma once
// What both wizard programs do the same way at start-up: tell the other programs where they are,
// and name themselves in message boxes.

#include <string>
#include <string_view>

namespace platform {
class RegistryStore;
}

namespace maintenance {

// Writes the executable's path (UTF-8) into "Chemin" of the wizard's root key, in the store's
// code page. Failures are of no concern to the user: the value only helps other programs find
// this one.
void WriteProgramPath(platform::RegistryStore& store, std::string_view rootKey,
                      const std::string& executablePath);

// The caption of message boxes that have none of their own: the program file's name without its
// extension, or wizardName when the path is unknown.
std::string ProgramTitle(const std::string& executablePath, std::string_view wizardName);

} // namespace maintenance
