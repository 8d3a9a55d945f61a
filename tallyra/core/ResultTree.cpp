#include "tallyra/core/ResultTree.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tallyra {
namespace {

constexpr std::uint64_t kNoPair = ~std::uint64_t{0}; // a value number never reaches 2^32 - 1

std::uint64_t PairKey(int firstId, int secondId) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(firstId)) << 32 |
         static_cast<std::uint32_t>(secondId);
}

// The code page's upper case of every byte: a load builds a key for two or three values of every
// record, where a call per character would cost more than the hashing.
struct UpperTable {
  char upper[256];
  UpperTable() {
    for (int b = 0; b < 256; ++b) {
      upper[b] = platform::ToUpperCp1252(static_cast<char>(b));
    }
  }
};

// Texts are compared upper-cased, surrounding blanks removed.
void AppendNodeKey(std::string& key, std::string_view text) {
  static const UpperTable table;
  const std::string_view trimmed = platform::Trim(text);
  const std::size_t start = key.size();
  key.resize(start + trimmed.size());
  char* out = key.data() + start;
  for (const char c : trimmed) {
    *out++ = table.upper[static_cast<unsigned char>(c)];
  }
}

} // namespace

void ResultTree::MakeKey(std::string_view text, Key& key) {
  key.text.clear();
  AppendNodeKey(key.text, text);
  key.hash = std::hash<std::string_view>{}(key.text);
}

std::size_t ResultTree::ValueSlotStart(std::uint64_t hash) const {
  return (hash * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(valueSlots_.size()));
}

std::size_t ResultTree::ValueSlot(const Key& key) const {
  const std::size_t mask = valueSlots_.size() - 1;
  for (std::size_t slot = ValueSlotStart(key.hash);; slot = (slot + 1) & mask) {
    const ValueEntry& held = valueSlots_[slot];
    if (held.idPlusOne == 0 ||
        (held.hash == key.hash && held.size == key.text.size() &&
         std::memcmp(keyTexts_.data() + held.offset, key.text.data(), key.text.size()) == 0)) {
      return slot;
    }
  }
}

int ResultTree::ValueId(const Key& key) const {
  if (valueSlots_.empty()) {
    return -1;
  }
  return static_cast<int>(valueSlots_[ValueSlot(key)].idPlusOne) - 1;
}

void ResultTree::PrefetchValue(const Key& key) const {
  if (!valueSlots_.empty()) {
    __builtin_prefetch(&valueSlots_[ValueSlotStart(key.hash)]);
  }
}

int ResultTree::Intern(std::string_view text) {
  MakeKey(text, key_);
  return Intern(key_);
}

int ResultTree::Intern(const Key& key) {
  const int known = ValueId(key);
  if (known >= 0) {
    return known;
  }
  if (2 * (ofValue_.size() + 1) > valueSlots_.size()) {
    std::vector<ValueEntry> slots(std::max<std::size_t>(64, 2 * valueSlots_.size()));
    slots.swap(valueSlots_);
    const std::size_t mask = valueSlots_.size() - 1;
    for (const ValueEntry& held : slots) {
      if (held.idPlusOne != 0) {
        std::size_t slot = ValueSlotStart(held.hash);
        while (valueSlots_[slot].idPlusOne != 0) slot = (slot + 1) & mask;
        valueSlots_[slot] = held;
      }
    }
  }
  const int id = static_cast<int>(ofValue_.size());
  valueSlots_[ValueSlot(key)] = {key.hash, keyTexts_.size(),
                                 static_cast<std::uint32_t>(key.text.size()),
                                 static_cast<std::uint32_t>(id) + 1};
  keyTexts_ += key.text;
  ofValue_.emplace_back();
  return id;
}

int ResultTree::FindFirstLevel(std::string_view text) const {
  MakeKey(text, key_);
  const int id = ValueId(key_);
  return id < 0 ? -1 : ofValue_[static_cast<std::size_t>(id)].node;
}

int ResultTree::FindSecondLevel(int parent, std::string_view text) const {
  MakeKey(text, key_);
  return FindSecondLevel(parent, ValueId(key_));
}

int ResultTree::FindSecondLevel(int parent, int secondId) const {
  if (parent < 0 || static_cast<std::size_t>(parent) >= nodes_.size() ||
      !nodes_[static_cast<std::size_t>(parent)].IsFirstLevel() || secondId < 0 || pairs_.empty()) {
    return -1;
  }
  const std::uint64_t key = PairKey(valueOfNode_[static_cast<std::size_t>(parent)], secondId);
  const PairEntry& held = pairs_[PairSlot(key)];
  return held.Key() == key ? held.node : -1;
}

std::size_t ResultTree::PairSlotStart(std::uint64_t key) const {
  // Fibonacci hashing: the top bits of the product mix both halves of the key, so the many pairs
  // that share a value (one questionnaire under every student) do not crowd into one run.
  return (key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(pairs_.size()));
}

// The slot holding key, or the free slot where it belongs: the table is kept at most half full,
// so a free slot always ends the probe.
std::size_t ResultTree::PairSlot(std::uint64_t key) const {
  const std::size_t mask = pairs_.size() - 1;
  std::size_t slot = PairSlotStart(key);
  while (pairs_[slot].Key() != kNoPair && pairs_[slot].Key() != key) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void ResultTree::PrefetchPair(int firstId, int secondId) const {
  if (firstId >= 0 && static_cast<std::size_t>(firstId) < ofValue_.size()) {
    __builtin_prefetch(&ofValue_[static_cast<std::size_t>(firstId)]);
  }
  if (!pairs_.empty()) {
    __builtin_prefetch(&pairs_[PairSlotStart(PairKey(firstId, secondId))]);
  }
}

void ResultTree::MakeRoomForPair() {
  if (2 * (pairCount_ + 1) <= pairs_.size()) {
    return;
  }
  std::vector<PairEntry> held(std::max<std::size_t>(64, 2 * pairs_.size()));
  held.swap(pairs_);
  for (const PairEntry& entry : held) {
    if (entry.Key() != kNoPair) {
      pairs_[PairSlot(entry.Key())] = entry;
    }
  }
}

std::vector<int> ResultTree::Children(int parent) const {
  std::vector<int> children;
  if (parent < 0 || static_cast<std::size_t>(parent) >= nodes_.size() ||
      !nodes_[static_cast<std::size_t>(parent)].IsFirstLevel()) {
    return children;
  }
  const ValueNodes& level1 =
      ofValue_[static_cast<std::size_t>(valueOfNode_[static_cast<std::size_t>(parent)])];
  for (int child = level1.firstChild; child >= 0;
       child = nextSibling_[static_cast<std::size_t>(child)]) {
    children.push_back(child);
  }
  return children;
}

void ResultTree::AddTreePair(std::string_view first, std::string_view second) {
  const int firstId = Intern(first);
  AddTreePair(firstId, first, Intern(second), second);
}

int ResultTree::AddTreePair(int firstId, std::string_view first, int secondId,
                            std::string_view second) {
  ValueNodes& level1 = ofValue_[static_cast<std::size_t>(firstId)];
  if (level1.node < 0) {
    if (first.empty()) {
      return -1;
    }
    level1.node = static_cast<int>(nodes_.size());
    nodes_.push_back({std::string(first), -1});
    valueOfNode_.push_back(firstId);
    nextSibling_.push_back(-1);
  }
  MakeRoomForPair();
  const std::uint64_t key = PairKey(firstId, secondId);
  PairEntry& held = pairs_[PairSlot(key)];
  if (held.Key() != key) {
    const int node = static_cast<int>(nodes_.size());
    held = {static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key), node};
    ++pairCount_;
    if (level1.lastChild < 0) {
      level1.firstChild = node;
    } else {
      nextSibling_[static_cast<std::size_t>(level1.lastChild)] = node;
    }
    level1.lastChild = node;
    nodes_.push_back({std::string(second.empty() ? std::string_view(" ") : second), level1.node});
    valueOfNode_.push_back(secondId);
    nextSibling_.push_back(-1);
  }
  return held.node;
}

} // namespace tallyra
