#pragma once
// The report of an analysis, for "Enregistrer le rapport..." and `kavelcheck --format`: the
// errors as "Copier la liste des erreurs" words them, each with its facts, then the machine's
// readings. Three formats, all UTF-8: text (CR LF lines), CSV (BOM, ';' between fields, CR LF)
// and JSON (schema in README.md). No Qt.

#include <string>
#include <string_view>
#include <vector>

#include "maintenance/common/AppTable.h"
#include "maintenance/common/LinuxSystem.h"
#include "maintenance/repair/ErrorList.h"
#include "maintenance/repair/ErrorRows.h"

namespace maintenance {

class MachineProbes;

enum class ReportFormat { Text, Csv, Json };

// The format a report file's name asks for: ".csv" and ".json" (in any case), else text.
ReportFormat ReportFormatOf(std::string_view fileName);

// One reading of the machine, label and value in UTF-8.
struct MachineFact {
  std::string label;
  std::string value;
};

// The readings a report ends with: the Linux system, the Windows version (none here), memory,
// processor, free space of folder (Windows-1252; the current folder when empty), screen colours
// and sound capture devices, in the words of KavelRepair's strings.
std::vector<MachineFact> MachineFacts(MachineProbes& probes, const std::string& folder,
                                      const LinuxSystem& system, const StringLookup& strings);

std::string RepairReport(const AppTable& table, const ErrorList& errors,
                         const std::vector<MachineFact>& machine, const StringLookup& strings,
                         ReportFormat format);

} // namespace maintenance
