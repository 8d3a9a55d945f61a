#include "tallyra/core/ResultTree.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tallyra {
namespace {

constexpr std::uint64_t kNoPair = ~std::uint64_t{0}; // a parent index never reaches 2^32 - 1

std::uint64_t PairKey(int parent, int valueId) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(parent)) << 32 |
         static_cast<std::uint32_t>(valueId);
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

std::size_t ResultTree::ValueSlot() const {
  const std::size_t mask = valueSlots_.size() - 1;
  std::size_t slot =
      (keyHash_ * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(valueSlots_.size()));
  for (;; slot = (slot + 1) & mask) {
    const ValueEntry& held = valueSlots_[slot];
    if (held.idPlusOne == 0 ||
        (held.hash == keyHash_ && held.size == key_.size() &&
         std::memcmp(keyTexts_.data() + held.offset, key_.data(), key_.size()) == 0)) {
      return slot;
    }
  }
}

int ResultTree::ValueId(std::string_view text) const {
  key_.clear();
  AppendNodeKey(key_, text);
  keyHash_ = std::hash<std::string_view>{}(key_);
  if (valueSlots_.empty()) {
    return -1;
  }
  return static_cast<int>(valueSlots_[ValueSlot()].idPlusOne) - 1;
}

int ResultTree::Intern(std::string_view text) {
  const int known = ValueId(text);
  if (known >= 0) {
    return known;
  }
  if (2 * (firstLevelOfValue_.size() + 1) > valueSlots_.size()) {
    std::vector<ValueEntry> slots(std::max<std::size_t>(64, 2 * valueSlots_.size()));
    slots.swap(valueSlots_);
    const std::size_t mask = valueSlots_.size() - 1;
    const int shift = 64 - std::countr_zero(valueSlots_.size());
    for (const ValueEntry& held : slots) {
      if (held.idPlusOne != 0) {
        std::size_t slot = (held.hash * 0x9E3779B97F4A7C15ull) >> shift;
        while (valueSlots_[slot].idPlusOne != 0) slot = (slot + 1) & mask;
        valueSlots_[slot] = held;
      }
    }
  }
  const int id = static_cast<int>(firstLevelOfValue_.size());
  valueSlots_[ValueSlot()] = {keyHash_, keyTexts_.size(), static_cast<std::uint32_t>(key_.size()),
                              static_cast<std::uint32_t>(id) + 1};
  keyTexts_ += key_;
  firstLevelOfValue_.push_back(-1);
  return id;
}

int ResultTree::FindFirstLevel(std::string_view text) const {
  const int id = ValueId(text);
  return id < 0 ? -1 : firstLevelOfValue_[static_cast<std::size_t>(id)];
}

int ResultTree::FindSecondLevel(int parent, std::string_view text) const {
  return FindSecondLevel(parent, ValueId(text));
}

int ResultTree::FindSecondLevel(int parent, int secondId) const {
  if (parent < 0 || secondId < 0 || pairKeys_.empty()) {
    return -1;
  }
  const std::uint64_t key = PairKey(parent, secondId);
  const std::size_t slot = PairSlot(key);
  return pairKeys_[slot] == key ? pairNodes_[slot] : -1;
}

// The slot holding key, or the free slot where it belongs: the table is kept at most half full,
// so a free slot always ends the probe.
std::size_t ResultTree::PairSlot(std::uint64_t key) const {
  const std::size_t mask = pairKeys_.size() - 1;
  // Fibonacci hashing: the top bits of the product mix both halves of the key, so the many pairs
  // that share a value (one questionnaire under every student) do not crowd into one run.
  std::size_t slot = (key * 0x9E3779B97F4A7C15ull) >> (64 - std::countr_zero(pairKeys_.size()));
  while (pairKeys_[slot] != kNoPair && pairKeys_[slot] != key) {
    slot = (slot + 1) & mask;
  }
  return slot;
}

void ResultTree::MakeRoomForPair() {
  if (2 * (pairCount_ + 1) <= pairKeys_.size()) {
    return;
  }
  std::vector<std::uint64_t> keys(std::max<std::size_t>(64, 2 * pairKeys_.size()), kNoPair);
  std::vector<int> nodes(keys.size(), -1);
  keys.swap(pairKeys_);
  nodes.swap(pairNodes_);
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != kNoPair) {
      const std::size_t slot = PairSlot(keys[i]);
      pairKeys_[slot] = keys[i];
      pairNodes_[slot] = nodes[i];
    }
  }
}

const std::vector<int>& ResultTree::Children(int parent) const {
  static const std::vector<int> kNone;
  return parent >= 0 && static_cast<std::size_t>(parent) < children_.size()
             ? children_[static_cast<std::size_t>(parent)]
             : kNone;
}

void ResultTree::AddTreePair(std::string_view first, std::string_view second) {
  const int firstId = Intern(first);
  AddTreePair(firstId, first, Intern(second), second);
}

int ResultTree::AddTreePair(int firstId, std::string_view first, int secondId,
                            std::string_view second) {
  int& parent = firstLevelOfValue_[static_cast<std::size_t>(firstId)];
  if (parent < 0) {
    if (first.empty()) {
      return -1;
    }
    parent = static_cast<int>(nodes_.size());
    nodes_.push_back({std::string(first), -1});
    children_.emplace_back();
  }
  const int firstNode = parent;
  MakeRoomForPair();
  const std::uint64_t key = PairKey(firstNode, secondId);
  const std::size_t slot = PairSlot(key);
  if (pairKeys_[slot] != key) {
    const int node = static_cast<int>(nodes_.size());
    pairKeys_[slot] = key;
    pairNodes_[slot] = node;
    ++pairCount_;
    children_[static_cast<std::size_t>(firstNode)].push_back(node);
    nodes_.push_back({std::string(second.empty() ? std::string_view(" ") : second), firstNode});
    children_.emplace_back();
  }
  return pairNodes_[slot];
}

} // namespace tallyra
