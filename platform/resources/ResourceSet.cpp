/*
 * Provides the lookups on a ResourceSet and its version resource. The id lookups share one Find
 * over std::map that returns a pointer into the set, valid while that entry remains. Block and
 * value names are found by a linear search that compares them byte by byte through std::tolower.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform {
namespace {

template <typename Map>
const typename Map::mapped_type* Find(const Map& map, int id) {
  auto it = map.find(id);
  return it == map.end() ? nullptr : &it->second;
}

bool SameName(std::string_view a, std::string_view b) {
  // The four-iterator std::equal also requires equal lengths, so "Product" does not match
  // "ProductName".
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

template <typename Item>
const Item* FindNamed(const std::vector<Item>& items, std::string_view name) {
  auto it = std::find_if(items.begin(), items.end(),
                         [&](const Item& item) { return SameName(item.name, name); });
  return it == items.end() ? nullptr : &*it;
}

std::string VersionText(const VersionInfo::Numbers& n) {
  // The longest possible text, "65535,65535,65535,65535", is 23 characters plus the terminator, so
  // 32 bytes always suffice.
  char text[32];
  std::snprintf(text, sizeof text, "%u,%u,%u,%u", unsigned{n[0]}, unsigned{n[1]}, unsigned{n[2]},
                unsigned{n[3]});
  return text;
}

} // namespace

std::string ResourceSet::String(int id) const {
  const std::string* text = Find(strings, id);
  return text ? *text : std::string();
}

bool ResourceSet::HasString(int id) const { return strings.count(id) != 0; }
const Menu* ResourceSet::FindMenu(int id) const { return Find(menus, id); }
const AcceleratorTable* ResourceSet::FindAccelerators(int id) const {
  return Find(accelerators, id);
}
const DialogTemplate* ResourceSet::FindDialog(int id) const { return Find(dialogs, id); }
const std::string* ResourceSet::FindBitmap(int id) const { return Find(bitmaps, id); }
const std::string* ResourceSet::FindIcon(int id) const { return Find(icons, id); }

const VersionInfo::Value* VersionInfo::Block::Find(std::string_view valueName) const {
  return FindNamed(values, valueName);
}

const VersionInfo::Block* VersionInfo::FindBlock(std::string_view blockName) const {
  return FindNamed(blocks, blockName);
}

VersionTexts ReadVersionInfo(const ResourceSet& module, std::string_view block,
                             std::string_view valueName) {
  VersionTexts texts;
  // Without a version resource all three texts stay empty; with one, both versions are filled even
  // when the block or value is absent.
  if (!module.version) return texts;
  texts.fileVersion = VersionText(module.version->fileVersion);
  texts.productVersion = VersionText(module.version->productVersion);
  if (const VersionInfo::Block* b = module.version->FindBlock(block)) {
    if (const VersionInfo::Value* v = b->Find(valueName)) texts.value = v->text;
  }
  return texts;
}

} // namespace platform
