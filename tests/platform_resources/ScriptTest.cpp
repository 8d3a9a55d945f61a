/*
 * Exercises the resource-script parser in two ways: through ParseResourceScript with an in-memory
 * image reader, and through ParseResourceScriptFile on real files in a temporary folder. Each
 * success test parses one script into a ResourceSet, then queries it by id with String, HasString
 * and the Find lookups, or reads version texts with ReadVersionInfo. The scripts are written in
 * UTF-8, but their text comes back as Windows-1252 bytes. The parameterised suite checks that each
 * malformed script fails with a message of the form name:line: text and leaves the set as it was.
 */
#include "platform/resources/Script.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace platform {
namespace {

// Only the leading bytes matter to the parser's PNG/BMP check. The dots are filler, and the
// explicit lengths make each string hold exactly 12 and 8 bytes, so the tests can compare stored
// image bytes exactly.
const std::string kPng("\x89PNG\r\n\x1a\n....", 12);
const std::string kBmp("BM......", 8);

// Images by name, as if they lay beside the script.
ImageReader FakeImages() {
  // Stands in for file reading: for the three known names it fills bytes and returns true, and for
  // any other path it returns false, which the parser reports as "cannot read image file".
  // notes.txt can be read but is not an image, so it reaches the format check.
  return [](const std::string& path, std::string& bytes) {
    if (path == "art/fond.png")
      bytes = kPng;
    else if (path == "logo.bmp")
      bytes = kBmp;
    else if (path == "notes.txt")
      bytes = "plain text";
    else
      return false;
    return true;
  };
}

// Every script is parsed under the name test.rc, so that name begins each expected error message.
bool Parse(std::string_view source, ResourceSet& out, std::string& error) {
  return ParseResourceScript(source, "test.rc", FakeImages(), out, error);
}

// Strings are stored as Windows-1252, so è becomes the single byte 0xE8 and € becomes 0x80. Ids
// may be hex (0x10 is 16) or negative, several tables add to one set, and // comments run to the
// end of the line.
TEST(ResourceScript, ReadsStringTablesWithEscapesAndAccentsAsWindows1252) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(Parse(R"rc(// comment
STRINGTABLE
{
    149  "I (Ampère)"   // trailing comment
    159  "Ligne 1\n\nLigne 2\t\"cité\" \\ fin\r"
}
STRINGTABLE { 0x10 "hex" -1 "négatif" 2 "€ œ °" 3 "" }
)rc",
                    set, error))
      << error;
  EXPECT_EQ(set.String(149), "I (Amp\xE8re)");
  EXPECT_EQ(set.String(159), "Ligne 1\n\nLigne 2\t\"cit\xE9\" \\ fin\r");
  EXPECT_EQ(set.String(16), "hex");
  EXPECT_EQ(set.String(-1), "n\xE9gatif");
  EXPECT_EQ(set.String(2), "\x80 \x9C \xB0");
  // An empty string still counts as present, and HasString tells it apart from a missing id, while
  // String returns an empty string for both.
  EXPECT_TRUE(set.HasString(3));
  EXPECT_FALSE(set.HasString(4));
  EXPECT_EQ(set.String(4), "");
}

// Commas between a menu item's text, id and flags are optional. Popups nest inside popups, and
// items keep the order of the script.
TEST(ResourceScript, ReadsMenusWithNestedPopupsAndFlags) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(Parse(R"rc(MENU 128 {
  POPUP "&Édition" {
    MENUITEM "&Copier\tCTRL+C", 32771
    MENUITEM SEPARATOR
    POPUP "Style" { MENUITEM "XP" 32801 CHECKED }
    MENUITEM "Coller" 32772 GRAYED, CHECKED
  }
  MENUITEM "&Quitter" 57665
})rc",
                    set, error))
      << error;
  const Menu* menu = set.FindMenu(128);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 2u);
  const MenuItem& edit = menu->items[0];
  EXPECT_TRUE(edit.popup);
  // É arrives as the byte 0xC9. The literal is split because a hex escape would otherwise also
  // consume the following d, which is a hex digit.
  EXPECT_EQ(edit.text,
            "&\xC9"
            "dition");
  ASSERT_EQ(edit.items.size(), 4u);
  EXPECT_EQ(edit.items[0].text, "&Copier\tCTRL+C");
  EXPECT_EQ(edit.items[0].id, 32771);
  EXPECT_TRUE(edit.items[1].separator);
  EXPECT_TRUE(edit.items[2].popup);
  ASSERT_EQ(edit.items[2].items.size(), 1u);
  EXPECT_TRUE(edit.items[2].items[0].checked);
  EXPECT_FALSE(edit.items[2].items[0].grayed);
  // Several flags may follow one id, with or without commas, and a flag that is left out stays
  // false.
  EXPECT_TRUE(edit.items[3].grayed);
  EXPECT_TRUE(edit.items[3].checked);
  EXPECT_FALSE(menu->items[1].popup);
  EXPECT_EQ(menu->items[1].id, 57665);
  // Looking up an id that no MENU declared returns nullptr rather than failing.
  EXPECT_EQ(set.FindMenu(129), nullptr);
}

// A quoted key is stored as its uppercase character code, so "c" becomes 'C', and a VK_ name
// becomes its Windows virtual-key code. The same command may be bound to two keys, as 32771 is
// here.
TEST(ResourceScript, ReadsAcceleratorsAsVirtualKeys) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(Parse(R"rc(ACCELERATORS 128 {
  "c"        32771 CONTROL
  "5", 32780, CONTROL, SHIFT, ALT
  VK_F1      57670
  VK_DELETE  32773 SHIFT
  VK_RETURN  1
  VK_INSERT  32771 CONTROL
  VK_F12     2
  VK_NUMPAD7 3
})rc",
                    set, error))
      << error;
  const AcceleratorTable* table = set.FindAccelerators(128);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->entries.size(), 8u);
  struct Expected {
    int key;
    int command;
    bool control, shift, alt;
  };
  // Entries keep script order. These pairs show VK_F1 as 0x70, VK_DELETE as 0x2E, VK_RETURN as
  // 0x0D, VK_INSERT as 0x2D, VK_F12 as 0x7B and VK_NUMPAD7 as 0x67.
  const Expected expected[] = {
      {'C', 32771, true, false, false},   {'5', 32780, true, true, true},
      {0x70, 57670, false, false, false}, {0x2E, 32773, false, true, false},
      {0x0D, 1, false, false, false},     {0x2D, 32771, true, false, false},
      {0x7B, 2, false, false, false},     {0x67, 3, false, false, false}};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Accelerator& a = table->entries[i];
    EXPECT_EQ(a.key, expected[i].key);
    EXPECT_EQ(a.command, expected[i].command);
    EXPECT_EQ(a.control, expected[i].control);
    EXPECT_EQ(a.shift, expected[i].shift);
    EXPECT_EQ(a.alt, expected[i].alt);
  }
}

// Dialog and control rectangles take four numbers, with or without commas. FONT and STYLE follow
// the caption, and both the STYLE words and a control's trailing words are kept as strings in
// script order.
TEST(ResourceScript, ReadsDialogTemplates) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(Parse(
      R"rc(DIALOG 182  0, 0, 342, 181  "Colorohm"  FONT 8 "MS Shell Dlg"  STYLE MINIMIZEBOX SYSMENU
{
    CONTROL 1000 "msctls_trackbar32" ""  40, 54, 20, 95   VERT NOTICKS
    CONTROL 1012 "Edit"              ""  33, 154, 34, 13  BORDER AUTOHSCROLL
    CONTROL -1   "Static"  "Unité :"     5 6 7 8
}
DIALOG 200 1 2 3 4 "Sans police" {})rc",
      set, error))
      << error;
  const DialogTemplate* d = set.FindDialog(182);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->caption, "Colorohm");
  EXPECT_EQ(d->cx, 342);
  EXPECT_EQ(d->cy, 181);
  EXPECT_EQ(d->fontName, "MS Shell Dlg");
  EXPECT_EQ(d->styles, (std::vector<std::string>{"MINIMIZEBOX", "SYSMENU"}));
  ASSERT_EQ(d->controls.size(), 3u);
  const ControlTemplate& slider = d->controls[0];
  EXPECT_EQ(slider.id, 1000);
  EXPECT_EQ(slider.className, "msctls_trackbar32");
  EXPECT_EQ(slider.x, 40);
  EXPECT_EQ(slider.y, 54);
  EXPECT_EQ(slider.cx, 20);
  EXPECT_EQ(slider.cy, 95);
  EXPECT_EQ(slider.styles, (std::vector<std::string>{"VERT", "NOTICKS"}));
  EXPECT_EQ(d->controls[1].styles, (std::vector<std::string>{"BORDER", "AUTOHSCROLL"}));
  // Id -1 is kept as written, and a control with no trailing words gets an empty style list.
  EXPECT_EQ(d->controls[2].id, -1);
  EXPECT_EQ(d->controls[2].text, "Unit\xE9 :");
  EXPECT_TRUE(d->controls[2].styles.empty());

  // Dialog 200 has no FONT clause, yet it reports size 8 and MS Shell Dlg, so the parser fills
  // these values in by default.
  const DialogTemplate* plain = set.FindDialog(200);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->fontSize, 8);
  EXPECT_EQ(plain->fontName, "MS Shell Dlg");
  EXPECT_TRUE(plain->controls.empty());
}

// BITMAP and ICON store the bytes the image reader returns, unchanged. Bitmaps and icons are kept
// in separate tables, so icon 128 is not bitmap 128, and one file may back both kinds.
TEST(ResourceScript, ReadsBitmapsAndIconsAsFileBytes) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(Parse("BITMAP 310 \"art/fond.png\"\nBITMAP 311 \"logo.bmp\"\nICON 128 \"logo.bmp\"",
                    set, error))
      << error;
  ASSERT_NE(set.FindBitmap(310), nullptr);
  EXPECT_EQ(*set.FindBitmap(310), kPng);
  EXPECT_EQ(*set.FindBitmap(311), kBmp);
  ASSERT_NE(set.FindIcon(128), nullptr);
  EXPECT_EQ(*set.FindIcon(128), kBmp);
  EXPECT_EQ(set.FindBitmap(128), nullptr);
}

// The fixed version numbers accept spaces or commas as separators and hex numbers, so 0x10 is
// stored as 16. ReadVersionInfo gives them back as decimal text joined by commas, and looks up a
// string value by its language block and name.
TEST(ResourceScript, ReadsTheVersionResource) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(Parse(R"rc(VERSIONINFO
    PRODUCTVERSION 1 0 0 2
    FILEVERSION    65535, 0, 0x10, 129
{
    BLOCK "StringFileInfo"
    {
        BLOCK "040C04E4"
        {
            VALUE "ProductName", "Réparation"
            VALUE "Date"         "07/11/2004"
            VALUE "Comments"     ""
        }
        BLOCK "040904b0" { VALUE "ProductName" "Repair" }
    }
})rc",
                    set, error))
      << error;
  ASSERT_TRUE(set.version);
  EXPECT_EQ(set.version->fileVersion, (VersionInfo::Numbers{65535, 0, 16, 129}));
  EXPECT_EQ(set.version->productVersion, (VersionInfo::Numbers{1, 0, 0, 2}));

  struct Lookup {
    const char* block;
    const char* name;
    const char* value;
  };
  // Block and value names match without regard to case. A missing value, an unknown block, or a
  // block name one digit short all yield an empty value, and the version texts are still returned
  // for every lookup.
  const Lookup lookups[] = {{"040C04E4", "ProductName", "R\xE9paration"},
                            {"040c04e4", "productname", "R\xE9paration"},
                            {"040C04E4", "Date", "07/11/2004"},
                            {"040C04E4", "Comments", ""},
                            {"040C04E4", "LegalCopyright", ""},
                            {"040904B0", "ProductName", "Repair"},
                            {"040904B0", "Date", ""},
                            {"04070000", "ProductName", ""},
                            {"040C04E", "ProductName", ""}};
  for (const Lookup& l : lookups) {
    SCOPED_TRACE(std::string(l.block) + " " + l.name);
    const VersionTexts texts = ReadVersionInfo(set, l.block, l.name);
    EXPECT_EQ(texts.value, l.value);
    EXPECT_EQ(texts.fileVersion, "65535,0,16,129");
    EXPECT_EQ(texts.productVersion, "1,0,0,2");
  }
}

// A VERSIONINFO with an empty body still sets version, so its numbers can be read. Without any
// VERSIONINFO, version stays empty and all three texts are empty strings.
TEST(ResourceScript, WithoutVersionResourceEveryVersionTextIsEmpty) {
  ResourceSet set;
  std::string error;
  ASSERT_TRUE(
      Parse("STRINGTABLE { 1 \"a\" }\nVERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {}",
            set, error))
      << error;
  ASSERT_TRUE(set.version);
  EXPECT_TRUE(set.version->blocks.empty());
  EXPECT_EQ(ReadVersionInfo(set, "040C04E4", "ProductName").fileVersion, "1,0,0,0");

  ResourceSet plain;
  ASSERT_TRUE(Parse("STRINGTABLE { 1 \"a\" }", plain, error)) << error;
  EXPECT_FALSE(plain.version);
  const VersionTexts texts = ReadVersionInfo(plain, "040C04E4", "ProductName");
  EXPECT_EQ(texts.value, "");
  EXPECT_EQ(texts.fileVersion, "");
  EXPECT_EQ(texts.productVersion, "");
}

// One malformed script: name labels the generated test, source is what gets parsed, and error is
// the exact message expected.
struct BadScript {
  const char* name;
  const char* source;
  const char* error;
};

class ResourceScriptErrors : public testing::TestWithParam<BadScript> {};

// The set is seeded before parsing so the test can check that a failure commits nothing, not even
// entries parsed before the faulty line.
TEST_P(ResourceScriptErrors, NameFileAndLine) {
  ResourceSet set;
  set.strings[7] = "before";
  std::string error;
  EXPECT_FALSE(Parse(GetParam().source, set, error));
  EXPECT_EQ(error, GetParam().error);
  EXPECT_EQ(set.String(7), "before") << "a failed parse must leave the set as it was";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceScriptErrors,
    testing::Values(
        BadScript{"UnterminatedString", "STRINGTABLE\n{\n  1 \"abc\n}",
                  "test.rc:3: unterminated string"},
        BadScript{"UnterminatedAtEnd", "STRINGTABLE { 1 \"abc\\", "test.rc:1: unterminated string"},
        BadScript{"UnknownEscape", "STRINGTABLE {\n 1 \"a\\qb\" }",
                  "test.rc:2: unknown escape '\\q'"},
        BadScript{"UnknownKeyword", "STRINGTABLE { }\n\nSTRINGTABEL { }",
                  "test.rc:3: unknown keyword 'STRINGTABEL'"},
        BadScript{"NotAKeyword", "\"texte\"", "test.rc:1: expected a block keyword"},
        BadScript{"MissingOpenBrace", "STRINGTABLE\n  1 \"a\"",
                  "test.rc:2: expected '{' after STRINGTABLE"},
        BadScript{"MissingCloseBrace", "STRINGTABLE\n{\n  1 \"a\"\n",
                  "test.rc:4: missing '}' for the block opened at line 2"},
        BadScript{"MissingPopupBrace", "MENU 1 {\n POPUP \"a\" {\n MENUITEM \"b\" 2\n}",
                  "test.rc:4: missing '}' for the block opened at line 1"},
        BadScript{"DuplicateStringAcrossTables",
                  "STRINGTABLE { 5 \"a\" }\nSTRINGTABLE {\n 5 \"b\" }",
                  "test.rc:3: duplicate string id 5"},
        BadScript{"DuplicateDialog", "DIALOG 1 0 0 1 1 \"a\" {}\nDIALOG 1 0 0 1 1 \"b\" {}",
                  "test.rc:2: duplicate dialog id 1"},
        BadScript{"MissingImage", "\n\nBITMAP 310 \"absent.png\"",
                  "test.rc:3: cannot read image file \"absent.png\""},
        BadScript{"AbsoluteImagePath", "ICON 1 \"/etc/passwd\"",
                  "test.rc:1: cannot read image file \"/etc/passwd\""},
        BadScript{"NotAnImage", "BITMAP 1 \"notes.txt\"",
                  "test.rc:1: \"notes.txt\" is neither a PNG nor a BMP image"},
        BadScript{"DuplicateBitmap", "BITMAP 1 \"logo.bmp\"\nBITMAP 1 \"logo.bmp\"",
                  "test.rc:2: duplicate bitmap id 1"},
        BadScript{"StringIdMissing", "STRINGTABLE { \"a\" }", "test.rc:1: expected a string id"},
        BadScript{"TextMissing", "STRINGTABLE { 1 2 }",
                  "test.rc:1: expected the string in double quotes"},
        BadScript{"OutsideWindows1252", "STRINGTABLE { 1 \"10 Ω\" }",
                  "test.rc:1: text is not UTF-8 that Windows-1252 can hold"},
        BadScript{"MalformedUtf8", "STRINGTABLE { 1 \"caf\xE9\" }",
                  "test.rc:1: text is not UTF-8 that Windows-1252 can hold"},
        BadScript{"NumberOutOfRange", "STRINGTABLE { 2147483648 \"a\" }",
                  "test.rc:1: number out of range"},
        BadScript{"MalformedNumber", "STRINGTABLE { 12ab \"a\" }", "test.rc:1: malformed number"},
        BadScript{"StrayCharacter", "STRINGTABLE { 1 \"a\" ; }",
                  "test.rc:1: unexpected character ';'"},
        BadScript{"UnknownVirtualKey", "ACCELERATORS 1 {\n VK_F25 2 }",
                  "test.rc:2: unknown key 'VK_F25'"},
        BadScript{"LongQuotedKey", "ACCELERATORS 1 { \"CC\" 2 }",
                  "test.rc:1: an accelerator key in quotes is one letter or digit"},
        BadScript{"AcceleratorFlagUnknown", "ACCELERATORS 1 { \"C\" 2 CTRL }",
                  "test.rc:1: unknown key 'CTRL'"},
        BadScript{"MenuItemWithoutId", "MENU 1 { MENUITEM \"a\" }",
                  "test.rc:1: expected a command id"},
        BadScript{"MenuStrayWord", "MENU 1 { ITEM \"a\" 2 }",
                  "test.rc:1: expected MENUITEM, POPUP or '}'"},
        BadScript{"DialogWithoutCaption", "DIALOG 1 0, 0, 10, 10 {}",
                  "test.rc:1: expected the dialog caption in double quotes"},
        BadScript{"DialogShortRect", "DIALOG 1 0, 0, 10 \"a\" {}", "test.rc:1: expected height"},
        BadScript{"DialogUnknownOption", "DIALOG 1 0 0 1 1 \"a\" CAPTION {}",
                  "test.rc:1: expected FONT, STYLE or '{'"},
        BadScript{"DialogStrayLine",
                  "DIALOG 1 0 0 1 1 \"a\" {\n CONTROL 1 \"Edit\" \"\" 0 0 1 1\n \"x\" }",
                  "test.rc:3: expected CONTROL or '}'"},
        BadScript{"VersionTwice",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {}\n\n"
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {}",
                  "test.rc:3: duplicate VERSIONINFO"},
        BadScript{"VersionWithId", "VERSIONINFO 1\nFILEVERSION 1,0,0,0 {}",
                  "test.rc:1: expected FILEVERSION, PRODUCTVERSION or '{'"},
        BadScript{"VersionFixedPartTwice",
                  "VERSIONINFO\n FILEVERSION 1,0,0,0\n FILEVERSION 2,0,0,0 {}",
                  "test.rc:3: duplicate FILEVERSION"},
        BadScript{"VersionWithoutProductVersion", "VERSIONINFO\n FILEVERSION 1,0,0,0\n{\n}",
                  "test.rc:3: VERSIONINFO without PRODUCTVERSION"},
        BadScript{"VersionWithoutFileVersion", "VERSIONINFO PRODUCTVERSION 1,0,0,0 {}",
                  "test.rc:1: VERSIONINFO without FILEVERSION"},
        BadScript{"VersionThreeNumbers",
                  "VERSIONINFO\n FILEVERSION 2,0,39\n PRODUCTVERSION 1,0,0,0 {}",
                  "test.rc:3: expected four version numbers"},
        BadScript{"VersionNumberTooLarge",
                  "VERSIONINFO\n FILEVERSION 2,0,0,65536 PRODUCTVERSION 1,0,0,0 {}",
                  "test.rc:2: version number out of range (0 to 65535)"},
        BadScript{"VersionNumberNegative",
                  "VERSIONINFO FILEVERSION 2,0,0,0 PRODUCTVERSION 1,-1,0,0 {}",
                  "test.rc:1: version number out of range (0 to 65535)"},
        BadScript{"VersionUnknownBlock",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"VarFileInfo\" { VALUE \"Translation\", 0x40C, 1252 }\n}",
                  "test.rc:2: unknown block \"VarFileInfo\" (StringFileInfo expected)"},
        BadScript{"VersionStringFileInfoTwice",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {}\n BLOCK \"StringFileInfo\" {}\n}",
                  "test.rc:3: duplicate block \"StringFileInfo\""},
        BadScript{"VersionValueOutsideABlock",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " VALUE \"ProductName\" \"a\"\n}",
                  "test.rc:2: expected BLOCK or '}'"},
        BadScript{
            "VersionBlockNotALanguage",
            "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
            " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C\" {}\n }\n}",
            "test.rc:3: block \"040C\" is not a language and code page in 8 hexadecimal digits"},
        BadScript{"VersionLanguageBlockTwice",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C04E4\" {}\n"
                  "  BLOCK \"040c04e4\" {}\n }\n}",
                  "test.rc:4: duplicate block \"040c04e4\""},
        BadScript{"VersionValueTwiceInAnyCase",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C04E4\" {\n"
                  "   VALUE \"Date\" \"1\"\n   VALUE \"DATE\" \"2\"\n  }\n }\n}",
                  "test.rc:5: duplicate value \"DATE\""},
        BadScript{"VersionValueWithoutText",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C04E4\" {\n"
                  "   VALUE \"Date\"\n  }\n }\n}",
                  "test.rc:5: expected the value text in double quotes"},
        BadScript{"VersionValueEmptyName",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C04E4\" {\n"
                  "   VALUE \"\" \"x\"\n  }\n }\n}",
                  "test.rc:4: empty value name"},
        BadScript{"VersionValueOutsideWindows1252",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C04E4\" {\n"
                  "   VALUE \"Date\" \"10 Ω\"\n  }\n }\n}",
                  "test.rc:4: text is not UTF-8 that Windows-1252 can hold"},
        BadScript{"VersionBlockUnclosed",
                  "VERSIONINFO FILEVERSION 1,0,0,0 PRODUCTVERSION 1,0,0,0 {\n"
                  " BLOCK \"StringFileInfo\" {\n  BLOCK \"040C04E4\" {\n"
                  "   VALUE \"Date\" \"1\"\n }\n}",
                  "test.rc:6: missing '}' for the block opened at line 1"}),
    [](const testing::TestParamInfo<BadScript>& info) { return std::string(info.param.name); });

// A temporary folder of its own, removed at the end.
class ScriptFolder : public testing::Test {
 protected:
  // Write puts a file at a relative path inside the folder, and File turns that relative path into
  // the full path that the parser sees and reports.
  test_support::TempFolder folder_;
};

// Image paths are resolved against the folder that holds the script. The optional list receives
// the files read: the script first, then the image it names.
TEST_F(ScriptFolder, ReadsImagesBesideTheScriptAndListsTheFilesRead) {
  folder_.Write("app.rc", "BITMAP 310 \"img/fond.png\"\nSTRINGTABLE { 1 \"é\" }");
  folder_.Write("img/fond.png", kPng);
  ResourceSet set;
  std::string error;
  std::vector<std::string> files;
  std::string script = folder_.File("app.rc");
  ASSERT_TRUE(ParseResourceScriptFile(script, set, error, &files)) << error;
  EXPECT_EQ(*set.FindBitmap(310), kPng);
  EXPECT_EQ(set.String(1), "\xE9");
  EXPECT_EQ(files, (std::vector<std::string>{script, folder_.File("img/fond.png")}));
}

// Errors in a file name the full script path passed in. A script that cannot be opened fails with
// no line number at all.
TEST_F(ScriptFolder, ErrorsNameTheScriptPath) {
  folder_.Write("app.rc", "STRINGTABLE { }\nBITMAP 310 \"absent.png\"");
  ResourceSet set;
  std::string error;
  std::string script = folder_.File("app.rc");
  EXPECT_FALSE(ParseResourceScriptFile(script, set, error));
  EXPECT_EQ(error, script + ":2: cannot read image file \"absent.png\"");
  EXPECT_FALSE(ParseResourceScriptFile(folder_.File("none.rc"), set, error));
  EXPECT_EQ(error, folder_.File("none.rc") + ": cannot read the file");
}

} // namespace
} // namespace platform
