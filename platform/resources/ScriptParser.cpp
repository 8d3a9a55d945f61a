/*
 * Turns a resource script into a ResourceSet. The text is tokenized first, then a
 * recursive-descent Parser walks the tokens block by block and fills string tables, menus,
 * accelerator tables, dialogs, bitmaps, icons and one version record. Each numbered block reads
 * its id and checks that the id is not already in the set. It then reads its body between braces
 * and is stored only after that. The first error stops everything: a "file:line: reason" message
 * goes into Parser::error and false travels straight up to ParseResourceScript. Image files come
 * through the caller's ImageReader as raw bytes, and quoted texts are converted to Windows-1252.
 */
#include "platform/resources/Script.h"
#include "platform/resources/ScriptLexer.h"
#include "platform/resources/VirtualKeys.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cctype>

namespace platform {
namespace {

using script::Token;
using script::TokenKind;

// Checks only the leading bytes, either the eight-byte PNG signature or the two-byte "BM" of a
// BMP. On a shorter input, substr just yields a shorter view, so an empty or one-byte file fails
// both tests.
bool IsImage(std::string_view bytes) {
  return bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8) ||
         bytes.substr(0, 2) == "BM";
}

class Parser {
 public:
  Parser(std::vector<Token> tokens, std::string_view fileName, const ImageReader& readImage,
         ResourceSet& out)
      : tokens_(std::move(tokens)), fileName_(fileName), readImage_(readImage), out_(out) {}

  // Set by Fail and meaningful only after Run has returned false.
  std::string error;

  // Reads top-level blocks until the End token. The first failing block stops the run, so at most
  // one error is reported.
  bool Run() {
    while (Peek().kind != TokenKind::End) {
      const Token& keyword = Take();
      if (keyword.kind != TokenKind::Word) return Fail(keyword, "expected a block keyword");
      const std::string& k = keyword.text;
      // Every branch returns false on error. Version gets the keyword token so that a second
      // VERSIONINFO is reported at its own line.
      bool ok = k == "STRINGTABLE"    ? StringTable()
                : k == "MENU"         ? MenuBlock()
                : k == "ACCELERATORS" ? Accelerators()
                : k == "DIALOG"       ? Dialog()
                : k == "BITMAP"       ? Image(out_.bitmaps, "bitmap")
                : k == "ICON"         ? Image(out_.icons, "icon")
                : k == "VERSIONINFO"  ? Version(keyword)
                                      : Fail(keyword, "unknown keyword '" + k + "'");
      if (!ok) return false;
    }
    return true;
  }

 private:
  const Token& Peek() const { return tokens_[pos_]; }
  // Stops at the last token, which Tokenize makes the End token, so reading past the end keeps
  // returning End. Readers then meet End as an unexpected token instead of running off the vector.
  // Tokens are never added or removed, so returned references stay valid for the parser's life.
  const Token& Take() { return tokens_[pos_ < tokens_.size() - 1 ? pos_++ : pos_]; }
  bool PeekWord(std::string_view word) const {
    return Peek().kind == TokenKind::Word && Peek().text == word;
  }
  // Commas between arguments are optional: every argument reader calls this first, so "1, 2" and
  // "1 2" read alike.
  void SkipComma() {
    if (Peek().kind == TokenKind::Comma) Take();
  }

  // Always returns false, so it can end an || chain or a ternary branch and be returned directly.
  bool Fail(const Token& at, const std::string& message) {
    error = std::string(fileName_) + ":" + std::to_string(at.line) + ": " + message;
    return false;
  }

  bool Number(int& value, const char* what) {
    SkipComma();
    const Token& t = Take();
    if (t.kind != TokenKind::Number) return Fail(t, std::string("expected ") + what);
    value = t.number;
    return true;
  }

  // A quoted text as the program holds it: Windows-1252.
  bool Text(std::string& value, const char* what) {
    SkipComma();
    const Token& t = Take();
    if (t.kind != TokenKind::String)
      return Fail(t, std::string("expected ") + what + " in double quotes");
    // The round trip rejects any character Windows-1252 cannot hold. The conversion loses such a
    // character, so converting back no longer matches the token's UTF-8.
    value = Cp1252FromUtf8(t.text);
    if (Utf8FromCp1252(value) != t.text)
      return Fail(t, "text is not UTF-8 that Windows-1252 can hold");
    return true;
  }

  bool Rect(int& x, int& y, int& cx, int& cy) {
    return Number(x, "x") && Number(y, "y") && Number(cx, "width") && Number(cy, "height");
  }

  // Records the brace's line so that AtClose can name it if the file ends before the block is
  // closed.
  bool Open(const char* block, int& line) {
    const Token& t = Take();
    line = t.line;
    return t.kind == TokenKind::OpenBrace || Fail(t, std::string("expected '{' after ") + block);
  }

  // True at the block's closing brace (consumed); an error at the end of the file.
  bool AtClose(int openLine, bool& closed) {
    closed = Peek().kind == TokenKind::CloseBrace;
    if (closed) Take();
    // Returns false only when the file ends inside the block. Any other token leaves closed false,
    // and the caller's loop reads it as an entry.
    if (!closed && Peek().kind == TokenKind::End)
      return Fail(Peek(), "missing '}' for the block opened at line " + std::to_string(openLine));
    return true;
  }

  // Called before the entry's body is read. Callers peek `at` before Number consumes the id, so
  // the duplicate error names the id's line.
  template <typename Map>
  bool Unique(const Map& map, int id, const Token& at, const char* what) {
    return map.count(id) == 0 ||
           Fail(at, std::string("duplicate ") + what + " id " + std::to_string(id));
  }

  // STRINGTABLE { id "text" ... }. Ids must be unique across every string table in the script,
  // because all of them feed the one out_.strings map.
  bool StringTable() {
    int open = 0;
    if (!Open("STRINGTABLE", open)) return false;
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) return true;
      const Token& at = Peek();
      int id = 0;
      std::string text;
      if (!Number(id, "a string id") || !Unique(out_.strings, id, at, "string") ||
          !Text(text, "the string"))
        return false;
      out_.strings[id] = std::move(text);
    }
  }

  // The id comes before the item list, and the menu is stored only after its whole nested item
  // tree has parsed.
  bool MenuBlock() {
    const Token& at = Peek();
    Menu menu;
    if (!Number(menu.id, "a menu id") || !Unique(out_.menus, menu.id, at, "menu")) return false;
    if (!MenuItems("MENU", menu.items)) return false;
    out_.menus[menu.id] = std::move(menu);
    return true;
  }

  // Reads one brace-delimited list and calls itself for each POPUP, so popups nest to any depth.
  // The block argument names the list in the missing-'{' error.
  bool MenuItems(const char* block, std::vector<MenuItem>& items) {
    int open = 0;
    if (!Open(block, open)) return false;
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) return true;
      const Token& t = Take();
      MenuItem item;
      if (t.kind == TokenKind::Word && t.text == "POPUP") {
        item.popup = true;
        if (!Text(item.text, "the popup text") || !MenuItems("POPUP", item.items)) return false;
      } else if (t.kind == TokenKind::Word && t.text == "MENUITEM") {
        // A separator has neither text nor command id, but it may still carry the flags below.
        if (PeekWord("SEPARATOR")) {
          Take();
          item.separator = true;
        } else if (!Text(item.text, "the item text") || !Number(item.id, "a command id")) {
          return false;
        }
        // GRAYED and CHECKED may follow in any order and any number of times, with optional
        // commas. The first other token ends the item.
        while (true) {
          SkipComma();
          if (PeekWord("GRAYED"))
            item.grayed = true;
          else if (PeekWord("CHECKED"))
            item.checked = true;
          else
            break;
          Take();
        }
      } else {
        return Fail(t, "expected MENUITEM, POPUP or '}'");
      }
      items.push_back(std::move(item));
    }
  }

  // A quoted key must be one letter or digit and is stored upper-cased, so "a" and "A" both give
  // 65. A bare word must be a name VirtualKeyCode knows, and 0 from it means unknown.
  bool Key(int& key) {
    const Token& t = Take();
    if (t.kind == TokenKind::String) {
      if (t.text.size() != 1 || !std::isalnum(static_cast<unsigned char>(t.text[0])))
        return Fail(t, "an accelerator key in quotes is one letter or digit");
      key = std::toupper(static_cast<unsigned char>(t.text[0]));
      return true;
    }
    if (t.kind == TokenKind::Word && (key = VirtualKeyCode(t.text)) != 0) return true;
    if (t.kind == TokenKind::Word) return Fail(t, "unknown key '" + t.text + "'");
    return Fail(t, "expected an accelerator key");
  }

  // ACCELERATORS id { key, command [CONTROL] [SHIFT] [ALT] ... }. The modifiers may appear in any
  // order and may repeat.
  bool Accelerators() {
    const Token& at = Peek();
    AcceleratorTable table;
    int open = 0;
    if (!Number(table.id, "an accelerator table id") ||
        !Unique(out_.accelerators, table.id, at, "accelerator table") ||
        !Open("ACCELERATORS", open))
      return false;
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) break;
      Accelerator a;
      if (!Key(a.key) || !Number(a.command, "a command id")) return false;
      while (true) {
        SkipComma();
        if (PeekWord("CONTROL"))
          a.control = true;
        else if (PeekWord("SHIFT"))
          a.shift = true;
        else if (PeekWord("ALT"))
          a.alt = true;
        else
          break;
        Take();
      }
      table.entries.push_back(a);
    }
    out_.accelerators[table.id] = std::move(table);
    return true;
  }

  // Style words up to the next keyword or brace.
  void Styles(std::vector<std::string>& styles, std::string_view stop) {
    // Also stops at any non-word token, such as '{' or a number. Here stop is the word that begins
    // the next header clause or the next control.
    while (Peek().kind == TokenKind::Word && Peek().text != stop && Peek().text != "FONT") {
      styles.push_back(Take().text);
      SkipComma();
    }
  }

  bool Dialog() {
    const Token& at = Peek();
    DialogTemplate d;
    if (!Number(d.id, "a dialog id") || !Unique(out_.dialogs, d.id, at, "dialog") ||
        !Rect(d.x, d.y, d.cx, d.cy) || !Text(d.caption, "the dialog caption"))
      return false;
    // Header clauses repeat in any order: a later FONT replaces an earlier one, and STYLE words
    // accumulate. Styles absorbs every word up to FONT or STYLE, so only a word directly after the
    // caption or a FONT clause can reach the error below.
    while (Peek().kind == TokenKind::Word) {
      const Token& t = Take();
      if (t.text == "FONT") {
        if (!Number(d.fontSize, "the font size") || !Text(d.fontName, "the font name"))
          return false;
      } else if (t.text == "STYLE") {
        Styles(d.styles, "STYLE");
      } else {
        return Fail(t, "expected FONT, STYLE or '{'");
      }
    }
    int open = 0;
    if (!Open("DIALOG", open)) return false;
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) break;
      const Token& t = Take();
      if (t.kind != TokenKind::Word || t.text != "CONTROL")
        return Fail(t, "expected CONTROL or '}'");
      // CONTROL id, "class", "text", x, y, width, height, followed by style words that run until
      // the next CONTROL or the closing brace.
      ControlTemplate c;
      if (!Number(c.id, "a control id") || !Text(c.className, "the control class") ||
          !Text(c.text, "the control text") || !Rect(c.x, c.y, c.cx, c.cy))
        return false;
      Styles(c.styles, "CONTROL");
      d.controls.push_back(std::move(c));
    }
    out_.dialogs[d.id] = std::move(d);
    return true;
  }

  // The file name must be a non-empty relative path; one starting with '/' is rejected before
  // readImage_ is called. The bytes read must have a PNG or BMP header and are stored whole under
  // the id.
  bool Image(std::map<int, std::string>& images, const char* what) {
    const Token& at = Peek();
    int id = 0;
    if (!Number(id, "an image id") || !Unique(images, id, at, what)) return false;
    SkipComma();
    const Token& path = Take();
    if (path.kind != TokenKind::String)
      return Fail(path, "expected the image file name in double quotes");
    std::string bytes;
    if (path.text.empty() || path.text[0] == '/' || !readImage_(path.text, bytes))
      return Fail(path, "cannot read image file \"" + path.text + "\"");
    if (!IsImage(bytes))
      return Fail(path, "\"" + path.text + "\" is neither a PNG nor a BMP image");
    images[id] = std::move(bytes);
    return true;
  }

  // Fills every slot of Numbers in order. Each value must lie in 0 to 65535, so 70000 fails while
  // 65535 is kept.
  bool VersionNumbers(VersionInfo::Numbers& numbers) {
    for (std::uint16_t& n : numbers) {
      int value = 0;
      SkipComma();
      // Peeked after the comma is skipped, so a range error names the number's own token.
      const Token& at = Peek();
      if (!Number(value, "four version numbers")) return false;
      if (value < 0 || value > 0xFFFF) return Fail(at, "version number out of range (0 to 65535)");
      n = static_cast<std::uint16_t>(value);
    }
    return true;
  }

  // BLOCK "name": the name in Windows-1252, and the token it was read from for the errors about it.
  bool BlockHeader(std::string& name, const Token*& nameToken) {
    // nameToken points into tokens_, which never changes. Callers can therefore report errors
    // about the name after Text has consumed it.
    const Token& t = Take();
    if (t.kind != TokenKind::Word || t.text != "BLOCK") return Fail(t, "expected BLOCK or '}'");
    nameToken = &Peek();
    return Text(name, "the block name");
  }

  // Only one VERSIONINFO is allowed per script. Before '{' come FILEVERSION and PRODUCTVERSION,
  // each exactly once and in either order. If both are missing, the error names FILEVERSION.
  bool Version(const Token& keyword) {
    if (out_.version) return Fail(keyword, "duplicate VERSIONINFO");
    VersionInfo info;
    bool file = false, product = false;
    // At the end of the file Take yields End, which is not a word, so the loop fails instead of
    // spinning.
    while (Peek().kind != TokenKind::OpenBrace) {
      const Token& t = Take();
      bool* seen = t.kind != TokenKind::Word    ? nullptr
                   : t.text == "FILEVERSION"    ? &file
                   : t.text == "PRODUCTVERSION" ? &product
                                                : nullptr;
      if (!seen) return Fail(t, "expected FILEVERSION, PRODUCTVERSION or '{'");
      if (*seen) return Fail(t, "duplicate " + t.text);
      *seen = true;
      if (!VersionNumbers(t.text == "FILEVERSION" ? info.fileVersion : info.productVersion))
        return false;
    }
    if (!file || !product)
      return Fail(Peek(),
                  std::string("VERSIONINFO without ") + (file ? "PRODUCTVERSION" : "FILEVERSION"));
    int open = 0;
    bool strings = false;
    if (!Open("VERSIONINFO", open)) return false;
    // The body allows a single BLOCK "StringFileInfo". An empty body is accepted and leaves
    // info.blocks empty.
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) break;
      std::string name;
      const Token* at = nullptr;
      if (!BlockHeader(name, at)) return false;
      if (name != "StringFileInfo")
        return Fail(*at, "unknown block \"" + name + "\" (StringFileInfo expected)");
      if (strings) return Fail(*at, "duplicate block \"StringFileInfo\"");
      strings = true;
      if (!StringFileInfo(info)) return false;
    }
    // Stored only after the whole record has parsed.
    out_.version = std::move(info);
    return true;
  }

  // A language and code page, as "040C04E4" names French (0x040C) in Windows-1252 (0x04E4).
  static bool IsLanguageBlockName(std::string_view name) {
    // The name must be exactly 8 characters long, and hex digits of either letter case are
    // accepted.
    return name.size() == 8 && std::all_of(name.begin(), name.end(), [](char c) {
             return std::isxdigit(static_cast<unsigned char>(c));
           });
  }

  // Each language block name may appear only once, and the blocks keep their order in the script.
  bool StringFileInfo(VersionInfo& info) {
    int open = 0;
    if (!Open("BLOCK \"StringFileInfo\"", open)) return false;
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) return true;
      VersionInfo::Block block;
      const Token* at = nullptr;
      if (!BlockHeader(block.name, at)) return false;
      if (!IsLanguageBlockName(block.name))
        return Fail(*at, "block \"" + block.name +
                             "\" is not a language and code page in 8 hexadecimal digits");
      if (info.FindBlock(block.name)) return Fail(*at, "duplicate block \"" + block.name + "\"");
      if (!StringValues(block)) return false;
      info.blocks.push_back(std::move(block));
    }
  }

  // VALUE "name", "text" pairs. Names are compared after conversion to Windows-1252 and must be
  // non-empty and unique within this block.
  bool StringValues(VersionInfo::Block& block) {
    int open = 0;
    if (!Open(("BLOCK \"" + block.name + "\"").c_str(), open)) return false;
    for (bool closed = false;;) {
      if (!AtClose(open, closed)) return false;
      if (closed) return true;
      const Token& t = Take();
      if (t.kind != TokenKind::Word || t.text != "VALUE") return Fail(t, "expected VALUE or '}'");
      const Token& at = Peek();
      VersionInfo::Value value;
      if (!Text(value.name, "the value name")) return false;
      if (value.name.empty()) return Fail(at, "empty value name");
      if (block.Find(value.name)) return Fail(at, "duplicate value \"" + value.name + "\"");
      if (!Text(value.text, "the value text")) return false;
      block.values.push_back(std::move(value));
    }
  }

  std::vector<Token> tokens_;
  // Index of the next token, which never moves past the last token.
  std::size_t pos_ = 0;
  // fileName_ and readImage_ are borrowed from ParseResourceScript's arguments and are used only
  // during that call.
  std::string_view fileName_;
  const ImageReader& readImage_;
  // Filled in place. ParseResourceScript hands in a fresh set and moves it to the caller only on
  // success.
  ResourceSet& out_;
};

} // namespace

// Lexical and syntax errors share the "file:line: reason" form. On any failure out is left
// untouched, because parsing goes into a local set that is moved out only at the end.
bool ParseResourceScript(std::string_view source, std::string_view fileName,
                         const ImageReader& readImage, ResourceSet& out, std::string& error) {
  std::vector<Token> tokens;
  int line = 0;
  std::string reason;
  if (!script::Tokenize(source, tokens, line, reason)) {
    error = std::string(fileName) + ":" + std::to_string(line) + ": " + reason;
    return false;
  }
  ResourceSet set;
  Parser parser(std::move(tokens), fileName, readImage, set);
  if (!parser.Run()) {
    error = parser.error;
    return false;
  }
  out = std::move(set);
  return true;
}

} // namespace platform
