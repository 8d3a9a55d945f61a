/*
 * Reads minisign public keys and signature files and checks them with libsodium. Each base64 field
 * must pass FromBase64, which takes only the canonical spelling, and then a size and tag test.
 * VerifyListSignature then checks the key id, the signature over the list or its ListDigest hash,
 * and the global signature over the trusted comment, whose dates ReadTrustedComment extracts.
 */
#include "maintenance/update/ListSignature.h"

#include "platform/text/Text.h"

#include <sodium.h>

#include <charconv>
#include <vector>

namespace maintenance {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment:";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

bool SodiumReady() {
  // sodium_init runs once per process; it returns 1 when libsodium was already initialised, which
  // still counts as ready.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The bytes of a base64 line (the original alphabet, with padding), or nothing. Only the one
// canonical spelling of the bytes is taken: libsodium's decoder also reads other bytes (any byte
// from 0x80 reads as "/"), and a signature file must change with every byte changed in it.
std::optional<std::vector<unsigned char>> FromBase64(std::string_view text) {
  // Room for the decoded bytes with a margin: a 56-character key line gives 45 bytes of room for
  // its 42 bytes.
  std::vector<unsigned char> bytes(text.size() * 3 / 4 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Fails on a bad character or when decoding stops before the text's end, so trailing bytes are
  // refused rather than ignored.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  bytes.resize(length);
  // Encoding the bytes again and comparing makes any second spelling of the same bytes fail. The
  // length counts a terminating NUL: 57 for 42 bytes.
  std::string canonical(sodium_base64_ENCODED_LEN(length, sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(canonical.data(), canonical.size(), bytes.data(), length,
                    sodium_base64_VARIANT_ORIGINAL);
  canonical.resize(canonical.size() - 1); // its terminating NUL
  if (canonical != text) return std::nullopt;
  return bytes;
}

// The lines of a small text file as minisign writes them: LF ends a line.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    lines.push_back(text.substr(0, end));
    // Skips the LF. A final LF leaves nothing behind, so no empty last line is added, while a
    // blank line between two others is kept as an empty view.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return lines;
}

std::optional<std::int64_t> Seconds(std::string_view digits) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Rejects an empty field, any character after the digits, a negative number and one beyond
  // int64, such as "12x" or "-5".
  if (error != std::errc() || end != digits.data() + digits.size() || value < 0)
    return std::nullopt;
  return value;
}

} // namespace

std::optional<ListPublicKey> ReadListPublicKey(std::string_view text) {
  if (!SodiumReady()) return std::nullopt;
  std::string_view line;
  for (const std::string_view candidate : Lines(text)) {
    const std::string_view trimmed = platform::Trim(candidate);
    if (trimmed.empty() || platform::StartsWithNoCase(trimmed, kUntrustedPrefix)) continue;
    if (!line.empty()) return std::nullopt;
    line = trimmed;
  }
  const std::optional<std::vector<unsigned char>> bytes = FromBase64(line);
  // The decoded key is 42 bytes: the tag "Ed" at 0 and 1, the key id at 2 to 9, and the 32-byte
  // key from 10.
  if (!bytes || bytes->size() != 2 + 8 + 32 || (*bytes)[0] != 'E' || (*bytes)[1] != 'd')
    return std::nullopt;
  ListPublicKey key;
  std::copy(bytes->begin() + 2, bytes->begin() + 10, key.keyId.begin());
  std::copy(bytes->begin() + 10, bytes->end(), key.key.begin());
  return key;
}

SignedListDates ReadTrustedComment(std::string_view comment) {
  SignedListDates dates;
  while (!comment.empty()) {
    comment = platform::TrimLeft(comment);
    std::size_t end = 0;
    while (end < comment.size() && !platform::IsBlank(comment[end])) ++end;
    const std::string_view pair = comment.substr(0, end);
    comment.remove_prefix(end);
    const std::size_t colon = pair.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = pair.substr(0, colon);
    const std::optional<std::int64_t> value = Seconds(pair.substr(colon + 1));
    if (!value) continue;
    if (name == "timestamp") dates.timestamp = value;
    if (name == "expires") dates.expires = value;
  }
  return dates;
}

ListDigest::ListDigest() {
  // state_ is raw storage for libsodium's state, so its size is checked at build time. The hash is
  // unkeyed and as long as Hash, 64 bytes.
  static_assert(sizeof(crypto_generichash_state) <= sizeof(state_));
  if (SodiumReady())
    crypto_generichash_init(reinterpret_cast<crypto_generichash_state*>(state_.data()), nullptr, 0,
                            std::tuple_size_v<Hash>);
}

void ListDigest::Update(std::string_view bytes) {
  crypto_generichash_update(reinterpret_cast<crypto_generichash_state*>(state_.data()),
                            reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

ListDigest::Hash ListDigest::Final() {
  Hash hash{};
  crypto_generichash_final(reinterpret_cast<crypto_generichash_state*>(state_.data()), hash.data(),
                           hash.size());
  return hash;
}

bool SignsWholeList(std::string_view minisig) {
  if (!SodiumReady()) return false;
  const std::vector<std::string_view> lines = Lines(minisig);
  if (lines.size() < 2) return false;
  const std::optional<std::vector<unsigned char>> signature = FromBase64(lines[1]);
  // Only the second line is examined: 74 bytes tagged "Ed". An "ED" signature or a damaged file
  // gives false, so the caller relies on the hash.
  return signature && signature->size() == 2 + 8 + crypto_sign_BYTES && (*signature)[0] == 'E' &&
         (*signature)[1] == 'd';
}

ListSignatureResult VerifyListSignature(const ListPublicKey& key, std::string_view list,
                                        std::string_view minisig,
                                        const ListDigest::Hash* listHash) {
  ListSignatureResult result;
  if (!SodiumReady()) return result;
  // Exactly as minisign writes it: untrusted comment, signature, trusted comment, global
  // signature, each line ended by LF. Only the untrusted comment's text is free: nothing signs it.
  const std::vector<std::string_view> lines = Lines(minisig);
  // Four lines with a final LF means exactly four terminated lines; an extra blank line would make
  // five. Here the prefixes must match with their case, unlike in the key file.
  if (lines.size() != 4 || !minisig.ends_with('\n') || !lines[0].starts_with(kUntrustedPrefix) ||
      !lines[2].starts_with(kTrustedPrefix))
    return result;
  const std::optional<std::vector<unsigned char>> signature = FromBase64(lines[1]);
  const std::optional<std::vector<unsigned char>> global = FromBase64(lines[3]);
  if (!signature || signature->size() != 2 + 8 + crypto_sign_BYTES || !global ||
      global->size() != crypto_sign_BYTES)
    return result;
  const bool prehashed = (*signature)[0] == 'E' && (*signature)[1] == 'D';
  const bool legacy = (*signature)[0] == 'E' && (*signature)[1] == 'd';
  if (!prehashed && !legacy) return result;
  // The key id is compared before any verification, so OtherKey lets a caller move on to its next
  // key.
  if (!std::equal(key.keyId.begin(), key.keyId.end(), signature->begin() + 2)) {
    result.check = SignatureCheck::OtherKey;
    return result;
  }
  result.check = SignatureCheck::Invalid;
  const unsigned char* signatureBytes = signature->data() + 10;
  const auto* listBytes = reinterpret_cast<const unsigned char*>(list.data());
  int verified = -1;
  if (prehashed) {
    ListDigest::Hash hash{};
    // With listHash given, the list's bytes are not read for an "ED" signature.
    if (listHash) {
      hash = *listHash;
    } else {
      ListDigest digest;
      digest.Update(list);
      hash = digest.Final();
    }
    verified =
        crypto_sign_verify_detached(signatureBytes, hash.data(), hash.size(), key.key.data());
  } else {
    verified = crypto_sign_verify_detached(signatureBytes, listBytes, list.size(), key.key.data());
  }
  if (verified != 0) return result;
  // The global signature covers the signature and the trusted comment after its prefix.
  const std::string_view comment = lines[2].substr(kTrustedPrefix.size());
  std::vector<unsigned char> covered(signatureBytes, signatureBytes + crypto_sign_BYTES);
  covered.insert(covered.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), covered.data(), covered.size(), key.key.data()) !=
      0)
    return result;
  result.check = SignatureCheck::Valid;
  result.dates = ReadTrustedComment(comment);
  return result;
}

} // namespace maintenance
