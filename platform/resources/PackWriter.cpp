/*
 * Serialises a ResourceSet into the pack that LoadResourcePack reads. Each resource becomes an
 * entry of kind, id and length-prefixed payload appended to one body string. Menus, accelerators,
 * dialogs and the version resource get payloads built by the helpers here, while strings, bitmaps
 * and icons are written as their bytes. The header is built last, because it records the body's
 * length and its CRC-32.
 */
#include "platform/resources/Pack.h"
#include "platform/resources/PackFormat.h"

namespace platform {
namespace {

using namespace pack;

void PutTexts(std::string& out, const std::vector<std::string>& texts) {
  PutU32(out, static_cast<std::uint32_t>(texts.size()));
  for (const std::string& text : texts) PutText(out, text);
}

void PutMenuItems(std::string& out, const std::vector<MenuItem>& items) {
  PutU32(out, static_cast<std::uint32_t>(items.size()));
  for (const MenuItem& item : items) {
    // An item with children is written as a popup even when its flag is clear, since its children
    // are written only for popups and the reader reads them only then; otherwise they would be
    // lost.
    bool popup = item.popup || !item.items.empty();
    PutU8(out, static_cast<std::uint8_t>((item.separator ? kSeparator : 0) |
                                         (item.grayed ? kGrayed : 0) |
                                         (item.checked ? kChecked : 0) | (popup ? kPopup : 0)));
    PutI32(out, item.id);
    PutText(out, item.text);
    if (popup) PutMenuItems(out, item.items);
  }
}

std::string AcceleratorPayload(const AcceleratorTable& table) {
  std::string out;
  PutU32(out, static_cast<std::uint32_t>(table.entries.size()));
  for (const Accelerator& a : table.entries) {
    PutI32(out, a.key);
    PutU8(out, static_cast<std::uint8_t>((a.control ? kControl : 0) | (a.shift ? kShift : 0) |
                                         (a.alt ? kAlt : 0)));
    PutI32(out, a.command);
  }
  return out;
}

void PutRect(std::string& out, int x, int y, int cx, int cy) {
  PutI32(out, x);
  PutI32(out, y);
  PutI32(out, cx);
  PutI32(out, cy);
}

std::string DialogPayload(const DialogTemplate& dialog) {
  std::string out;
  PutRect(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  PutText(out, dialog.caption);
  PutI32(out, dialog.fontSize);
  PutText(out, dialog.fontName);
  PutTexts(out, dialog.styles);
  PutU32(out, static_cast<std::uint32_t>(dialog.controls.size()));
  for (const ControlTemplate& c : dialog.controls) {
    PutI32(out, c.id);
    PutText(out, c.className);
    PutText(out, c.text);
    PutRect(out, c.x, c.y, c.cx, c.cy);
    PutTexts(out, c.styles);
  }
  return out;
}

void PutNumbers(std::string& out, const VersionInfo::Numbers& numbers) {
  for (std::uint16_t n : numbers) PutU16(out, n);
}

std::string VersionPayload(const VersionInfo& info) {
  std::string out;
  PutNumbers(out, info.fileVersion);
  PutNumbers(out, info.productVersion);
  PutU32(out, static_cast<std::uint32_t>(info.blocks.size()));
  for (const VersionInfo::Block& block : info.blocks) {
    PutText(out, block.name);
    PutU32(out, static_cast<std::uint32_t>(block.values.size()));
    for (const VersionInfo::Value& value : block.values) {
      PutText(out, value.name);
      PutText(out, value.text);
    }
  }
  return out;
}

void PutEntry(std::string& body, Kind kind, int id, std::string_view payload) {
  PutU8(body, static_cast<std::uint8_t>(kind));
  PutI32(body, id);
  PutText(body, payload);
}

} // namespace

std::string WriteResourcePack(const ResourceSet& resources) {
  std::string body;
  // Must equal the number of entries written below, or the reader rejects the pack: too low leaves
  // bytes unread, too high reads past the end.
  std::size_t count = resources.strings.size() + resources.menus.size() +
                      resources.accelerators.size() + resources.dialogs.size() +
                      resources.bitmaps.size() + resources.icons.size() +
                      (resources.version ? 1 : 0);
  PutU32(body, static_cast<std::uint32_t>(count));
  // Entries go out grouped by kind and, as std::map iterates, by ascending id, so the same set
  // always gives the same bytes.
  for (const auto& [id, text] : resources.strings) PutEntry(body, Kind::String, id, text);
  for (const auto& [id, menu] : resources.menus) {
    std::string payload;
    PutMenuItems(payload, menu.items);
    PutEntry(body, Kind::Menu, id, payload);
  }
  for (const auto& [id, table] : resources.accelerators)
    PutEntry(body, Kind::Accelerators, id, AcceleratorPayload(table));
  for (const auto& [id, dialog] : resources.dialogs)
    PutEntry(body, Kind::Dialog, id, DialogPayload(dialog));
  for (const auto& [id, bytes] : resources.bitmaps) PutEntry(body, Kind::Bitmap, id, bytes);
  for (const auto& [id, bytes] : resources.icons) PutEntry(body, Kind::Icon, id, bytes);
  // The version resource has no id of its own, so it is written under kVersionEntryId; the reader
  // does not check that id.
  if (resources.version)
    PutEntry(body, Kind::Version, kVersionEntryId, VersionPayload(*resources.version));

  std::string pack(kPackMagic);
  // Version 2 only when a Version entry is present, otherwise 1, so a reader that predates version
  // 2 still accepts a pack that needs nothing newer.
  PutU32(pack, resources.version ? FirstPackVersionOf(Kind::Version) : kOldestPackVersion);
  PutU32(pack, static_cast<std::uint32_t>(body.size()));
  // The CRC covers the body only, which is what LoadResourcePack checks; the 16 header bytes are
  // outside it.
  PutU32(pack, Crc32(body));
  return pack + body;
}

} // namespace platform
