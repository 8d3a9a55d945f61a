/*
 * Builds the report of a repair analysis. Rows turns each error record into a ReportRow of UTF-8
 * texts once, and RepairReport hands those rows to the text, CSV or JSON writer chosen by
 * ReportFormatOf from the file name. Every writer ends with the machine's readings that
 * MachineFacts gathers from the probes and the system description, worded through the string
 * lookup. Texts from the lookup and the records are Windows-1252 and pass through Utf8 before they
 * are joined, so each format is UTF-8 throughout.
 */
#include "maintenance/repair/RepairReport.h"

#include <cmath>

#include "maintenance/common/SystemProbes.h"
#include "maintenance/common/WinVersion.h"
#include "platform/text/Text.h"

namespace maintenance {
namespace {

// Looked up only by the text report, when there is no error to list.
constexpr int kStringNoErrorRow = 105;
constexpr int kStringNoErrorDetails = 111;

enum ReportString {
  kColumnApplication = 730,
  kColumnTitle = 731,
  kColumnText = 732,
  kColumnRequirement = 733,
  kColumnRequired = 734,
  kColumnMeasured = 735,
  kColumnPackage = 736,
  kMachineHeading = 740,
  kSystem = 741,
  kKernel = 742,
  kSession = 743,
  kWindows = 744,
  kMemory = 745,
  kProcessor = 746,
  kFreeSpace = 747,
  kScreen = 748,
  kSound = 749,
};

// Units of the facts' wording.
constexpr int kMegabytes = 702;
constexpr int kFreeMegabytesIn = 704;
constexpr int kMegahertz = 705;
constexpr int kColours = 706;
constexpr int kSoundDevices = 707;
constexpr int kNoWindows = 708;

// Every text that reaches a writer passes through here, so no Windows-1252 byte reaches the
// output.
std::string Utf8(std::string_view cp1252) { return platform::Utf8FromCp1252(cp1252); }

// Puts a CR before each LF, so "a\nb" becomes "a\r\nb"; other characters are copied unchanged.
std::string WithCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// One error as the report gives it, every text in UTF-8.
struct ReportRow {
  // The ids are kept as numbers for the JSON report alone; the other formats give only the
  // looked-up words.
  int titleId = 0;
  int textId = 0;
  // The one-line wording of the error, used by the text report as each entry's first line; facts
  // likewise appear only in the text report.
  std::string row;
  std::string application;
  std::string title;
  std::string text;
  std::string facts;
  std::string requirement;
  std::string required;
  std::string measured;
  std::string package;
};

std::vector<ReportRow> Rows(const AppTable& table, const ErrorList& errors,
                            const StringLookup& strings) {
  std::vector<ReportRow> rows;
  for (int i = 0; i < errors.count; ++i) {
    const ErrorRecord& error = errors.records[i];
    ReportRow row;
    row.titleId = error.titleId;
    row.textId = error.textId;
    row.row = Utf8(ErrorRowText(table, error, strings));
    // An application index outside the table, or an empty table, leaves the application empty
    // rather than reading past the records.
    if (table.count > 0 && error.appIndex >= 0 && error.appIndex < table.count)
      row.application = Utf8(table.records[error.appIndex].displayName);
    row.title = Utf8(strings(error.titleId));
    row.text = Utf8(strings(error.textId));
    row.facts = Utf8(ErrorFactsText(error.facts, strings));
    row.requirement = Utf8(error.facts.requirement);
    row.required = Utf8(RequiredText(error.facts, strings));
    row.measured = Utf8(MeasuredText(error.facts, strings));
    row.package = Utf8(error.facts.package);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Each error gives its row line, its text, its facts after a blank line when there are any, then a
// blank line; with no error the no-error row and details stand in their place. Machine facts are
// already UTF-8, so they are not converted again.
std::string TextReport(const std::vector<ReportRow>& rows, const std::vector<MachineFact>& machine,
                       const StringLookup& strings) {
  std::string out;
  for (const ReportRow& row : rows) {
    out += row.row + "\r\n" + WithCrLf(row.text) + "\r\n";
    if (!row.facts.empty()) out += "\r\n" + WithCrLf(row.facts) + "\r\n";
    out += "\r\n";
  }
  if (rows.empty())
    out += Utf8(strings(kStringNoErrorRow)) + "\r\n" +
           WithCrLf(Utf8(strings(kStringNoErrorDetails))) + "\r\n\r\n";
  out += Utf8(strings(kMachineHeading)) + "\r\n";
  for (const MachineFact& fact : machine) out += fact.label + " : " + fact.value + "\r\n";
  return out;
}

// Always quotes and doubles inner quotes: he"llo becomes "he""llo". Semicolons and line breaks
// stay inside the quotes.
std::string CsvField(std::string_view value) {
  std::string out = "\"";
  for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

std::string CsvLine(std::initializer_list<std::string_view> fields) {
  std::string out;
  // The first field always adds at least two quote characters, so out is empty only before it and
  // no ';' leads the line.
  for (std::string_view field : fields) out += (out.empty() ? "" : ";") + CsvField(field);
  return out + "\r\n";
}

// One table: a row per error, then the machine's readings as rows with the label as title and
// the value as measured.
std::string CsvReport(const std::vector<ReportRow>& rows, const std::vector<MachineFact>& machine,
                      const StringLookup& strings) {
  const auto label = [&strings](int id) { return Utf8(strings(id)); };
  // The UTF-8 byte order mark.
  std::string out = "\xEF\xBB\xBF";
  out += CsvLine({label(kColumnApplication), label(kColumnTitle), label(kColumnText),
                  label(kColumnRequirement), label(kColumnRequired), label(kColumnMeasured),
                  label(kColumnPackage)});
  for (const ReportRow& row : rows)
    out += CsvLine({row.application, row.title, row.text, row.requirement, row.required,
                    row.measured, row.package});
  const std::string heading = label(kMachineHeading);
  for (const MachineFact& fact : machine)
    out += CsvLine({heading, fact.label, "", "", "", fact.value, ""});
  return out;
}

std::string JsonString(std::string_view value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20) {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string JsonReport(const std::vector<ReportRow>& rows,
                       const std::vector<MachineFact>& machine) {
  std::string out = "{\n  \"errors\": [";
  for (size_t i = 0; i < rows.size(); ++i) {
    const ReportRow& row = rows[i];
    // A comma goes before every element but the first.
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"titleId\": " + std::to_string(row.titleId) +
           ", \"textId\": " + std::to_string(row.textId) +
           ", \"application\": " + JsonString(row.application) +
           ", \"title\": " + JsonString(row.title) + ", \"text\": " + JsonString(row.text) +
           ", \"requirement\": " + JsonString(row.requirement) +
           ", \"required\": " + JsonString(row.required) +
           ", \"measured\": " + JsonString(row.measured) +
           ", \"package\": " + JsonString(row.package) + "}";
  }
  // An empty array closes on its own line as "[]," instead of leaving an indented blank line.
  out += rows.empty() ? "],\n" : "\n  ],\n";
  out += "  \"machine\": [";
  for (size_t i = 0; i < machine.size(); ++i) {
    out += i == 0 ? "\n" : ",\n";
    out += "    {\"label\": " + JsonString(machine[i].label) +
           ", \"value\": " + JsonString(machine[i].value) + "}";
  }
  out += machine.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

} // namespace

ReportFormat ReportFormatOf(std::string_view fileName) {
  // Lower-cased first, so "Report.CSV" also gives CSV.
  const std::string lower = platform::ToLowerCp1252(fileName);
  if (lower.ends_with(".csv")) return ReportFormat::Csv;
  if (lower.ends_with(".json")) return ReportFormat::Json;
  return ReportFormat::Text;
}

std::vector<MachineFact> MachineFacts(MachineProbes& probes, const std::string& folder,
                                      const LinuxSystem& system, const StringLookup& strings) {
  const auto label = [&strings](int id) { return Utf8(strings(id)); };
  const auto unit = [&](int id, const std::string& value) {
    return Utf8(FillText(strings(id), {value}));
  };
  std::string distribution = system.distribution;
  // The version is appended only when the distribution does not already hold it: "X" with version
  // "2" gives "X 2", while "X 2" stays as it is.
  if (!system.version.empty() && distribution.find(system.version) == std::string::npos)
    distribution += " " + system.version;
  // Colours are two to the power of bits: 24 gives 16777216. A shift by 64 or more would be
  // undefined for a 64-bit value, so those depths are written as "2^bits" instead.
  const unsigned bits = probes.ScreenBitsPerPixel();
  std::vector<MachineFact> facts = {
      {label(kSystem), distribution},
      {label(kKernel), system.kernel},
      {label(kSession), system.session},
      {label(kWindows), label(kNoWindows)},
      {label(kMemory), unit(kMegabytes, std::to_string(probes.TotalMemoryBytes() >> 20))},
      {label(kProcessor), unit(kMegahertz, std::to_string(probes.CpuMHz()))},
      {label(kFreeSpace),
       Utf8(FillText(strings(kFreeMegabytesIn), {std::to_string(probes.FreeDiskBytes(folder) >> 20),
                                                 folder.empty() ? "." : folder}))},
      {label(kScreen), unit(kColours, bits < 64 ? std::to_string(uint64_t{1} << bits)
                                                : "2^" + std::to_string(bits))},
      {label(kSound), unit(kSoundDevices, std::to_string(probes.SoundInputDevices()))},
  };
  return facts;
}

std::string RepairReport(const AppTable& table, const ErrorList& errors,
                         const std::vector<MachineFact>& machine, const StringLookup& strings,
                         ReportFormat format) {
  // Rows are built once, whatever the format.
  const std::vector<ReportRow> rows = Rows(table, errors, strings);
  switch (format) {
    case ReportFormat::Csv:
      return CsvReport(rows, machine, strings);
    case ReportFormat::Json:
      return JsonReport(rows, machine);
    case ReportFormat::Text:
      // Text breaks out of the switch; the return after it also yields text for any value that
      // matches no case.
      break;
  }
  return TextReport(rows, machine, strings);
}

} // namespace maintenance
