#include "maintenance/update/DigestThread.h"
#include "maintenance/update/ListSignature.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace maintenance {
namespace {

ListDigest::Hash WholeHash(const std::string& bytes) {
  ListDigest digest;
  digest.Update(bytes);
  return digest.Final();
}

// However a list arrives, in many small parts or a few large ones, short or long enough for the
// thread, its hash is the hash of its bytes in order, whether its end is announced or not.
TEST(DigestThread, PartsOfAnySizeGiveTheWholeListsHash) {
  std::mt19937 random(20261213);
  int runs = 0;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1000}, std::size_t{200} << 10,
                                 std::size_t{600} << 10, std::size_t{3} << 20}) {
    std::string list(size, '\0');
    for (char& byte : list) byte = static_cast<char>(random());
    for (const std::size_t largest : {std::size_t{7}, std::size_t{16384}, std::size_t{300000}}) {
      DigestThread digest;
      std::size_t at = 0;
      while (at < list.size()) {
        const std::size_t part = std::min(list.size() - at, 1 + random() % largest);
        digest.Add(std::string_view(list).substr(at, part));
        at += part;
      }
      const bool finished = ++runs % 2 == 0;
      if (finished) digest.Finish();
      EXPECT_EQ(digest.Final(), WholeHash(list))
          << size << " bytes, parts up to " << largest << (finished ? ", finished" : "");
    }
  }
}

} // namespace
} // namespace maintenance
