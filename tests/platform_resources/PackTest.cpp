/*
 * Tests the resource pack format byte by byte: WriteResourcePack serialises a ResourceSet and
 * LoadResourcePack parses it back, checking a header of magic, version, body size and CRC-32
 * before it reads the entries. Helpers build bodies by hand with the pack:: writers, and
 * PackOfBody gives any body a valid header and checksum, so malformed entries get past the
 * checksum to the entry parser. The tests cover round trips, the version 1 and 2 split,
 * truncation, bit flips, crafted bad bodies with their error texts, the checksum routine, and the
 * raw image reader and writer.
 */
#include "platform/resources/Pack.h"
#include "platform/resources/PackFormat.h"
#include "platform/resources/RawImage.h"
#include "platform/resources/Script.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Holds at least one resource of each kind, with awkward values: a negative id with empty text, a
// string with an embedded NUL, an empty popup, a negative dialog x, bitmap bytes holding NUL and
// 0xFF, a fixed-version part of 0xFFFF, and an empty version block.
ResourceSet SampleSet() {
  ResourceSet set;
  set.strings = {{149, "I (Amp\xE8re)"}, {-1, ""}, {40202, std::string("a\0b", 3)}};
  MenuItem copy{"&Copier\tCTRL+C", 32771, false, true, true, {}, false};
  MenuItem separator{"", 0, true, false, false, {}, false};
  MenuItem emptyPopup{"Vide", 0, false, false, false, {}, true};
  MenuItem edit{"&Edition", 0, false, false, false, {copy, separator, emptyPopup}, true};
  set.menus[128] = Menu{128, {edit}};
  set.accelerators[128] =
      AcceleratorTable{128, {{'C', true, false, false, 32771}, {0x70, false, true, true, 57670}}};
  DialogTemplate dialog;
  dialog.id = 182;
  dialog.x = -3;
  dialog.cx = 342;
  dialog.cy = 181;
  dialog.caption = "Colorohm";
  dialog.fontSize = 9;
  dialog.fontName = "Tahoma";
  dialog.styles = {"MINIMIZEBOX"};
  dialog.controls.push_back(
      ControlTemplate{1000, "msctls_trackbar32", "", 40, 54, 20, 95, {"VERT", "NOTICKS"}});
  set.dialogs[182] = dialog;
  set.bitmaps[310] = std::string("\x89PNG\r\n\x1a\n\0\xFF", 10);
  set.icons[128] = "BM";
  VersionInfo version;
  // 0xFFFF reads back as 65535 in the version text.
  version.fileVersion = {2, 0, 0xFFFF, 39};
  version.productVersion = {1, 0x100, 0, 2};
  version.blocks = {
      {"040C04E4", {{"ProductName", "Colorohm"}, {"Date", ""}, {"LegalCopyright", "\xA9 2004"}}},
      {"040904B0", {}}};
  set.version = version;
  return set;
}

// A pack around a hand-made body, with a correct header, to reach the entry checks.
std::string PackOfBody(const std::string& body, std::uint32_t version = kPackVersion) {
  // Header in the order the loader reads it: magic, version, body size, then the CRC-32 of the
  // body alone, so any body gets a matching checksum.
  std::string pack(kPackMagic);
  pack::PutU32(pack, version);
  pack::PutU32(pack, static_cast<std::uint32_t>(body.size()));
  pack::PutU32(pack, pack::Crc32(body));
  return pack + body;
}

// One entry: a kind byte, a signed id, then the payload written with PutText.
std::string Entry(pack::Kind kind, int id, const std::string& payload) {
  std::string out;
  pack::PutU8(out, static_cast<std::uint8_t>(kind));
  pack::PutI32(out, id);
  pack::PutText(out, payload);
  return out;
}

// A body is an entry count followed by the entries. The count comes from the vector, so bytes
// appended afterwards make the count and the body disagree.
std::string Body(const std::vector<std::string>& entries) {
  std::string body;
  pack::PutU32(body, static_cast<std::uint32_t>(entries.size()));
  for (const std::string& e : entries) body += e;
  return body;
}

TEST(ResourcePack, RoundTripKeepsEveryField) {
  const ResourceSet original = SampleSet();
  const std::string pack = WriteResourcePack(original);
  ResourceSet loaded;
  std::string error;
  ASSERT_TRUE(LoadResourcePack(pack, loaded, error)) << error;
  // The writer is deterministic, so any field lost or altered on the way back shows here.
  EXPECT_EQ(WriteResourcePack(loaded), pack);
  EXPECT_EQ(loaded.String(149), "I (Amp\xE8re)");
  // A size of 3 shows the embedded NUL survived the round trip.
  EXPECT_EQ(loaded.String(40202).size(), 3u);
  const MenuItem& edit = loaded.FindMenu(128)->items.at(0);
  EXPECT_TRUE(edit.items.at(0).grayed);
  EXPECT_TRUE(edit.items.at(1).separator);
  EXPECT_TRUE(edit.items.at(2).popup) << "an empty popup stays a popup";
  EXPECT_EQ(loaded.FindAccelerators(128)->entries.at(1).key, 0x70);
  EXPECT_TRUE(loaded.FindAccelerators(128)->entries.at(1).alt);
  EXPECT_EQ(loaded.FindDialog(182)->fontName, "Tahoma");
  EXPECT_EQ(loaded.FindDialog(182)->x, -3);
  EXPECT_EQ(loaded.FindDialog(182)->controls.at(0).styles.at(1), "NOTICKS");
  EXPECT_EQ(*loaded.FindBitmap(310), original.bitmaps.at(310));
  EXPECT_EQ(*loaded.FindIcon(128), "BM");
  ASSERT_TRUE(loaded.version);
  EXPECT_EQ(loaded.version->fileVersion, original.version->fileVersion);
  EXPECT_EQ(loaded.version->productVersion, original.version->productVersion);
  EXPECT_EQ(ReadVersionInfo(loaded, "040C04E4", "LegalCopyright").value, "\xA9 2004");
  // The fixed file version is formatted as four decimal numbers joined by commas.
  EXPECT_EQ(ReadVersionInfo(loaded, "040C04E4", "ProductName").fileVersion, "2,0,65535,39");
  EXPECT_EQ(loaded.version->blocks.at(1).name, "040904B0");
}

// The writer picks version 2 only when the set has a version resource. Without one the pack stays
// version 1 and loads back with no version.
TEST(ResourcePack, OnlyASetWithAVersionResourceNeedsVersion2) {
  ResourceSet set = SampleSet();
  EXPECT_EQ(WriteResourcePack(set).substr(4, 4), std::string("\x02\0\0\0", 4));
  set.version.reset();
  const std::string pack = WriteResourcePack(set);
  EXPECT_EQ(pack.substr(4, 4), std::string("\x01\0\0\0", 4))
      << "language files stay readable by older readers";
  ResourceSet loaded;
  std::string error;
  ASSERT_TRUE(LoadResourcePack(pack, loaded, error)) << error;
  EXPECT_FALSE(loaded.version);
  EXPECT_EQ(loaded.String(149), "I (Amp\xE8re)");
}

// A version 2 header does not require a version entry.
TEST(ResourcePack, Version2PackWithoutVersionEntryLoads) {
  ResourceSet loaded;
  std::string error;
  ASSERT_TRUE(
      LoadResourcePack(PackOfBody(Body({Entry(pack::Kind::String, 1, "a")}), 2), loaded, error))
      << error;
  EXPECT_EQ(loaded.String(1), "a");
  EXPECT_FALSE(loaded.version);
}

// An empty set writes a valid pack that loads back with no strings.
TEST(ResourcePack, EmptySetRoundTrips) {
  ResourceSet loaded;
  std::string error;
  ASSERT_TRUE(LoadResourcePack(WriteResourcePack(ResourceSet()), loaded, error)) << error;
  EXPECT_TRUE(loaded.strings.empty());
}

// Every prefix shorter than the full pack, from zero bytes up, must fail with a message.
TEST(ResourcePack, EveryTruncationIsRejected) {
  const std::string pack = WriteResourcePack(SampleSet());
  for (std::size_t size = 0; size < pack.size(); ++size) {
    ResourceSet loaded;
    std::string error;
    EXPECT_FALSE(LoadResourcePack(std::string_view(pack).substr(0, size), loaded, error)) << size;
    EXPECT_FALSE(error.empty()) << size;
  }
}

// Flips each bit of a valid pack in turn. Each copy must fail with a message, and the target set,
// seeded with string 1, must come out untouched, so a failed load writes no partial result into
// it.
TEST(ResourcePack, EveryBitFlipIsRejectedAndLeavesTheSetAlone) {
  const std::string pack = WriteResourcePack(SampleSet());
  for (std::size_t bit = 0; bit < pack.size() * 8; ++bit) {
    std::string corrupt = pack;
    // bit / 8 picks the byte and bit % 8 the bit within it; for bit 13, byte 1 is XORed with 0x20.
    corrupt[bit / 8] = static_cast<char>(corrupt[bit / 8] ^ (1 << (bit % 8)));
    ResourceSet loaded;
    loaded.strings[1] = "kept";
    std::string error;
    EXPECT_FALSE(LoadResourcePack(corrupt, loaded, error)) << bit;
    EXPECT_FALSE(error.empty()) << bit;
    EXPECT_EQ(loaded.String(1), "kept") << bit;
  }
}

// A program's own pack is loaded without comparing its checksum; its layout is still checked.
TEST(ResourcePack, TrustedChecksumIsNotCompared) {
  const std::string pack = WriteResourcePack(SampleSet());
  std::string wrongChecksum = pack;
  // Byte 12 is the first checksum byte, after four bytes each of magic, version and body size.
  wrongChecksum[12] = static_cast<char>(wrongChecksum[12] ^ 1);
  ResourceSet loaded;
  std::string error;
  EXPECT_FALSE(LoadResourcePack(wrongChecksum, loaded, error));
  // PackChecksum::Trust skips the mismatch, and the loaded set writes back to the original bytes.
  ASSERT_TRUE(LoadResourcePack(wrongChecksum, loaded, error, PackChecksum::Trust)) << error;
  EXPECT_EQ(WriteResourcePack(loaded), pack);
  // Trust skips only the checksum: a pack one byte short is still refused.
  EXPECT_FALSE(
      LoadResourcePack(pack.substr(0, pack.size() - 1), loaded, error, PackChecksum::Trust));
}

// Damage behind a recomputed checksum reaches the entry parser: it must answer, never overrun.
TEST(ResourcePack, DamagedBodiesWithValidChecksumNeverCrash) {
  // The header is stripped so that PackOfBody can give each damaged body a fresh, valid checksum.
  const std::string body = WriteResourcePack(SampleSet()).substr(pack::kHeaderSize);
  for (std::size_t i = 0; i < body.size(); ++i) {
    // Five byte values at each position: zero, one, the two edges of a signed byte, and all bits
    // set.
    for (unsigned char value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
      std::string damaged = body;
      damaged[i] = static_cast<char>(value);
      ResourceSet loaded;
      std::string error;
      // A damaged body may still parse; only a failure has to carry a message.
      if (!LoadResourcePack(PackOfBody(damaged), loaded, error)) {
        EXPECT_FALSE(error.empty()) << i;
      }
    }
  }
}

TEST(ResourcePack, HeaderFaultsHaveTheirReasons) {
  const std::string pack = WriteResourcePack(SampleSet());
  ResourceSet loaded;
  std::string error;

  // The literal converts only up to its NUL, so three bytes reach the loader, and they are
  // reported as not a pack, not as truncated.
  EXPECT_FALSE(LoadResourcePack("MZ\x90\0 not a pack at all", loaded, error));
  EXPECT_EQ(error, "not a resource pack");

  std::string newer = pack;
  // Byte 4 is the low byte of the version; 3 lies past the newest version and 0 below the oldest.
  newer[4] = 3;
  EXPECT_FALSE(LoadResourcePack(newer, loaded, error));
  EXPECT_EQ(error, "unsupported pack version 3");

  std::string zero = pack;
  zero[4] = 0;
  EXPECT_FALSE(LoadResourcePack(zero, loaded, error));
  EXPECT_EQ(error, "unsupported pack version 0");

  // The body size in the header must match the bytes that follow it exactly, here one short and
  // below one over.
  EXPECT_FALSE(LoadResourcePack(pack.substr(0, pack.size() - 1), loaded, error));
  EXPECT_EQ(error, "truncated pack");

  EXPECT_FALSE(LoadResourcePack(pack + "x", loaded, error));
  EXPECT_EQ(error, "trailing bytes after pack");

  std::string flipped = pack;
  // Flipping a bit of the last byte leaves every size right, so only the checksum can catch it.
  flipped.back() = static_cast<char>(flipped.back() ^ 0x40);
  EXPECT_FALSE(LoadResourcePack(flipped, loaded, error));
  EXPECT_EQ(error, "corrupt pack (checksum mismatch)");
}

// Builds from the inside out: it starts with an empty item list (count 0), and each pass puts in
// front a list of one popup item with id 0 and text "p". For depth 2 the bytes are count 1, popup,
// count 1, popup, count 0.
std::string MenuNest(int depth) {
  // depth popups, one inside the other.
  std::string inner;
  pack::PutU32(inner, 0);
  for (int i = 0; i < depth; ++i) {
    std::string level;
    pack::PutU32(level, 1);
    pack::PutU8(level, pack::kPopup);
    pack::PutI32(level, 0);
    pack::PutText(level, "p");
    inner = level + inner;
  }
  return inner;
}

// name names the test case, body is the hand-made body, and error is the exact message expected.
struct BadBody {
  const char* name;
  std::string body;
  const char* error;
};

class ResourcePackBodies : public testing::TestWithParam<BadBody> {};

// A version payload: both fixed versions, then blocks of (name, values of (name, text)).
std::string VersionPayload(
    const std::vector<std::pair<std::string, std::vector<std::string>>>& blocks) {
  // Sixteen zero bytes stand for the two fixed versions.
  std::string out(16, '\0');
  pack::PutU32(out, static_cast<std::uint32_t>(blocks.size()));
  for (const auto& [name, texts] : blocks) {
    pack::PutText(out, name);
    // The value count is half the number of texts, since they come as name–text pairs.
    pack::PutU32(out, static_cast<std::uint32_t>(texts.size() / 2));
    for (const std::string& text : texts) pack::PutText(out, text);
  }
  return out;
}

// Each body gets a valid header, so the refusal must come from parsing the entries, with exactly
// the listed message.
TEST_P(ResourcePackBodies, AreRejectedDespiteAValidChecksum) {
  ResourceSet loaded;
  std::string error;
  EXPECT_FALSE(LoadResourcePack(PackOfBody(GetParam().body), loaded, error));
  EXPECT_EQ(error, GetParam().error);
}

// Four bytes of v as PutU32 writes them, used to hand-build counts.
std::string U32(std::uint32_t v) {
  std::string out;
  pack::PutU32(out, v);
  return out;
}

// Counts that disagree with the bytes, an unknown kind, duplicate entries, menu and accelerator
// payloads that are short, long or nested too deep, and version payloads cut short, too long, or
// naming a block or value twice in different case; the lambda names each case after its name
// field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourcePackBodies,
    testing::Values(
        BadBody{"EmptyBody", "", "corrupt pack: entries do not match the body"},
        BadBody{"MoreEntriesThanBytes", U32(0xFFFFFFFFu),
                "corrupt pack: entries do not match the body"},
        BadBody{"BytesAfterTheEntries", Body({Entry(pack::Kind::String, 1, "a")}) + "z",
                "corrupt pack: entries do not match the body"},
        BadBody{"UnknownKind", Body({Entry(static_cast<pack::Kind>(9), 1, "")}),
                "corrupt pack: unknown entry kind 9"},
        BadBody{"DuplicateString",
                Body({Entry(pack::Kind::String, 1, "a"), Entry(pack::Kind::String, 1, "b")}),
                "corrupt pack: duplicate string 1"},
        BadBody{"MenuCountPastItsPayload", Body({Entry(pack::Kind::Menu, 1, U32(1000000))}),
                "corrupt pack: malformed entry 1"},
        BadBody{"MenuWithTrailingBytes", Body({Entry(pack::Kind::Menu, 1, U32(0) + "x")}),
                "corrupt pack: malformed entry 1"},
        BadBody{"MenuNestedTooDeep",
                Body({Entry(pack::Kind::Menu, 1, MenuNest(pack::kMaxMenuDepth + 1))}),
                "corrupt pack: malformed entry 1"},
        BadBody{"DuplicateDialog",
                Body({Entry(pack::Kind::Dialog, 2, std::string(36, '\0')),
                      Entry(pack::Kind::Dialog, 2, std::string(36, '\0'))}),
                "corrupt pack: duplicate entry 2"},
        BadBody{"AcceleratorShort", Body({Entry(pack::Kind::Accelerators, 3, U32(1) + "abc")}),
                "corrupt pack: malformed entry 3"},
        BadBody{"VersionFixedPartShort",
                Body({Entry(pack::Kind::Version, 1, std::string(15, '\0'))}),
                "corrupt pack: malformed entry 1"},
        BadBody{"VersionWithTrailingBytes",
                Body({Entry(pack::Kind::Version, 1, VersionPayload({}) + "x")}),
                "corrupt pack: malformed entry 1"},
        BadBody{"VersionBlockTwiceInAnyCase",
                Body({Entry(pack::Kind::Version, 1,
                            VersionPayload({{"040C04E4", {}}, {"040c04e4", {}}}))}),
                "corrupt pack: malformed entry 1"},
        BadBody{"VersionValueTwiceInAnyCase",
                Body({Entry(pack::Kind::Version, 1,
                            VersionPayload({{"040C04E4", {"Date", "1", "date", "2"}}}))}),
                "corrupt pack: malformed entry 1"},
        BadBody{"VersionEntryTwice",
                Body({Entry(pack::Kind::Version, 1, VersionPayload({})),
                      Entry(pack::Kind::Version, 1, VersionPayload({}))}),
                "corrupt pack: duplicate entry 1"}),
    [](const testing::TestParamInfo<BadBody>& info) { return std::string(info.param.name); });

// Even a well-formed version entry is refused in a version 1 pack, and the error names it by its
// kind number.
TEST(ResourcePack, VersionEntryInAVersion1PackIsRefused) {
  ResourceSet loaded;
  std::string error;
  const std::string body = Body({Entry(pack::Kind::Version, 1, VersionPayload({}))});
  EXPECT_FALSE(LoadResourcePack(PackOfBody(body, 1), loaded, error));
  EXPECT_EQ(error, "corrupt pack: entry kind 7 in a version 1 pack");
}

// Nesting to kMaxMenuDepth loads, while one level more is refused above, so the limit is
// inclusive.
TEST(ResourcePack, MenusNestedToTheLimitLoad) {
  ResourceSet loaded;
  std::string error;
  ASSERT_TRUE(LoadResourcePack(
      PackOfBody(Body({Entry(pack::Kind::Menu, 1, MenuNest(pack::kMaxMenuDepth))})), loaded, error))
      << error;
  EXPECT_TRUE(loaded.FindMenu(1)->items.at(0).popup);
}

// Known CRC-32 values, at lengths that reach the eight-byte steps and the bytes left after them.
TEST(ResourcePack, ChecksumIsTheStandardCrc32) {
  // The empty input's CRC is 0, since CRC-32 inverts its register at the start and at the end.
  const std::pair<std::string_view, std::uint32_t> cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43u},
      {"123456789", 0xCBF43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339u}};
  for (const auto& [bytes, crc] : cases) EXPECT_EQ(pack::Crc32(bytes), crc) << bytes;
}

// WriteRawImage writes a 12-byte header beginning with "SVRI", then each 32-bit pixel low byte
// first. ReadRawImage returns a view whose pixels equal the bytes after the header.
TEST(RawImage, RoundTripsItsPixelsInLittleEndianOrder) {
  const std::uint32_t pixels[] = {0x80402010u, 0xFF000000u, 0x00000000u,
                                  0xFFFFFFFFu, 0x01020304u, 0x7F7F7F7Fu};
  const std::string bytes = WriteRawImage(3, 2, pixels);
  ASSERT_EQ(bytes.size(), 12u + sizeof pixels);
  EXPECT_EQ(bytes.substr(0, 4), "SVRI");
  // The first pixel, 0x80402010, starts with its low byte 0x10.
  EXPECT_EQ(bytes.substr(12, 4), std::string("\x10\x20\x40\x80", 4));
  RawImageView view;
  ASSERT_TRUE(ReadRawImage(bytes, view));
  EXPECT_EQ(view.width, 3u);
  EXPECT_EQ(view.height, 2u);
  EXPECT_EQ(view.pixels, std::string_view(bytes).substr(12));
}

TEST(RawImage, MalformedBytesAreRefused) {
  const std::uint32_t four[] = {1, 2, 3, 4};
  const std::string good = WriteRawImage(2, 2, four);
  std::string wrongMagic = good;
  wrongMagic[0] = 'X';
  std::string zeroWidth = good;
  // Byte 4 is the low byte of the width.
  zeroWidth[4] = 0;
  std::string wide = good; // 2 + 65536: past the largest side
  wide[6] = 1;
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"header cut", good.substr(0, 11)},
      {"wrong magic", wrongMagic},
      {"zero width", zeroWidth},
      {"side too large", wide},
      {"a byte short", good.substr(0, good.size() - 1)},
      {"a byte over", good + "x"},
      {"a PNG", "\x89PNG\r\n\x1a\n"}};
  for (const auto& [name, bytes] : cases) {
    RawImageView view;
    EXPECT_FALSE(ReadRawImage(bytes, view)) << name;
  }
  // A 2 by 3 image needs six pixels but only four are given, so the writer returns an empty
  // string; a zero size does too.
  EXPECT_TRUE(WriteRawImage(2, 3, four).empty()) << "pixels that do not fill the size";
  EXPECT_TRUE(WriteRawImage(0, 0, {}).empty());
}

} // namespace
} // namespace platform
