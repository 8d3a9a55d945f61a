/*
 * Turns pack bytes back into a ResourceSet. LoadResourcePack checks the header, the exact body
 * length and, unless told to trust it, the CRC, then reads each entry's kind, id and
 * length-prefixed payload and hands the payload to ReadEntry, which parses it with its own Reader
 * and stores it in a scratch set. The helpers read fields in the order PackWriter.cpp writes them
 * and stop at the first short read. The caller's set is replaced only after every entry and the
 * end of the body agree, so on any failure out is left untouched.
 */
#include "platform/resources/Pack.h"
#include "platform/resources/PackFormat.h"

namespace platform {
namespace {

using namespace pack;

bool ReadTexts(Reader& in, std::vector<std::string>& texts) {
  std::uint32_t count = 0;
  if (!in.U32(count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    std::string text;
    if (!in.Text(text)) return false;
    texts.push_back(std::move(text));
  }
  return true;
}

bool ReadMenuItems(Reader& in, std::vector<MenuItem>& items, int depth) {
  std::uint32_t count = 0;
  // The top list is depth 0, so up to 17 nested lists are accepted before a deeper popup fails the
  // whole entry.
  if (depth > kMaxMenuDepth || !in.U32(count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    MenuItem item;
    std::uint8_t flags = 0;
    if (!in.U8(flags) || !in.I32(item.id) || !in.Text(item.text)) return false;
    item.separator = flags & kSeparator;
    item.grayed = flags & kGrayed;
    item.checked = flags & kChecked;
    item.popup = flags & kPopup;
    // Children follow only when the popup flag is set; the writer sets that flag for any item with
    // children, so an item flagged as a popup with a count of zero reads back as a popup with an
    // empty list.
    if (item.popup && !ReadMenuItems(in, item.items, depth + 1)) return false;
    items.push_back(std::move(item));
  }
  return true;
}

bool ReadAccelerators(Reader& in, AcceleratorTable& table) {
  std::uint32_t count = 0;
  if (!in.U32(count)) return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    Accelerator a;
    std::uint8_t flags = 0;
    if (!in.I32(a.key) || !in.U8(flags) || !in.I32(a.command)) return false;
    a.control = flags & kControl;
    a.shift = flags & kShift;
    a.alt = flags & kAlt;
    table.entries.push_back(a);
  }
  return true;
}

bool ReadRect(Reader& in, int& x, int& y, int& cx, int& cy) {
  return in.I32(x) && in.I32(y) && in.I32(cx) && in.I32(cy);
}

bool ReadDialog(Reader& in, DialogTemplate& d) {
  std::uint32_t count = 0;
  if (!ReadRect(in, d.x, d.y, d.cx, d.cy) || !in.Text(d.caption) || !in.I32(d.fontSize) ||
      !in.Text(d.fontName) || !ReadTexts(in, d.styles) || !in.U32(count))
    return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    ControlTemplate c;
    if (!in.I32(c.id) || !in.Text(c.className) || !in.Text(c.text) ||
        !ReadRect(in, c.x, c.y, c.cx, c.cy) || !ReadTexts(in, c.styles))
      return false;
    d.controls.push_back(std::move(c));
  }
  return true;
}

bool ReadNumbers(Reader& in, VersionInfo::Numbers& numbers) {
  for (std::uint16_t& n : numbers)
    if (!in.U16(n)) return false;
  return true;
}

// Names repeated within their list would make the lookup by name ambiguous.
bool ReadVersion(Reader& in, VersionInfo& info) {
  std::uint32_t blocks = 0;
  if (!ReadNumbers(in, info.fileVersion) || !ReadNumbers(in, info.productVersion) ||
      !in.U32(blocks))
    return false;
  for (std::uint32_t i = 0; i < blocks; ++i) {
    VersionInfo::Block block;
    std::uint32_t values = 0;
    // FindBlock and Find compare without regard to case, so blocks named "040c04e4" and "040C04E4"
    // count as duplicates; each search covers only the names read before it.
    if (!in.Text(block.name) || info.FindBlock(block.name) || !in.U32(values)) return false;
    for (std::uint32_t j = 0; j < values; ++j) {
      VersionInfo::Value value;
      if (!in.Text(value.name) || block.Find(value.name) || !in.Text(value.text)) return false;
      block.values.push_back(std::move(value));
    }
    info.blocks.push_back(std::move(block));
  }
  return true;
}

// Stores one entry; false with a reason when the payload does not match its kind.
bool ReadEntry(Kind kind, int id, std::string_view payload, ResourceSet& set, std::string& error) {
  Reader in(payload);
  bool fresh = false;
  bool parsed = true;
  switch (kind) {
    case Kind::String:
      fresh = set.strings.emplace(id, std::string(payload)).second;
      // Strings, bitmaps and icons keep their payload bytes as they are; the comma expression
      // records the reason and yields false when the id is already taken.
      return fresh || (error = "duplicate string " + std::to_string(id), false);
    case Kind::Bitmap:
      fresh = set.bitmaps.emplace(id, std::string(payload)).second;
      return fresh || (error = "duplicate bitmap " + std::to_string(id), false);
    case Kind::Icon:
      fresh = set.icons.emplace(id, std::string(payload)).second;
      return fresh || (error = "duplicate icon " + std::to_string(id), false);
    case Kind::Menu: {
      Menu menu;
      menu.id = id;
      parsed = ReadMenuItems(in, menu.items, 0);
      // A structured payload must be consumed exactly, so trailing bytes make it malformed. The
      // emplace is reached only after a clean parse, so a malformed entry is reported as malformed
      // and never as a duplicate.
      fresh = parsed && in.AtEnd() && set.menus.emplace(id, std::move(menu)).second;
      break;
    }
    case Kind::Accelerators: {
      AcceleratorTable table;
      table.id = id;
      parsed = ReadAccelerators(in, table);
      fresh = parsed && in.AtEnd() && set.accelerators.emplace(id, std::move(table)).second;
      break;
    }
    case Kind::Dialog: {
      DialogTemplate dialog;
      dialog.id = id;
      parsed = ReadDialog(in, dialog);
      fresh = parsed && in.AtEnd() && set.dialogs.emplace(id, std::move(dialog)).second;
      break;
    }
    case Kind::Version: {
      VersionInfo info;
      parsed = ReadVersion(in, info);
      // The entry's id is not consulted here: any second Version entry, whatever its id, is a
      // duplicate.
      fresh = parsed && in.AtEnd() && !set.version;
      if (fresh) set.version = std::move(info);
      break;
    }
    default:
      error = "unknown entry kind " + std::to_string(static_cast<int>(kind));
      return false;
  }
  if (!parsed || !in.AtEnd())
    error = "malformed entry " + std::to_string(id);
  else if (!fresh)
    error = "duplicate entry " + std::to_string(id);
  return fresh;
}

} // namespace

bool LoadResourcePack(std::string_view packBytes, ResourceSet& out, std::string& error,
                      PackChecksum checksum) {
  if (packBytes.size() < kHeaderSize || packBytes.substr(0, kPackMagic.size()) != kPackMagic) {
    error = "not a resource pack";
    return false;
  }
  // The twelve bytes after the magic; the size check above guarantees them, so these three reads
  // cannot fail.
  Reader header(packBytes.substr(kPackMagic.size(), kHeaderSize - kPackMagic.size()));
  std::uint32_t version = 0, bodySize = 0, crc = 0;
  header.U32(version);
  header.U32(bodySize);
  header.U32(crc);
  if (version < kOldestPackVersion || version > kPackVersion) {
    error = "unsupported pack version " + std::to_string(version);
    return false;
  }
  std::string_view body = packBytes.substr(kHeaderSize);
  if (body.size() != bodySize) {
    error = body.size() < bodySize ? "truncated pack" : "trailing bytes after pack";
    return false;
  }
  if (checksum == PackChecksum::Verify && Crc32(body) != crc) {
    error = "corrupt pack (checksum mismatch)";
    return false;
  }

  Reader in(body);
  ResourceSet set;
  std::uint32_t count = 0;
  in.U32(count);
  // A read past the body ends the loop and is caught below; a count smaller than the entries
  // present leaves bytes unread, which AtEnd rejects, so the count must match exactly.
  for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
    std::uint8_t kind = 0;
    std::int32_t id = 0;
    std::uint32_t size = 0;
    std::string_view payload;
    if (!in.U8(kind) || !in.I32(id) || !in.U32(size) || !in.Bytes(size, payload)) break;
    // A Version entry (kind 7) in a version 1 pack is rejected here; an unknown kind passes, since
    // FirstPackVersionOf gives it 1, and fails in ReadEntry instead.
    if (version < FirstPackVersionOf(static_cast<Kind>(kind))) {
      error = "corrupt pack: entry kind " + std::to_string(kind) + " in a version " +
              std::to_string(version) + " pack";
      return false;
    }
    if (!ReadEntry(static_cast<Kind>(kind), id, payload, set, error)) {
      error = "corrupt pack: " + error;
      return false;
    }
  }
  if (!in.ok() || !in.AtEnd()) {
    error = "corrupt pack: entries do not match the body";
    return false;
  }
  out = std::move(set);
  return true;
}

} // namespace platform
