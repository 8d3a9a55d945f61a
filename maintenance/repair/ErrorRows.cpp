/*
 * Words the analysis errors for display: every text comes from the string lookup, and FillText
 * puts values into its %1, %2 slots. ErrorDetailsText joins the description with ErrorFactsText,
 * which builds one line per fact from RequiredText and MeasuredText, whose units UnitTextId picks
 * by fact kind.
 */
#include "maintenance/repair/ErrorRows.h"

namespace maintenance {

std::string ErrorRowText(const AppTable& table, const ErrorRecord& error,
                         const StringLookup& strings) {
  std::string title = strings(error.titleId);
  // An index outside the table, not only an empty table, also gives the title alone, so no record
  // past count is read.
  if (table.count == 0 || error.appIndex < 0 || error.appIndex >= table.count) return title;
  return "[" + table.records[error.appIndex].displayName + "] : " + title;
}

std::string ErrorCountText(const StringLookup& strings, int count) {
  static constexpr std::string_view kInsert = "%1!d!";
  std::string text = strings(kStringErrorCount);
  const size_t at = text.find(kInsert);
  // Only the first %1!d! is replaced; a string without it comes back unchanged.
  if (at != std::string::npos) text.replace(at, kInsert.size(), std::to_string(count));
  return text;
}

std::string FillText(std::string text, std::initializer_list<std::string_view> values) {
  // One pass, so that a value holding "%2" stays as it is.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // The character after '%' picks the value, '1' being index 0. Any other character, a '%' at
    // the end, or a digit past the values given yields an index not below values.size(), and the
    // '%' is copied as it is. For "%1 Mo" with {"512"}, '1' gives 0 and the result is "512 Mo".
    const size_t index =
        i + 1 < text.size() ? static_cast<size_t>(text[i + 1] - '1') : values.size();
    if (text[i] == '%' && index < values.size()) {
      out += values.begin()[index];
      // Skips the digit just used.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

namespace {

enum FactString {
  kLine = 700,
  kRequiredMeasured = 701,
  kMegabytes = 702,
  kFreeMegabytes = 703,
  kFreeMegabytesIn = 704,
  kMegahertz = 705,
  kColours = 706,
  kSoundDevices = 707,
  kNoWindows = 708,
  kFileMissing = 709,
  kLibraryFolders = 710,
  kLibraryFoldersAnd = 711,
  kPackage = 712,
  kHelpUnregistered = 713,
};

// The string that puts a unit after an amount of this kind, or 0 for a kind without one.
int UnitTextId(FactKind kind) {
  // Version, Windows, Files and None get no unit string.
  switch (kind) {
    case FactKind::Megabytes:
      return kMegabytes;
    case FactKind::FreeMegabytes:
      return kFreeMegabytes;
    case FactKind::Frequency:
      return kMegahertz;
    case FactKind::Colours:
      return kColours;
    case FactKind::SoundDevices:
      return kSoundDevices;
    default:
      return 0;
  }
}

} // namespace

std::string RequiredText(const ErrorFacts& facts, const StringLookup& strings) {
  if (const int unit = UnitTextId(facts.kind)) return FillText(strings(unit), {facts.required});
  // Other kinds without a unit give required as stored.
  if (facts.kind != FactKind::Files) return facts.required;
  std::string files;
  // Missing files {"a.dll", "b.dll"} give "a.dll, b.dll"; no files give an empty text.
  for (const std::string& file : facts.missing) files += (files.empty() ? "" : ", ") + file;
  return files;
}

std::string MeasuredText(const ErrorFacts& facts, const StringLookup& strings) {
  switch (facts.kind) {
    case FactKind::FreeMegabytes:
      return FillText(strings(kFreeMegabytesIn),
                      {facts.measured, facts.folder.empty() ? "." : facts.folder});
    case FactKind::Windows:
      return strings(kNoWindows);
    case FactKind::Files:
    case FactKind::None:
      return {};
    default:
      if (const int unit = UnitTextId(facts.kind)) return FillText(strings(unit), {facts.measured});
      return facts.measured;
  }
}

std::string ErrorFactsText(const ErrorFacts& facts, const StringLookup& strings) {
  std::string text;
  const auto line = [&text](const std::string& fact) { text += fact + "\n"; };
  if (!facts.requirement.empty()) line(FillText(strings(kLine), {facts.requirement}));
  if (facts.kind == FactKind::Files) {
    const std::string where = facts.folder.empty()
                                  ? strings(kLibraryFolders)
                                  : FillText(strings(kLibraryFoldersAnd), {facts.folder});
    // One line per missing file, each with the same folder wording: the library folders alone, or
    // those and the error's folder.
    for (const std::string& file : facts.missing)
      line(FillText(strings(kFileMissing), {file, where}));
  } else if (facts.kind != FactKind::None) {
    line(FillText(strings(kRequiredMeasured),
                  {RequiredText(facts, strings), MeasuredText(facts, strings)}));
  }
  if (facts.helpUnregistered) line(strings(kHelpUnregistered));
  if (!facts.package.empty()) line(FillText(strings(kPackage), {facts.package}));
  // Drops the LF after the last fact; with no fact the text stays empty.
  if (!text.empty()) text.pop_back();
  return text;
}

std::string ErrorDetailsText(const ErrorRecord& error, const StringLookup& strings) {
  const std::string facts = ErrorFactsText(error.facts, strings);
  const std::string description = strings(error.textId);
  // Without facts the description stands alone, with no blank line.
  return facts.empty() ? description : description + "\n\n" + facts;
}

} // namespace maintenance
