/*
 * Finds, reads and applies language files, and answers each resource lookup from the language file
 * in force before the built-in set. ScanLanguageFiles lists candidates by name pattern and keeps
 * those that ReadLanguageFile accepts. ProgramResources::Choose later reads the chosen file again
 * by its path and holds the pack. Each lookup falls back to builtIn_ when the pack lacks the id.
 * Pack, name and path are cleared together, and set together.
 */
#include "colorohm/app/LanguageFiles.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace colorohm {
namespace {

// Far beyond any real language file; a larger file is not read into memory.
constexpr std::uintmax_t kMaxLanguageFileSize = 64u << 20;

constexpr std::string_view kLanguagePrefix = "langue";

bool MatchesLanguagePattern(const std::string& fileName) {
  constexpr std::string_view prefix = kLanguagePrefix;
  constexpr std::string_view suffix = ".dll";
  // A name too short for both ends does not match. "langue.dll", exactly this length, does match,
  // and the check keeps prefix and suffix from overlapping.
  if (fileName.size() < prefix.size() + suffix.size()) return false;
  return platform::EqualsNoCase(std::string_view(fileName).substr(0, prefix.size()), prefix) &&
         platform::EqualsNoCase(std::string_view(fileName).substr(fileName.size() - suffix.size()),
                                suffix);
}

} // namespace

bool ReadLanguageFile(const std::string& path, platform::ResourceSet& out) {
  std::error_code error;
  // Missing paths, directories and query errors are all refused. On any refusal out is left
  // untouched, since it is only assigned at the end.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxLanguageFileSize) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // bad() marks a read error; reaching the end of the file is expected and is not one.
  if (file.bad()) return false;
  platform::ResourceSet set;
  std::string reason;
  if (!platform::LoadResourcePack(bytes, set, reason)) return false;
  // A pack that loads but lacks this exact tag string is not a language file.
  if (set.String(kStringLanguageTag) != "LANGUE") return false;
  out = std::move(set);
  return true;
}

std::vector<LanguageFile> ScanLanguageFiles(const std::string& folder) {
  std::vector<std::filesystem::path> candidates;
  std::error_code error;
  // An error opening or walking the folder ends the scan with the candidates found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    if (MatchesLanguagePattern(it->path().filename().string())) candidates.push_back(it->path());
  }
  // All candidates share the folder, so path order is file-name order.
  std::sort(candidates.begin(), candidates.end());

  std::vector<LanguageFile> files;
  for (const std::filesystem::path& path : candidates) {
    platform::ResourceSet set;
    if (!ReadLanguageFile(path.string(), set)) continue;
    std::string name = set.String(kStringLanguageName);
    // Cut to 259 bytes, which in Windows-1252 is the same number of characters.
    if (name.size() > kMaxLanguageName) name.resize(kMaxLanguageName);
    // Duplicate names are kept; Choose takes the first of them.
    files.push_back({std::move(name), path.string()});
  }
  return files;
}

bool ProgramResources::Choose(const std::string& name, const std::vector<LanguageFile>& files) {
  const auto found = std::find_if(files.begin(), files.end(),
                                  [&](const LanguageFile& file) { return file.name == name; });
  // The built-in name wins even when a file carries the same name.
  const bool builtInName = name == builtIn_.String(kStringLanguageName);
  if (builtInName || found == files.end()) {
    UseBuiltIn();
    return false;
  }
  // The same file again: nothing to reload.
  if (language_ && languagePath_ == found->path && languageName_ == name) return true;
  // Dropping the current pack first means a file that fails to read leaves the built-in resources
  // in use.
  UseBuiltIn();
  auto set = std::make_unique<platform::ResourceSet>();
  if (!ReadLanguageFile(found->path, *set)) return false;
  language_ = std::move(set);
  languageName_ = name;
  languagePath_ = found->path;
  return true;
}

std::string ProgramResources::QtLanguage() const {
  if (!language_) return "fr";
  const std::string stem = std::filesystem::path(languagePath_).stem().string();
  // Example: "langueEN.dll" has stem "langueEN", and the letters after the prefix give "en";
  // "langue.dll" gives an empty code and so "en". std::min keeps substr in range for a stem
  // shorter than the prefix.
  const std::string code = platform::ToLowerCp1252(
      std::string_view(stem).substr(std::min(stem.size(), kLanguagePrefix.size())));
  const bool isCode =
      (code.size() == 2 || code.size() == 3) &&
      std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  return isCode ? code : "en";
}

void ProgramResources::UseBuiltIn() {
  language_.reset();
  languageName_.clear();
  languagePath_.clear();
}

std::string ProgramResources::String(int id) const {
  // HasString is asked first, so an id the language file lacks gets the built-in text rather than
  // an empty string.
  if (language_ && language_->HasString(id)) return language_->String(id);
  return builtIn_.String(id);
}

const platform::Menu* ProgramResources::FindMenu(int id) const {
  // Each kind of resource uses the same fallback: a null from the language file sends the lookup
  // to the built-in set.
  const platform::Menu* menu = language_ ? language_->FindMenu(id) : nullptr;
  return menu ? menu : builtIn_.FindMenu(id);
}

const platform::AcceleratorTable* ProgramResources::FindAccelerators(int id) const {
  const platform::AcceleratorTable* table = language_ ? language_->FindAccelerators(id) : nullptr;
  return table ? table : builtIn_.FindAccelerators(id);
}

const platform::DialogTemplate* ProgramResources::FindDialog(int id) const {
  const platform::DialogTemplate* dialog = language_ ? language_->FindDialog(id) : nullptr;
  return dialog ? dialog : builtIn_.FindDialog(id);
}

const std::string* ProgramResources::FindBitmap(int id) const {
  const std::string* bitmap = language_ ? language_->FindBitmap(id) : nullptr;
  return bitmap ? bitmap : builtIn_.FindBitmap(id);
}

const std::string* ProgramResources::FindIcon(int id) const {
  const std::string* icon = language_ ? language_->FindIcon(id) : nullptr;
  return icon ? icon : builtIn_.FindIcon(id);
}

} // namespace colorohm
