/*
 * Turns an RTF document into plain UTF-8 text in one pass over its characters. Reader walks the
 * input with a cursor. Braces push and pop a per-group GroupState, and a backslash goes to
 * ControlWord, which reads a word and its optional signed number for Word, or a single symbol for
 * Symbol. Other characters become text bytes. Bytes from plain characters and \'hh escapes collect
 * in bytes_ and are decoded together by DecodeCodePage when the code page changes or literal UTF-8
 * must be appended, so multibyte sequences decode whole. Font-table entries record each font's
 * code page, which then overrides \ansicpg for text in that font.
 */
#include "tallyra/core/Rtf.h"

#include "platform/text/Text.h"

#include <iconv.h>

#include <cstdint>
#include <map>
#include <vector>

namespace tallyra {
namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Picks 1 to 4 bytes by range: U+00E9 is below 0x800, so it gives 0xC0|(0xE9>>6) = 0xC3, then
// 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Bytes of a code page as UTF-8; a byte sequence the code page cannot read becomes U+FFFD.
std::string DecodeCodePage(const std::string& bytes, int codePage) {
  // Code page 1252, and any zero or negative one, go through the platform converter without iconv.
  if (codePage == 1252 || codePage <= 0) return platform::Utf8FromCp1252(bytes);
  const std::string name = codePage == 10000 ? "MACINTOSH" : "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open("UTF-8", name.c_str());
  // When iconv does not know the name, the bytes are read as Windows-1252 instead.
  if (cd == reinterpret_cast<iconv_t>(-1)) return platform::Utf8FromCp1252(bytes);
  std::string out;
  // Four output bytes per input byte plus slack; each round converts into the buffer from its
  // start and appends what was written.
  std::vector<char> buffer(bytes.size() * 4 + 16);
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* outPtr = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
    out.append(buffer.data(), static_cast<std::size_t>(outPtr - buffer.data()));
    // On an error one input byte is dropped and U+FFFD written in its place, then conversion
    // resumes at the next byte.
    if (done == static_cast<std::size_t>(-1)) {
      AppendUtf8(out, kReplacementCharacter);
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

// The Windows code page of a \fcharset, 0 when the charset names none (the document's then).
int CodePageOfCharset(int charset) {
  // Charset numbers not listed give 0; EndFontEntry stores that, and DocumentCodePage then falls
  // back to \ansicpg for such a font.
  switch (charset) {
    case 0:
      return 1252;
    case 77:
      return 10000;
    case 128:
      return 932;
    case 129:
      return 949;
    case 134:
      return 936;
    case 136:
      return 950;
    case 161:
      return 1253;
    case 162:
      return 1254;
    case 163:
      return 1258;
    case 177:
      return 1255;
    case 178:
      return 1256;
    case 186:
      return 1257;
    case 204:
      return 1251;
    case 222:
      return 874;
    case 238:
      return 1250;
    default:
      return 0;
  }
}

// Consulted only for a group's first control word, by a linear scan of the list.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {"fonttbl",
                                                  "colortbl",
                                                  "stylesheet",
                                                  "info",
                                                  "pict",
                                                  "object",
                                                  "fldinst",
                                                  "listtable",
                                                  "listoverridetable",
                                                  "rsidtbl",
                                                  "generator",
                                                  "themedata",
                                                  "colorschememapping",
                                                  "latentstyles",
                                                  "datastore",
                                                  "xmlnstbl",
                                                  "revtbl",
                                                  "filetbl",
                                                  "header",
                                                  "footer",
                                                  "headerl",
                                                  "headerr",
                                                  "headerf",
                                                  "footerl",
                                                  "footerr",
                                                  "footerf",
                                                  "footnote",
                                                  "pgdsctbl",
                                                  "nonshppict",
                                                  "comment"};
  for (std::string_view s : kSkipped) {
    if (word == s) return true;
  }
  return false;
}

struct GroupState {
  int uc = 1;        // characters skipped after \u
  bool skip = false; // inside a destination that holds no text
  bool fontTable = false;
  // -1 until an \f outside the font table selects a font.
  int font = -1;
};

class Reader {
 public:
  explicit Reader(std::string_view rtf) : in_(rtf) {}

  std::string Run() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_++];
      switch (c) {
        case '{':
          // The state is saved as it stands, so a nested group inherits it; continue skips the
          // reset below, so groupStart_ survives for the group's first token.
          stack_.push_back(state_);
          groupStart_ = true;
          continue;
        case '}':
          // A '}' also ends any font entry left without its ';'; an unmatched '}' ends the
          // document there.
          EndFontEntry();
          if (stack_.empty()) return Finish();
          state_ = stack_.back();
          stack_.pop_back();
          pendingSkip_ = 0;
          break;
        case '\\':
          ControlWord();
          break;
        // Bare CR and LF are not text; line breaks come only from \par, \line and the like.
        case '\r':
        case '\n':
          break;
        default:
          Char(static_cast<unsigned char>(c));
          break;
      }
      // Any token other than '{' clears groupStart_, so only a word right after the brace counts
      // as a destination.
      groupStart_ = false;
    }
    // Input that ends inside open groups still flushes its pending bytes.
    return Finish();
  }

 private:
  std::string Finish() {
    Flush();
    return out_;
  }

  int DocumentCodePage() const {
    // The current font's code page wins when its charset mapped to one: \f1 with \fcharset204 in
    // the table gives 1251, while an unlisted charset stored 0 and falls back to codePage_.
    if (state_.font >= 0) {
      const auto it = fontCodePages_.find(state_.font);
      if (it != fontCodePages_.end() && it->second > 0) return it->second;
    }
    return codePage_;
  }

  // A byte of text: consumed by a pending \u fallback, else kept for decoding.
  void Byte(unsigned char b) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (state_.skip) return;
    const int page = DocumentCodePage();
    // Bytes of different code pages are decoded separately, so a font change mid-run flushes what
    // came before.
    if (!bytes_.empty() && bytesPage_ != page) Flush();
    bytesPage_ = page;
    bytes_ += static_cast<char>(b);
  }

  void Char(unsigned char c) {
    // Inside the font table the text is font names; only ';' matters, as it closes the entry.
    if (state_.fontTable) {
      if (c == ';') EndFontEntry();
      return;
    }
    Byte(c);
  }

  void Flush() {
    if (bytes_.empty()) return;
    out_ += DecodeCodePage(bytes_, bytesPage_);
    bytes_.clear();
  }

  void Text(std::string_view utf8) {
    // Literal UTF-8 also consumes a pending fallback; otherwise the pending bytes are decoded
    // first so the output keeps input order.
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    if (state_.skip || state_.fontTable) return;
    Flush();
    out_ += utf8;
  }

  void Unicode(long value) {
    if (value < 0) value += 65536;
    // A value outside 16 bits, or a surrogate half without its other half, names no character:
    // it becomes U+FFFD rather than bytes that are not UTF-8.
    const std::uint32_t cp =
        value >= 0 && value <= 0xFFFF ? static_cast<std::uint32_t>(value) : kReplacementCharacter;
    if (!state_.skip && !state_.fontTable) {
      Flush();
      // A low half joins a waiting high half: 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) +
      // 0x200 = 0x1F600.
      const bool low = cp >= 0xDC00 && cp <= 0xDFFF;
      if (low && highSurrogate_ != 0) {
        AppendUtf8(out_, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (cp - 0xDC00));
        highSurrogate_ = 0;
      } else {
        // A waiting high half not followed by a low one is written as U+FFFD first; a lone low
        // half also becomes U+FFFD.
        if (highSurrogate_ != 0) AppendUtf8(out_, kReplacementCharacter);
        highSurrogate_ = 0;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          highSurrogate_ = cp;
        } else {
          AppendUtf8(out_, low ? kReplacementCharacter : cp);
        }
      }
    }
    // The fallback count is set even where text is skipped, so the following characters are
    // consumed there too.
    pendingSkip_ = state_.uc;
  }

  void EndFontEntry() {
    // Called at ';', at '}' and at the next \f; resetting entryFont_ to -1 keeps a second call
    // from storing the entry again.
    if (state_.fontTable && entryFont_ >= 0) {
      fontCodePages_[entryFont_] = CodePageOfCharset(entryCharset_);
    }
    entryFont_ = -1;
    entryCharset_ = 0;
  }

  void ControlWord() {
    // A backslash at the very end of input is ignored.
    if (pos_ >= in_.size()) return;
    const char c = in_[pos_];
    // A non-letter after the backslash is a one-character control symbol.
    if (!IsAlpha(c)) {
      ++pos_;
      Symbol(c);
      return;
    }
    const std::size_t start = pos_;
    while (pos_ < in_.size() && IsAlpha(in_[pos_]) && pos_ - start < 32) ++pos_;
    const std::string_view word = in_.substr(start, pos_ - start);
    bool hasNumber = false;
    long number = 0;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    // Up to 10 digits are read; a '-' followed by no digit leaves hasNumber false.
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9' && digits < 10) {
      number = number * 10 + (in_[pos_] - '0');
      hasNumber = true;
      ++pos_;
      ++digits;
    }
    if (negative) number = -number;
    // One space after a word is its delimiter, not text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    Word(word, hasNumber, number);
  }

  void Symbol(char c) {
    switch (c) {
      case '\'': {
        // A \' cut short by the end of input ends the document.
        if (pos_ + 2 > in_.size()) {
          pos_ = in_.size();
          return;
        }
        const int hi = Hex(in_[pos_]);
        const int lo = Hex(in_[pos_ + 1]);
        pos_ += 2;
        // An escape with bad hex digits is dropped, both characters consumed.
        if (hi < 0 || lo < 0) return;
        if (state_.fontTable) return;
        Byte(static_cast<unsigned char>(hi * 16 + lo));
        return;
      }
      case '*':
        // \* marks the rest of its group as skipped, whatever destination follows.
        state_.skip = true;
        return;
      case '~':
        Text("\xC2\xA0");
        return;
      case '_':
        Text("\xE2\x80\x91");
        return;
      case '-':
        return;
      // Escaped braces and backslashes are text bytes in the current code page.
      case '\\':
      case '{':
      case '}':
        if (state_.fontTable) return;
        Byte(static_cast<unsigned char>(c));
        return;
      case '\r':
      case '\n':
        Text("\n");
        return;
      case '\t':
        Text("\t");
        return;
      default:
        return;
    }
  }

  void Word(std::string_view word, bool hasNumber, long number) {
    // A destination word only counts as the group's first word: "{\fonttbl" enters the font table,
    // while an \info later in a group is an ordinary unknown word.
    if (groupStart_ && IsSkippedDestination(word)) {
      if (word == "fonttbl") {
        state_.fontTable = true;
      } else {
        state_.skip = true;
      }
      return;
    }
    if (word == "bin") {
      // Binary data is skipped whole, whatever its bytes.
      const std::size_t length = hasNumber && number > 0 ? static_cast<std::size_t>(number) : 0;
      // The length is clamped to what is left of the input.
      pos_ = length > in_.size() - pos_ ? in_.size() : pos_ + length;
      return;
    }
    if (word == "u" && hasNumber) {
      Unicode(number);
      return;
    }
    if (word == "uc" && hasNumber) {
      state_.uc = number < 0 ? 0 : static_cast<int>(number);
      return;
    }
    if (word == "ansicpg" && hasNumber) {
      codePage_ = static_cast<int>(number);
      return;
    }
    if (word == "f" && hasNumber) {
      // In the font table \f ends the previous entry and starts a new one; elsewhere it selects
      // the font whose code page DocumentCodePage uses.
      if (state_.fontTable) {
        EndFontEntry();
        entryFont_ = static_cast<int>(number);
      } else {
        state_.font = static_cast<int>(number);
      }
      return;
    }
    if (word == "fcharset" && hasNumber) {
      entryCharset_ = static_cast<int>(number);
      return;
    }
    // A table row's cells have each ended a line already.
    if (word == "par" || word == "line" || word == "cell" || word == "sect" || word == "page" ||
        word == "nestcell") {
      Text("\n");
    } else if (word == "tab") {
      Text("\t");
    } else if (word == "emdash") {
      Text("\xE2\x80\x94");
    } else if (word == "endash") {
      Text("\xE2\x80\x93");
    } else if (word == "lquote") {
      Text("\xE2\x80\x98");
    } else if (word == "rquote") {
      Text("\xE2\x80\x99");
    } else if (word == "ldblquote") {
      Text("\xE2\x80\x9C");
    } else if (word == "rdblquote") {
      Text("\xE2\x80\x9D");
    } else if (word == "bullet") {
      Text("\xE2\x80\xA2");
    } else if (word == "emspace") {
      Text("\xE2\x80\x83");
    } else if (word == "enspace") {
      Text("\xE2\x80\x82");
    } else if (pendingSkip_ > 0) {
      // Any other control word stands as one fallback character.
      --pendingSkip_;
    }
  }

  static bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // A view of the caller's text, which must outlive Run.
  std::string_view in_;
  std::size_t pos_ = 0;
  std::string out_;
  // Undecoded bytes, all in bytesPage_.
  std::string bytes_;
  int bytesPage_ = 1252;
  int codePage_ = 1252;
  GroupState state_;
  std::vector<GroupState> stack_;
  bool groupStart_ = false;
  int pendingSkip_ = 0;
  // 0 when no high half is waiting.
  std::uint32_t highSurrogate_ = 0;
  // Font number to code page, 0 for a charset with none.
  std::map<int, int> fontCodePages_;
  int entryFont_ = -1;
  int entryCharset_ = 0;
};

} // namespace

// A fresh Reader per call, so no state is shared between documents.
std::string RtfPlainText(std::string_view rtf) { return Reader(rtf).Run(); }

bool LooksLikeRtf(std::string_view value) {
  // Shorter values are never RTF; only the first five characters are upper-cased and compared.
  return value.size() >= 5 && platform::ToUpperCp1252(value.substr(0, 5)) == "{\\RTF";
}

std::string RtfToText(std::string_view value) {
  // Non-RTF values are taken as Windows-1252 and converted, so the result is UTF-8 either way.
  return LooksLikeRtf(value) ? RtfPlainText(value) : platform::Utf8FromCp1252(value);
}

} // namespace tallyra
