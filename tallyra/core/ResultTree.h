#pragma once
// The two-level tree of results under the root "Tallyra", as AddTreePair builds it: first-level
// nodes for the distinct level-1 values, under each the distinct level-2 values met with it, all
// in order of first appearance. Values are told apart without regard to letter case or
// surrounding blanks (the node keeps the text it was created with). Each distinct value is
// numbered once by hash; nodes are then found by number, so building the tree of n records costs
// O(n) and only new nodes allocate.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tallyra {

inline constexpr std::string_view kRootText = "Tallyra";

struct TreeNode {
  std::string text;
  int parent = -1; // index of the first-level parent; -1 for a first-level node
  bool IsFirstLevel() const { return parent < 0; }
};

class ResultTree {
 public:
  // Adds first as a first-level node unless it exists or is empty, and second (one blank when
  // empty) under it unless the pair exists.
  void AddTreePair(std::string_view first, std::string_view second);
  // The same with the values already numbered by Intern, which spares a load hashing a text
  // that it also counts. Returns the second-level node of the pair, -1 when first is empty.
  int AddTreePair(int firstId, std::string_view first, int secondId, std::string_view second);

  // The number of a distinct value (by NodeKey), given when first met; numbers start at 0 and
  // stay below ValueCount().
  int Intern(std::string_view text);
  int ValueCount() const { return static_cast<int>(ofValue_.size()); }

  // A value as values are told apart (upper-cased, surrounding blanks removed) with its hash:
  // made once, it is looked up after its table slot has been fetched (PrefetchValue).
  struct Key {
    std::string text;
    std::uint64_t hash = 0;
  };
  static void MakeKey(std::string_view text, Key& key);
  int Intern(const Key& key);
  // Start fetching what Intern(key), and AddTreePair of two numbered values, will read: a load
  // asks for it before skipping a record's question entries, which then hide the wait for memory
  // that the file's streaming has evicted from the caches.
  void PrefetchValue(const Key& key) const;
  void PrefetchPair(int firstId, int secondId) const;

  // All nodes but the root, in creation order.
  const std::vector<TreeNode>& Nodes() const { return nodes_; }
  // Index of a node by its text (and its parent's), or -1.
  int FindFirstLevel(std::string_view text) const;
  int FindSecondLevel(int parent, std::string_view text) const;
  // The node of value secondId under the first-level node parent, or -1.
  int FindSecondLevel(int parent, int secondId) const;
  // Child indexes of a first-level node, in creation order; none for an index out of range.
  std::vector<int> Children(int parent) const;

 private:
  // The number of a value already met, or -1.
  int ValueId(const Key& key) const;
  // The slot of the value table holding key, or the free slot where it belongs.
  std::size_t ValueSlot(const Key& key) const;
  std::size_t ValueSlotStart(std::uint64_t hash) const;

  std::vector<TreeNode> nodes_;
  // Per node, the number of its text and its next sibling (-1 for the last): a child is linked
  // in without an allocation or a visit to a list of its own.
  std::vector<int> valueOfNode_;
  std::vector<int> nextSibling_;
  // Values are numbered once, so the many pair lookups hash two numbers instead of two texts.
  // Open addressing over the keys' hashes, at most half full. A slot holds the whole hash and
  // where its key lies in one shared text, so that a lookup waits for the slot and the key's
  // bytes and nothing else.
  struct ValueEntry {
    std::uint64_t hash = 0;
    std::uint64_t offset = 0; // of the key in keyTexts_
    std::uint32_t size = 0;
    std::uint32_t idPlusOne = 0; // 0 when free
  };
  std::string keyTexts_;
  std::vector<ValueEntry> valueSlots_;
  // Per value, its first-level node and that node's first and last child, or -1: side by side, so
  // that one fetch serves a new pair.
  struct ValueNodes {
    int node = -1;
    int firstChild = -1;
    int lastChild = -1;
  };
  std::vector<ValueNodes> ofValue_;
  // (first-level value, second-level value) -> node, open addressing: numbers known before the
  // first-level node is, so the slot can be fetched ahead; one probe per lookup in the common
  // case, key and node side by side, and no allocation per node, as a load meets one new pair
  // for almost every record.
  struct PairEntry {
    // The key in two halves, so that a slot takes 12 bytes; all ones when free.
    std::uint32_t keyHigh = ~std::uint32_t{0};
    std::uint32_t keyLow = ~std::uint32_t{0};
    int node = -1;
    std::uint64_t Key() const { return std::uint64_t{keyHigh} << 32 | keyLow; }
  };
  std::size_t PairSlotStart(std::uint64_t key) const;
  std::size_t PairSlot(std::uint64_t key) const;
  void MakeRoomForPair();
  std::vector<PairEntry> pairs_;
  std::size_t pairCount_ = 0;
  mutable Key key_;
};

} // namespace tallyra
