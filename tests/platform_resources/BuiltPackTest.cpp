// The packs the build makes with solvane_resource_pack: embedded in the program and, for language
// files, written out as a file.
#include "platform/resources/Pack.h"
#include "platform/resources/RawImage.h"
#include "resources/ColorohmResources.h"
#include "resources/KavelRepairResources.h"
#include "resources/SampleResources.h"
#include "resources/TallyraResources.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace platform {
namespace {

// Reads the whole file in binary mode; a file that cannot be opened yields an empty string, which
// then fails the comparisons that use it.
std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Checks one item of each resource kind in the sample pack built into the program against its
// sources, and that SampleResources returns one shared set.
TEST(BuiltPack, EmbeddedSampleHoldsEveryBlock) {
  const ResourceSet& set = SampleResources();
  EXPECT_EQ(&set, &SampleResources()) << "read once, then shared";
  EXPECT_EQ(set.String(149), "I (Amp\xE8re)");
  EXPECT_EQ(set.String(40202),
            "L'outil de mise \xE0 jour en ligne KavelUpdate n'a pas \xE9t\xE9 trouv\xE9.\n\tR\xE9"
            "essayez.");
  ASSERT_NE(set.FindMenu(128), nullptr);
  EXPECT_EQ(set.FindMenu(128)->items.at(0).items.at(2).text, "V\xE9rifier les &mises \xE0 jour");
  ASSERT_NE(set.FindAccelerators(128), nullptr);
  EXPECT_EQ(set.FindAccelerators(128)->entries.at(1).key, 0x70);
  ASSERT_NE(set.FindDialog(182), nullptr);
  EXPECT_EQ(set.FindDialog(182)->controls.at(0).className, "msctls_trackbar32");
  ASSERT_NE(set.FindBitmap(310), nullptr);
  // The stored bitmap equals the source file byte for byte.
  EXPECT_EQ(*set.FindBitmap(310), ReadFile(SAMPLE_FOLDER "/dot.png"));
  ASSERT_NE(set.FindIcon(128), nullptr);
  // ReadVersionInfo looks up one named value in the given block and also returns both fixed
  // versions as comma-separated texts.
  const VersionTexts version = ReadVersionInfo(set, "040C04E4", "ProductName");
  EXPECT_EQ(version.value,
            "\xC9"
            "chantillon");
  EXPECT_EQ(version.fileVersion, "2,0,0,39");
  EXPECT_EQ(version.productVersion, "2,0,1,0");
}

// Loading the pack file and writing it out again gives the same bytes as writing the embedded set,
// so the two hold the same resources.
TEST(BuiltPack, PackFileMatchesTheEmbeddedPack) {
  ResourceSet fromFile;
  std::string error;
  ASSERT_TRUE(LoadResourcePack(ReadFile(SAMPLE_PACK_FILE), fromFile, error)) << error;
  EXPECT_EQ(WriteResourcePack(fromFile), WriteResourcePack(SampleResources()));
}

// Each listed string must exist with exactly these bytes, so any change of encoding shows up as a
// mismatch.
TEST(BuiltPack, ColorohmStringsAreWindows1252) {
  const ResourceSet& set = ColorohmResources();
  const std::pair<int, const char*> expected[] = {{137, "Calculs"},
                                                  {138,
                                                   "Valeurs normalis\xE9"
                                                   "es"},
                                                  {147, "R (Ohm)"},
                                                  {148, "U (Volt)"},
                                                  {149, "I (Amp\xE8re)"},
                                                  {150, "P (Watt)"},
                                                  {152, "Impossible"},
                                                  {162, "\xE0"},
                                                  {165, "Noir"},
                                                  {166, "Marron"},
                                                  {167, "Rouge"},
                                                  {168, "Orange"},
                                                  {169, "Jaune"},
                                                  {170, "Vert"},
                                                  {171, "Bleu"},
                                                  {172, "Violet"},
                                                  {173, "Gris"},
                                                  {174, "Blanc"},
                                                  {175, "Argent"},
                                                  {176, "Or"}};
  for (const auto& [id, text] : expected) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(set.HasString(id));
    EXPECT_EQ(set.String(id), text);
  }
}

// A language file carries no version resource: it stays a version 1 pack that every reader takes.
TEST(BuiltPack, ColorohmLanguageFileStillLoads) {
  // Bytes 4 to 7 hold the pack version as a little-endian 32-bit number; here it is 1, since the
  // file has no version resource.
  const std::string bytes = ReadFile(COLOROHM_LANGUAGE_FILE);
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(LoadResourcePack(bytes, set, error)) << error;
  EXPECT_EQ(set.String(2), "English");
  EXPECT_FALSE(set.version);
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\0\0\0", 4));
}

// One program's expected version resource: its resource accessor, both fixed versions as texts,
// and name–text pairs from the block read below.
struct ProgramVersion {
  const char* program;
  const ResourceSet& (*resources)();
  const char* fileVersion;
  const char* productVersion;
  std::vector<std::pair<const char*, const char*>> values;
};

TEST(BuiltPack, ProgramsCarryTheirVersionResources) {
  const ProgramVersion programs[] = {{"Colorohm",
                                      ColorohmResources,
                                      "2,0,0,39",
                                      "2,0,0,39",
                                      {{"ProductName", "Colorohm"},
                                       {"Date", "07/11/2004"},
                                       {"LegalCopyright", "Copyright \xA9 2004 Solvane"}}},
                                     {"Tallyra",
                                      TallyraResources,
                                      "1,4,0,46",
                                      "1,4,0,46",
                                      {{"ProductName", "Mentiva"},
                                       {"Date", "9 mai 2004"},
                                       {"LegalCopyright", "Copyright \xA9 2004 Solvane"}}},
                                     {"KavelRepair",
                                      KavelRepairResources,
                                      "1,0,0,129",
                                      "1,0,0,2",
                                      {{"ProductName", "KavelRepair"},
                                       {"InternalName", "KavelRepair.exe"},
                                       {"OriginalFilename", "KavelRepair.exe"},
                                       {"FileDescription",
                                        "D\xE9tectez et r\xE9parez les erreurs emp\xEA"
                                        "chant le bon fonctionnement des "
                                        "applications Solvane."}}}};
  // The fixed versions are checked with every pair, since each ReadVersionInfo call returns them.
  for (const ProgramVersion& p : programs) {
    for (const auto& [name, text] : p.values) {
      SCOPED_TRACE(std::string(p.program) + " " + name);
      const VersionTexts version = ReadVersionInfo(p.resources(), "040C04E4", name);
      EXPECT_EQ(version.value, text);
      EXPECT_EQ(version.fileVersion, p.fileVersion);
      EXPECT_EQ(version.productVersion, p.productVersion);
    }
  }
}

// The wizards' watermark is kept decoded at its full size; the header picture stays a PNG.
TEST(BuiltPack, KavelRepairKeepsItsWatermarkDecoded) {
  // Bitmap 1008 is stored in the raw image format, decoded ahead of time, while bitmap 138 still
  // begins with the PNG signature.
  const ResourceSet& set = KavelRepairResources();
  ASSERT_NE(set.FindBitmap(1008), nullptr);
  RawImageView watermark;
  // ReadRawImage accepts the bytes only if they are well formed, and takes width and height from
  // them.
  ASSERT_TRUE(ReadRawImage(*set.FindBitmap(1008), watermark));
  EXPECT_EQ(watermark.width, 328u);
  EXPECT_EQ(watermark.height, 628u);
  ASSERT_NE(set.FindBitmap(138), nullptr);
  EXPECT_EQ(set.FindBitmap(138)->substr(0, 4), "\x89PNG");
}

} // namespace
} // namespace platform
