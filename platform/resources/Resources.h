#pragma once
// A program's resources: string tables, menus, accelerators, dialog templates, bitmaps and the
// version resource, read
// from a resource script (plain text, UTF-8, close to a Windows .rc file) and carried inside the
// program as a pack built at build time. Language files are packs of the same kind in a file.
// Texts here are Windows-1252 bytes, converted from the script's UTF-8 when the pack is built.
// No Qt: the window side builds widgets from these structures.
//
// Script.h parses a script (rcpack runs it at build time), Pack.h writes the pack that
// LoadResourcePack reads back.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct MenuItem {
  std::string text; // "&Copier\tCTRL+C"; empty for a separator
  int id = 0;       // command id; 0 for a popup or a separator
  bool separator = false;
  bool grayed = false;
  bool checked = false;
  std::vector<MenuItem> items; // non-empty (or popup set) for a popup
  bool popup = false;
};

struct Menu {
  int id = 0;
  std::vector<MenuItem> items;
};

// Keys are Windows virtual-key codes (VK_F1 = 0x70, letters and digits their ASCII capitals).
struct Accelerator {
  int key = 0;
  bool control = false;
  bool shift = false;
  bool alt = false;
  int command = 0;
};

struct AcceleratorTable {
  int id = 0;
  std::vector<Accelerator> entries;
};

struct ControlTemplate {
  int id = 0;
  std::string className; // "msctls_trackbar32", "Edit", "Button", a custom class...
  std::string text;
  int x = 0, y = 0, cx = 0, cy = 0; // dialog units
  std::vector<std::string> styles;  // "VERT", "NOTICKS", "BORDER"...
};

struct DialogTemplate {
  int id = 0;
  int x = 0, y = 0, cx = 0, cy = 0; // dialog units
  std::string caption;
  int fontSize = 8;
  std::string fontName = "MS Shell Dlg";
  std::vector<std::string> styles;
  std::vector<ControlTemplate> controls;
};

// The version resource: the fixed part's file and product versions (most significant number first)
// and the string blocks of "StringFileInfo", each named by language and code page ("040C04E4").
// Block and value names match without regard to case, as Windows matches them.
struct VersionInfo {
  using Numbers = std::array<std::uint16_t, 4>;
  struct Value {
    std::string name; // "ProductName", "LegalCopyright", "Date"...
    std::string text;
  };
  struct Block {
    std::string name;
    std::vector<Value> values;
    const Value* Find(std::string_view valueName) const;
  };
  const Block* FindBlock(std::string_view blockName) const;

  Numbers fileVersion{};
  Numbers productVersion{};
  std::vector<Block> blocks;
};

class ResourceSet {
 public:
  // The text of string id, or "" when the table lacks it.
  std::string String(int id) const;
  bool HasString(int id) const;
  const Menu* FindMenu(int id) const;
  const AcceleratorTable* FindAccelerators(int id) const;
  const DialogTemplate* FindDialog(int id) const;
  // The bytes of the image file (PNG or BMP) named for that id, or nullptr.
  const std::string* FindBitmap(int id) const;
  // The bytes of the icon file (PNG or BMP) named for that id, or nullptr.
  const std::string* FindIcon(int id) const;

  std::map<int, std::string> strings;
  std::map<int, Menu> menus;
  std::map<int, AcceleratorTable> accelerators;
  std::map<int, DialogTemplate> dialogs;
  std::map<int, std::string> bitmaps;
  std::map<int, std::string> icons;
  std::optional<VersionInfo> version;
};

// What ReadVersionInfo answers: the value, and the file and product versions written
// "%u,%u,%u,%u" ("2,0,0,39"). All three are empty when the set has no version resource.
struct VersionTexts {
  std::string value;
  std::string fileVersion;
  std::string productVersion;
};

// Looks up "\StringFileInfo\" + block + "\" + valueName in the set's version resource; an absent
// block or value gives an empty value.
VersionTexts ReadVersionInfo(const ResourceSet& module, std::string_view block,
                             std::string_view valueName);

// Whether a pack's checksum is compared: a pack from a file is; the pack a program embeds was read
// back by rcpack as it was built, and checking its megabyte again would only delay the first frame.
enum class PackChecksum { Verify, Trust };

// Loads a pack (the bytes rcpack wrote). False with a reason when the bytes are not a valid pack;
// its layout is checked whole either way.
bool LoadResourcePack(std::string_view packBytes, ResourceSet& out, std::string& error,
                      PackChecksum checksum = PackChecksum::Verify);

} // namespace platform
