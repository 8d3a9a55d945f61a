/*
 * Reads and writes the fields of Settings as texts of one key under the local-machine hive. Value
 * names and the data path are UTF-8 in memory and Windows-1252 in the store, and they are
 * converted on each crossing. ReadSettings and SaveSettings each run inside one store transaction,
 * and SaveSettings writes through a SettingsWriter so that every value shares one result. The
 * install step writes the program path and, only when no data path is stored, a default one beside
 * the program. StoredPath and PathFromStore form a pair: a path Windows-1252 cannot spell is
 * stored as UTF-8 bytes, and IsMultibyteUtf8 tells the two apart on the way back.
 */
#include "tallyra/core/SettingsStore.h"

#include "platform/files/Files.h"
#include "platform/registry/Values.h"
#include "platform/text/Text.h"
#include "tallyra/core/RecordWriter.h"

#include <cstdlib>

namespace tallyra {
namespace {

using platform::RegResult;

// Value names, in UTF-8 here and Windows-1252 in the store.
constexpr std::string_view kChemin = "Chemin";
// A marker value: ReadSettings treats its absence as a first start, and every SaveSettings writes
// it.
constexpr std::string_view kPremierDemarrage = "Premier démarrage";
constexpr std::string_view kTypeNote = "Type note";
constexpr std::string_view kAffichage = "Affichage";
constexpr std::string_view kBarreOutils = "Afficher barre outils";
constexpr std::string_view kBarreEtat = "Afficher barre état";
constexpr std::string_view kBarreAplatie = "Barre outils aplatie";
constexpr std::string_view kTextesBarre = "Textes barre outils";
constexpr std::string_view kPleinEcran = "Plein écran";
constexpr std::string_view kCheminExe = "Chemin EXE";

// Every value name passes through here before it reaches the store, because the constants above
// are UTF-8 source text.
std::string Name(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

// Goes through SettingNumber, so a missing value reads as 0, the same as a non-numeric one.
int ReadNumber(platform::RegistryStore& store, std::string_view name) {
  return SettingNumber(RegReadString(store, Name(name)));
}

// The settings key's texts as RegWriteString writes them: an empty text becomes one blank.
class SettingsWriter {
 public:
  // The exchanger works on the settings key in the Save direction; its Result gathers the outcome
  // of every Text call made through it.
  explicit SettingsWriter(platform::RegistryStore& store)
      : values_(store, std::string(kSettingsKey), platform::Exchange::Save) {}

  void Text(std::string_view utf8Name, std::string text) {
    // This is the same rule RegWriteString follows, so what a save writes reads back through
    // RegReadString's trim as the empty text again.
    if (text.empty()) text = " ";
    values_.Text("", Name(utf8Name), text);
  }
  void Number(std::string_view utf8Name, int value) { Text(utf8Name, NumberText(value)); }
  RegResult Result() const { return values_.Result(); }

 private:
  platform::ValueExchanger values_;
};

// Valid UTF-8 holding at least one character beyond ASCII.
bool IsMultibyteUtf8(std::string_view text) {
  bool multibyte = false;
  // Walks one character at a time. Lead bytes C2 to DF take 2 bytes, E0 to EF take 3 and F0 to F4
  // take 4; 80 to C1 and F5 and above are rejected, as is any following byte outside 80 to BF.
  // Example: a Windows-1252 'é' is the lone byte E9, which asks for two continuation bytes and
  // fails, so that text is read as Windows-1252.
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
    } else if (lead >= 0xE0) {
      length = lead <= 0xEF ? 3 : 0;
    } else if (lead >= 0xC2) {
      length = 2;
    } else if (lead >= 0x80) {
      length = 0;
    }
    if (length == 0 || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    // Pure ASCII leaves this false, and such a text takes the Windows-1252 branch of
    // PathFromStore.
    multibyte = multibyte || length > 1;
    i += length;
  }
  return multibyte;
}

// Ensures exactly one trailing slash, so that "mt.dat" can be appended directly.
std::string FolderPrefixOf(const std::string& exePath) {
  std::string folder = platform::FolderOfPath(exePath);
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  return folder;
}

} // namespace

// Opens the key read-only on each call. The trim also removes the single blank that RegWriteString
// stores for an empty text.
std::string RegReadString(platform::RegistryStore& store, std::string_view name) {
  platform::RegKey key;
  std::string data;
  if (store.OpenKey(platform::Hive::LocalMachine, kSettingsKey, platform::KeyAccess::Read, key) !=
          RegResult::Ok ||
      !platform::ReadStringValue(key, name, data)) {
    return {};
  }
  return std::string(platform::Trim(data));
}

bool RegWriteString(platform::RegistryStore& store, std::string_view name, std::string_view text) {
  platform::RegKey key;
  return store.CreateKey(platform::Hive::LocalMachine, kSettingsKey, key) == RegResult::Ok &&
         key.SetValue(name, text.empty() ? std::string_view(" ") : text) == RegResult::Ok;
}

Settings ReadSettings(platform::RegistryStore& store) {
  Settings settings;
  // A store that cannot be read gives the defaults.
  static_cast<void>(store.InReadTransaction([&] {
    // The data path is read before the first-start check. On a first start it therefore keeps the
    // path the install step wrote, while every other field stays at its default.
    settings.dataPath = HomeExpanded(PathFromStore(RegReadString(store, Name(kChemin))));
    if (RegReadString(store, Name(kPremierDemarrage)).empty()) {
      return RegResult::Ok;
    }
    // The score unit goes through ScoreUnitOf and the sort order through SortOrderOf, which turns
    // anything outside 0 to 11 into 0; the toggles and the window state are taken as read.
    settings.scoreUnit = ScoreUnitOf(ReadNumber(store, kTypeNote));
    settings.sortOrder = SortOrderOf(RegReadString(store, Name(kAffichage)));
    settings.showToolbar = ReadNumber(store, kBarreOutils);
    settings.showStatusBar = ReadNumber(store, kBarreEtat);
    settings.flatToolbar = ReadNumber(store, kBarreAplatie);
    settings.toolbarCaptions = ReadNumber(store, kTextesBarre);
    settings.windowState = ReadNumber(store, kPleinEcran);
    return RegResult::Ok;
  }));
  return settings;
}

void SaveSettings(platform::RegistryStore& store, const Settings& settings,
                  const std::string& exePath) {
  // A save that fails leaves the previous one whole, which is all there is to do on the way out.
  static_cast<void>(store.InTransaction([&] {
    // The writer lives inside the transaction lambda, so its Result is what decides the
    // transaction's fate.
    SettingsWriter writer(store);
    // Written first, so that the next ReadSettings reads every field instead of falling back to
    // the defaults.
    writer.Text(kPremierDemarrage, "non");
    writer.Text(kChemin, StoredPath(settings.dataPath));
    writer.Number(kTypeNote, static_cast<int>(settings.scoreUnit));
    writer.Number(kAffichage, settings.sortOrder);
    writer.Number(kBarreOutils, settings.showToolbar);
    writer.Number(kBarreEtat, settings.showStatusBar);
    writer.Number(kBarreAplatie, settings.flatToolbar);
    writer.Number(kTextesBarre, settings.toolbarCaptions);
    writer.Number(kPleinEcran, settings.windowState);
    writer.Text(kCheminExe, StoredPath(exePath));
    // A failed write undoes the whole save: the store keeps the previous one whole.
    return writer.Result();
  }));
}

bool IsInstallCommand(std::string_view commandLine) {
  // Upper-casing lets "/install" and "\Install" match as well.
  const std::string upper = platform::ToUpperCp1252(commandLine);
  return upper == "/INSTALL" || upper == "\\INSTALL";
}

bool RunInstallStep(platform::RegistryStore& store, const std::string& exePath) {
  // "Chemin EXE" is written on every install; if it fails, the function returns before touching
  // "Chemin".
  if (!RegWriteString(store, Name(kCheminExe), StoredPath(exePath))) {
    return false;
  }
  // A stored data path is kept, so reinstalling never moves the data file; only an empty one gets
  // the program's folder followed by "mt.dat".
  return !RegReadString(store, Name(kChemin)).empty() ||
         RegWriteString(store, Name(kChemin), StoredPath(FolderPrefixOf(exePath) + "mt.dat"));
}

std::string StoredPath(std::string_view path) {
  // Round-trip test: when converting back gives the original, Windows-1252 spelled it exactly;
  // otherwise the UTF-8 bytes are stored unchanged.
  std::string cp1252 = platform::Cp1252FromUtf8(path);
  return platform::Utf8FromCp1252(cp1252) == path ? cp1252 : std::string(path);
}

std::string HomeExpanded(std::string path) {
  // Only a leading "~/" with HOME set to an absolute path expands. Example: "~/notes/mt.dat" with
  // HOME "/home/u" gives "/home/u/notes/mt.dat", because substr(1) keeps the slash.
  const char* home = std::getenv("HOME");
  if (path.rfind("~/", 0) != 0 || !home || home[0] != '/') return path;
  return home + path.substr(1);
}

std::string PathFromStore(std::string_view stored) {
  // A text holding valid multibyte UTF-8 was stored as UTF-8 bytes by StoredPath, so it is used as
  // it is.
  return IsMultibyteUtf8(stored) ? std::string(stored) : platform::Utf8FromCp1252(stored);
}

} // namespace tallyra
