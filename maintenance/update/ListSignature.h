#pragma once
// Update lists signed by their maker with minisign: its public key and signature files read as
// minisign writes them, and checked with libsodium (Ed25519; "ED" signatures over the list's
// BLAKE2b-512 hash, legacy "Ed" ones over the list itself; the trusted comment under its global
// signature). No cryptography of our own.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maintenance {

struct ListPublicKey {
  std::array<unsigned char, 8> keyId{};
  std::array<unsigned char, 32> key{};
};

// The key from the base64 line of a minisign public key, or from the whole public key file (its
// comment line left aside). Nothing when it is not an Ed25519 minisign key.
std::optional<ListPublicKey> ReadListPublicKey(std::string_view text);

// What a valid signature vouches for, read from its trusted comment: blank-separated
// "name:value" pairs, "timestamp:<unix seconds>" and "expires:<unix seconds>".
struct SignedListDates {
  std::optional<std::int64_t> timestamp;
  std::optional<std::int64_t> expires;
};

enum class [[nodiscard]] SignatureCheck{
    Valid,     // made by key over exactly these bytes, trusted comment included
    Malformed, // the signature file cannot be read as one
    OtherKey,  // made by another key
    Invalid,   // the list or the trusted comment is not what was signed
};

struct [[nodiscard]] ListSignatureResult {
  SignatureCheck check = SignatureCheck::Malformed;
  SignedListDates dates; // set when Valid
};

// The BLAKE2b-512 hash of a list that "ED" signatures sign, taken part by part as it arrives.
class ListDigest {
 public:
  using Hash = std::array<unsigned char, 64>;

  ListDigest();
  void Update(std::string_view bytes);
  Hash Final();

 private:
  alignas(64) std::array<unsigned char, 384> state_{}; // crypto_generichash_state
};

// Checks the signature file minisig (the ".minisig" file) of list against key. listHash, when
// given, is the list's ListDigest, which then need not be taken again.
ListSignatureResult VerifyListSignature(const ListPublicKey& key, std::string_view list,
                                        std::string_view minisig,
                                        const ListDigest::Hash* listHash = nullptr);

// Whether minisig is a legacy "Ed" signature, made over the list itself rather than its hash: the
// list must then be at hand whole to be checked.
bool SignsWholeList(std::string_view minisig);

// The dates of a trusted comment; a pair without a valid number is left out.
SignedListDates ReadTrustedComment(std::string_view comment);

} // namespace maintenance
