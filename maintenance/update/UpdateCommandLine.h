#pragma once
// KavelUpdate's switches, tested in this order on each switch: "SILENT", "UNINSTALL", "PROG:"
// (whose value, case kept, names the one application to check). Prefix tests, case aside.

#include <span>
#include <string>

namespace maintenance {

inline constexpr char kUpdateWizardName[] = "KavelUpdate";
inline constexpr char kUpdateMutexName[] = "KAVELUPDATE-088FA840-B10D-11D3-BC36-006067709674";

struct UpdateCommandLine {
  bool silent = false;
  bool uninstall = false;
  bool programGiven = false;
  std::string programName;

  void ParseArguments(std::span<const std::string> arguments);
};

} // namespace maintenance
