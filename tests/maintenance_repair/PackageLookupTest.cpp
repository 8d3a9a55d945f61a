#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "maintenance/repair/ErrorList.h"
#include "maintenance/repair/PackageLookup.h"
#include "tests/maintenance_common/TestFolder.h"

namespace maintenance {
namespace {

using namespace std::chrono_literals;
using testing::TestFolder;

// A dpkg database with two installed packages and the Contents indexes of a mirror: one plain,
// one gzip-compressed, one lz4-compressed as apt keeps them.
class PackageLookupTest : public ::testing::Test {
 protected:
  TestFolder folder;
  PackageSources sources;

  void SetUp() override {
    sources.dpkgInfo = folder.MakeFolder("info");
    folder.Write("info/libfoo1:amd64.list",
                 "/.\n/usr\n/usr/lib/x86_64-linux-gnu/libfoo.so.1\n/usr/share/doc/libfoo1\n");
    folder.Write("info/libfoo1:amd64.md5sums", "0 usr/lib/x86_64-linux-gnu/libbar.so.2\n");
    folder.Write("info/tools.list", "/usr/bin/outil\n");
    sources.contents.push_back(folder.Write(
        "Contents-amd64",
        "usr/bin/outil                                   utils/tools\n"
        "usr/lib/x86_64-linux-gnu/libbar.so.2            libs/libbar2,debug/libbar2-dbg\n"
        "usr/lib/debug/libbaz.so.3                       debug/libbaz-dbg\n"
        "usr/lib/x86_64-linux-gnu/libbaz.so.3            libdevel/libbaz-dev,libs/libbaz3\n"));
    const std::string plain =
        folder.Write("Contents-i386", "usr/lib/i386-linux-gnu/libqux.so.4  libs/libqux4\n");
    ASSERT_EQ(std::system(("gzip -n '" + plain + "'").c_str()), 0);
    sources.contents.push_back(plain + ".gz");
    sources.contents.push_back(
        Lz4(folder.Write("Contents-arm64",
                         "usr/lib/aarch64-linux-gnu/libquux.so.5  libs/libquux5\n"
                         "usr/share/doc/libquux5/copyright  libs/libquux5")));
  }

  // The file compressed by the lz4 command (which removes it) with its options.
  static std::string Lz4(const std::string& path, const std::string& options = "") {
    const std::string packed = path + ".lz4";
    EXPECT_EQ(
        std::system(("lz4 -q -f --rm " + options + " '" + path + "' '" + packed + "'").c_str()), 0);
    return packed;
  }
};

TEST_F(PackageLookupTest, InstalledPackagesThenTheIndexesNameTheirFiles) {
  const auto found = PackagesProviding({"libfoo.so.1", "libbar.so.2", "libbaz.so.3", "libqux.so.4",
                                        "libquux.so.5", "copyright", "libnone.so.9"},
                                       sources, 5s);
  EXPECT_EQ(found.at("libfoo.so.1"), std::vector<std::string>{"libfoo1"});
  // Only the file lists count in the database: md5sums name the same files again.
  EXPECT_EQ(found.at("libbar.so.2"), (std::vector<std::string>{"libbar2", "libbar2-dbg"}));
  EXPECT_EQ(found.at("libbaz.so.3"),
            (std::vector<std::string>{"libbaz-dbg", "libbaz-dev", "libbaz3"}));
  EXPECT_EQ(found.at("libqux.so.4"), std::vector<std::string>{"libqux4"});
  EXPECT_EQ(found.at("libquux.so.5"), std::vector<std::string>{"libquux5"});
  // A last line without its end is read too.
  EXPECT_EQ(found.at("copyright"), std::vector<std::string>{"libquux5"});
  EXPECT_EQ(found.count("libnone.so.9"), 0u);
}

// An index cut short or damaged gives the blocks before the damage; a file that is no index (a
// line without end) is given up at once; the indexes after them are still read.
TEST_F(PackageLookupTest, DamagedIndexesGiveWhatPrecedesTheDamage) {
  std::string lines;
  for (int i = 0; i < 20000; ++i)
    lines += "usr/lib/x86_64-linux-gnu/libn" + std::to_string(i) + ".so.1  libs/libn" +
             std::to_string(i) + "\n";
  // In one 4 MiB block, as the lz4 command and apt write them, handed out in parts.
  const std::string large = TestFolder::Read(Lz4(folder.Write("Contents-amd64", lines)));
  // In 64 KiB blocks, each with its checksum: a damaged block is told from a whole one.
  const std::string packed =
      TestFolder::Read(Lz4(folder.Write("Contents-amd64", lines), "-B4 -BX"));
  ASSERT_GT(packed.size(), 100000u);
  std::string flipped = packed;
  for (std::size_t at = packed.size() / 2; at < packed.size() / 2 + 64; ++at) flipped[at] ^= 0x5A;
  const struct {
    const char* name;
    std::string bytes;
    bool first; // the index's first line is read
    bool last;  // and its last
  } cases[] = {
      {"whole, one large block", large, true, true},
      {"whole, small blocks", packed, true, true},
      {"cut in the middle", packed.substr(0, packed.size() / 2), true, false},
      {"damaged in the middle", flipped, true, false},
      {"one endless line", std::string(3 << 20, 'x'), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PackageSources damaged;
    damaged.contents = {folder.Write("Contents-damaged", c.bytes), sources.contents.back()};
    const auto found =
        PackagesProviding({"libn0.so.1", "libn19999.so.1", "libquux.so.5"}, damaged, 5s);
    EXPECT_EQ(found.count("libn0.so.1"), c.first ? 1u : 0u);
    EXPECT_EQ(found.count("libn19999.so.1"), c.last ? 1u : 0u);
    EXPECT_EQ(found.at("libquux.so.5"), std::vector<std::string>{"libquux5"});
  }
}

TEST_F(PackageLookupTest, SeveralCandidatesNameTheRunTimePackage) {
  EXPECT_EQ(PreferredPackage({"libbaz-dbg", "libbaz-dev", "libbaz3"}), "libbaz3");
  EXPECT_EQ(PreferredPackage({"libbar2-dbg"}), "libbar2-dbg");
  EXPECT_EQ(PreferredPackage({}), "");
}

TEST_F(PackageLookupTest, ErrorsWithMissingFilesGetTheirPackageOthersNothing) {
  ErrorList errors;
  ErrorFacts library;
  library.kind = FactKind::Files;
  library.missing = {"libbaz.so.3", "libfoo.so.1"};
  AddError(errors, 0, ErrVc6Runtime, DescriptionId(ErrVc6Runtime), "", library);
  library.missing = {"/opt/a/libnone.so.9"};
  AddError(errors, 0, ErrWindowsVersion, DescriptionId(ErrWindowsVersion), "", library);
  ErrorFacts memory;
  memory.kind = FactKind::Megabytes;
  AddError(errors, 0, ErrMemory, DescriptionId(ErrMemory), "", memory);
  AddPackages(errors, sources, 5s);
  EXPECT_EQ(errors.records[0].facts.package, "libbaz3");
  EXPECT_EQ(errors.records[1].facts.package, "");
  EXPECT_EQ(errors.records[2].facts.package, "");
}

TEST_F(PackageLookupTest, NoTimeLeftFindsNothingAndMissingSourcesAreNoError) {
  EXPECT_TRUE(PackagesProviding({"libfoo.so.1"}, sources, 0ms).empty());
  PackageSources none;
  none.dpkgInfo = folder.File("absent");
  none.contents = {folder.File("absent.gz"), sources.dpkgInfo};
  EXPECT_TRUE(PackagesProviding({"libfoo.so.1"}, none, 5s).empty());
}

} // namespace
} // namespace maintenance
