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

// A dpkg database with two installed packages and the Contents indexes of a mirror, one plain,
// one compressed.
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
  }
};

TEST_F(PackageLookupTest, InstalledPackagesThenTheIndexesNameTheirFiles) {
  const auto found = PackagesProviding(
      {"libfoo.so.1", "libbar.so.2", "libbaz.so.3", "libqux.so.4", "libnone.so.9"}, sources, 5s);
  EXPECT_EQ(found.at("libfoo.so.1"), std::vector<std::string>{"libfoo1"});
  // Only the file lists count in the database: md5sums name the same files again.
  EXPECT_EQ(found.at("libbar.so.2"), (std::vector<std::string>{"libbar2", "libbar2-dbg"}));
  EXPECT_EQ(found.at("libbaz.so.3"),
            (std::vector<std::string>{"libbaz-dbg", "libbaz-dev", "libbaz3"}));
  EXPECT_EQ(found.at("libqux.so.4"), std::vector<std::string>{"libqux4"});
  EXPECT_EQ(found.count("libnone.so.9"), 0u);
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
