/*
 * Opens compiled help files through chmlib only after vetting them. Open takes a regular file and
 * checks its directory block length with pread. A forked child then opens the file, checks the LZX
 * control data and reads every object, and only a clean exit lets chmlib open the same file
 * through its /proc/self/fd name. Every lookup goes through NormalPath, and Read bounds an
 * object's size before allocating. ReadSystem fills the names from #SYSTEM, and ParseSitemap turns
 * a contents or index text into depth-tagged entries.
 */
#include "platform/help/ChmFile.h"

#include "platform/files/Files.h"
#include "platform/text/Text.h"

#include <chm_lib.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <limits>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

// The character goes through unsigned char because std::tolower on a negative char is undefined;
// the length is kept, so offsets in the lowered copy match the original.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Help objects are pages, pictures and lists of a few KB; a length beyond this is damage.
constexpr LONGINT64 kMaxObjectBytes = LONGINT64{64} << 20;
constexpr unsigned kProbeSeconds = 5;

// Child-process callback: reads each object whole, 64 KiB at a time, into a buffer that is thrown
// away, so that any decompressor fault happens in the child. Objects over kMaxObjectBytes are
// skipped, as Read refuses them anyway, and a read of 0 or less ends that object.
int RetrieveWhole(chmFile* handle, chmUnitInfo* ui, void*) {
  if (ui->length > static_cast<LONGUINT64>(kMaxObjectBytes)) return CHM_ENUMERATOR_CONTINUE;
  std::vector<unsigned char> chunk(64 * 1024);
  const auto length = static_cast<LONGINT64>(ui->length);
  for (LONGINT64 at = 0; at < length;) {
    const LONGINT64 got =
        chm_retrieve_object(handle, ui, chunk.data(), static_cast<LONGUINT64>(at),
                            std::min<LONGINT64>(length - at, static_cast<LONGINT64>(chunk.size())));
    if (got <= 0) break;
    at += got;
  }
  return CHM_ENUMERATOR_CONTINUE;
}

std::uint32_t U32At(const unsigned char* bytes) {
  // Little-endian; the top byte is widened before its shift because an int shifted into its sign
  // bit is undefined. Bytes 00 80 00 00 give 0x8000.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The LZX control data of a compressed file names a window of 32 KiB to 2 MiB, the sizes LZX
// knows; chmlib allocates whatever it names, up to 4 GiB, at every read. A file without
// compressed content has none.
bool ControlDataFits(chmFile* handle) {
  chmUnitInfo info{};
  if (chm_resolve_object(handle, "::DataSpace/Storage/MSCompressed/ControlData", &info) !=
      CHM_RESOLVE_SUCCESS)
    return true;
  unsigned char data[24];
  if (chm_retrieve_object(handle, &info, data, 0, sizeof data) != LONGINT64{sizeof data})
    return false;
  if (std::string_view(reinterpret_cast<const char*>(data) + 4, 4) != "LZXC") return false;
  const std::uint32_t version = U32At(data + 8);
  // Version 2 counts in units of 32 KiB.
  const std::uint64_t unit = version == 2 ? 0x8000 : 1;
  // U32At gives 32 bits and unit is 64-bit, so the product cannot wrap: a version 2 window of 64
  // units is 64 × 0x8000 = 0x200000, the 2 MiB bound.
  const std::uint64_t resetInterval = U32At(data + 12) * unit;
  const std::uint64_t window = U32At(data + 16) * unit;
  // The window must also be a power of two: 0x10000 passes, 0x18000 fails since 0x18000 & 0x17FFF
  // is 0x10000. A reset interval of zero is refused.
  return (version == 1 || version == 2) && window >= 0x8000 && window <= 0x200000 &&
         (window & (window - 1)) == 0 && resetInterval != 0;
}

std::uint64_t U64At(const unsigned char* bytes) {
  return U32At(bytes) | static_cast<std::uint64_t>(U32At(bytes + 4)) << 32;
}

// The directory's block length, which chmlib allocates at every listing of the file: help
// compilers write 4 KiB blocks (8 KiB at most), a damaged header may claim gigabytes.
constexpr std::uint32_t kMaxDirectoryBlock = 64 * 1024;

bool DirectoryBlocksFit(int fd) {
  unsigned char header[0x58];
  if (::pread(fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return false;
  if (std::string_view(reinterpret_cast<const char*>(header), 4) != "ITSF") return false;
  const std::uint64_t directory = U64At(header + 0x48);
  // The directory offset must fit off_t before the cast for pread; its ITSP block length, at 0x10,
  // must then be nonzero and at most kMaxDirectoryBlock.
  if (directory > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
  unsigned char itsp[0x14];
  if (::pread(fd, itsp, sizeof itsp, static_cast<off_t>(directory)) !=
      static_cast<ssize_t>(sizeof itsp))
    return false;
  const std::uint32_t block = U32At(itsp + 0x10);
  return std::string_view(reinterpret_cast<const char*>(itsp), 4) == "ITSP" && block != 0 &&
         block <= kMaxDirectoryBlock;
}

// chmlib trusts what a file says of itself: a damaged file can make chm_open divide by zero (a
// decompression window of one byte) or its decompressor fault, which would end the program that
// shows the help. So the file is first opened, its control data checked and every object read in
// a child process, and a file that the child does not get through is refused.
bool SurvivesReading(const std::string& path) {
  // The child inherits the descriptor, so the /proc/self/fd path from Open names the same file in
  // the child.
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    // Default actions make a fault end the child whatever handlers the parent installed; no core
    // file is written, and after kProbeSeconds SIGALRM ends a child stuck in a loop, so a hanging
    // file is refused like a crashing one.
    for (const int signal : {SIGFPE, SIGSEGV, SIGBUS, SIGILL, SIGALRM})
      std::signal(signal, SIG_DFL);
    const rlimit noCore{0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::alarm(kProbeSeconds);
    chmFile* handle = chm_open(path.c_str());
    // _exit skips exit handlers and the flushing of stdio buffers copied from the parent.
    if (!handle) ::_exit(1);
    if (!ControlDataFits(handle)) ::_exit(1);
    chm_enumerate(handle, CHM_ENUMERATE_ALL, RetrieveWhole, nullptr);
    chm_close(handle);
    ::_exit(0);
  }
  int status = 0;
  // waitpid is retried only when a signal interrupts it. A child killed by a signal or exiting
  // nonzero refuses the file.
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int EnumeratePages(chmFile*, chmUnitInfo* ui, void* context) {
  auto* pages = static_cast<std::vector<std::string>*>(context);
  std::string path = ui->path;
  std::string lower = Lower(path);
  if (EndsWith(lower, ".htm") || EndsWith(lower, ".html")) pages->push_back(path);
  return CHM_ENUMERATOR_CONTINUE;
}

} // namespace

ChmFile::~ChmFile() {
  if (handle_) chm_close(handle_);
}

bool ChmFile::Open(const std::string& path) {
  // Closing first means a failed Open leaves the object closed rather than still showing the old
  // file.
  if (handle_) {
    chm_close(handle_);
    handle_ = nullptr;
  }
  // chmlib opens by name with a blocking open(): a FIFO would hold it (and the child below)
  // for ever. The file is opened here once, checked, and chmlib is given that very file.
  int fd = -1;
  if (OpenRegularFile(path, O_RDONLY, fd) != OpenStatus::Ok) return false;
  const std::string held = "/proc/self/fd/" + std::to_string(fd);
  // The cheap header check runs before the fork. chm_open opens the name itself, so closing fd
  // afterwards leaves handle_ working.
  if (DirectoryBlocksFit(fd) && SurvivesReading(held)) handle_ = chm_open(held.c_str());
  ::close(fd);
  if (!handle_) return false;
  ReadSystem();
  return true;
}

std::string ChmFile::NormalPath(const std::string& path) {
  std::string slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= makes the piece after the last slash count too. Empty and "." pieces are dropped, and
  // ".." drops the previous piece but never climbs above the root: "a\..\..\b/./c" gives "/b/c",
  // and "" or ".." gives "/".
  while (start <= slashed.size()) {
    std::size_t end = slashed.find('/', start);
    if (end == std::string::npos) end = slashed.size();
    std::string part = slashed.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string normal;
  for (const auto& part : parts) normal += "/" + part;
  return normal.empty() ? "/" : normal;
}

bool ChmFile::Contains(const std::string& path) const {
  if (!handle_) return false;
  chmUnitInfo info{};
  return chm_resolve_object(handle_, NormalPath(path).c_str(), &info) == CHM_RESOLVE_SUCCESS;
}

std::optional<std::string> ChmFile::Read(const std::string& path, std::size_t limit) const {
  if (!handle_) return std::nullopt;
  chmUnitInfo info{};
  if (chm_resolve_object(handle_, NormalPath(path).c_str(), &info) != CHM_RESOLVE_SUCCESS)
    return std::nullopt;
  // The reported length is checked before the string is allocated, so a damaged length allocates
  // nothing.
  if (info.length > static_cast<LONGUINT64>(kMaxObjectBytes) || info.length > limit)
    return std::nullopt;
  std::string bytes(static_cast<std::size_t>(info.length), '\0');
  if (info.length == 0) return bytes;
  LONGINT64 got =
      chm_retrieve_object(handle_, &info, reinterpret_cast<unsigned char*>(bytes.data()), 0,
                          static_cast<LONGINT64>(info.length));
  if (got != static_cast<LONGINT64>(info.length)) return std::nullopt;
  return bytes;
}

std::vector<std::string> ChmFile::Pages() const {
  std::vector<std::string> pages;
  if (handle_)
    chm_enumerate(handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES, EnumeratePages, &pages);
  // Sorted byte-wise, so the list, and the first page PageToShow falls back to, does not depend on
  // chmlib's enumeration order.
  std::sort(pages.begin(), pages.end());
  return pages;
}

void ChmFile::ReadSystem() {
  defaultTopic_.clear();
  contentsFile_.clear();
  indexFile_.clear();
  title_.clear();
  auto system = Read("/#SYSTEM");
  if (system && system->size() >= 4) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(system->data());
    std::size_t at = 4; // version
    // After the 4-byte version come records made of a 2-byte code, a 2-byte length and that many
    // value bytes. 02 00 0A 00 followed by "index.htm\0" sets defaultTopic_ to "index.htm". A
    // record running past the end stops the loop, and a repeated code keeps the last value.
    while (at + 4 <= system->size()) {
      unsigned code = bytes[at] | (bytes[at + 1] << 8);
      std::size_t length = bytes[at + 2] | (bytes[at + 3] << 8);
      at += 4;
      if (at + length > system->size()) break;
      std::string value(system->data() + at, length);
      value = value.substr(0, value.find('\0'));
      switch (code) {
        case 0:
          contentsFile_ = value;
          break;
        case 1:
          indexFile_ = value;
          break;
        case 2:
          defaultTopic_ = value;
          break;
        case 3:
          title_ = Utf8FromCp1252(value);
          break;
        default:
          break;
      }
      at += length;
    }
  }
  // Some compilers leave the names out of #SYSTEM; the first file of each kind stands in.
  if (contentsFile_.empty() || indexFile_.empty()) {
    struct Found {
      std::string hhc, hhk;
    } found;
    // The lambda captures nothing, so it converts to the plain function pointer chm_enumerate
    // takes; each name keeps the first match in enumeration order.
    chm_enumerate(
        handle_, CHM_ENUMERATE_NORMAL | CHM_ENUMERATE_FILES,
        [](chmFile*, chmUnitInfo* ui, void* context) {
          auto* f = static_cast<Found*>(context);
          std::string lower = Lower(ui->path);
          if (f->hhc.empty() && EndsWith(lower, ".hhc")) f->hhc = ui->path;
          if (f->hhk.empty() && EndsWith(lower, ".hhk")) f->hhk = ui->path;
          return CHM_ENUMERATOR_CONTINUE;
        },
        &found);
    if (contentsFile_.empty()) contentsFile_ = found.hhc;
    if (indexFile_.empty()) indexFile_ = found.hhk;
  }
}

namespace {

// Searches lowerTag but returns the value from tag, keeping its case. The name must start the tag
// or follow whitespace, then be followed by '=' with spaces allowed. A quoted value runs to its
// matching quote or the tag's end, an unquoted one to whitespace or '>'. In param name="Local"
// value="a.htm", "value" gives a.htm; an absent attribute gives "".
std::string AttributeValue(const std::string& tag, const std::string& lowerTag,
                           const std::string& name) {
  std::size_t at = 0;
  while ((at = lowerTag.find(name, at)) != std::string::npos) {
    bool boundary = at == 0 || std::isspace(static_cast<unsigned char>(lowerTag[at - 1]));
    std::size_t after = at + name.size();
    while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
    if (!boundary || after >= tag.size() || tag[after] != '=') {
      at += name.size();
      continue;
    }
    ++after;
    while (after < tag.size() && std::isspace(static_cast<unsigned char>(tag[after]))) ++after;
    if (after < tag.size() && (tag[after] == '"' || tag[after] == '\'')) {
      char quote = tag[after];
      std::size_t end = tag.find(quote, after + 1);
      if (end == std::string::npos) end = tag.size();
      return tag.substr(after + 1, end - after - 1);
    }
    std::size_t end = after;
    while (end < tag.size() && !std::isspace(static_cast<unsigned char>(tag[end])) &&
           tag[end] != '>')
      ++end;
    return tag.substr(after, end - after);
  }
  return {};
}

// One left-to-right pass over just these five entities: "&amp;lt;" becomes "&lt;", not "<", and
// any other '&' is copied unchanged.
std::string DecodeEntities(const std::string& text) {
  static const std::pair<const char*, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool replaced = false;
    if (text[i] == '&') {
      for (const auto& [entity, c] : kEntities) {
        std::size_t n = std::char_traits<char>::length(entity);
        if (text.compare(i, n, entity) == 0) {
          out += c;
          i += n;
          replaced = true;
          break;
        }
      }
    }
    if (!replaced) out += text[i++];
  }
  return out;
}

} // namespace

std::vector<SitemapEntry> ParseSitemap(const std::string& text) {
  std::vector<SitemapEntry> entries;
  // Starting at -1 puts the first <UL>'s items at 0. An item outside any list is clamped to 0, and
  // extra </UL> tags never take depth below -1.
  int depth = -1;
  bool inItem = false;
  SitemapEntry current;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    std::size_t end = text.find('>', at);
    if (end == std::string::npos) break;
    std::string tag = text.substr(at + 1, end - at - 1);
    std::string lower = Lower(tag);
    at = end + 1;
    if (lower.rfind("ul", 0) == 0) {
      ++depth;
    } else if (lower.rfind("/ul", 0) == 0) {
      depth = std::max(-1, depth - 1);
    } else if (lower.rfind("object", 0) == 0 &&
               Lower(AttributeValue(tag, lower, "type")) == "text/sitemap") {
      inItem = true;
      current = SitemapEntry{};
      current.depth = std::clamp(depth, 0, kMaxSitemapDepth);
    } else if (inItem && lower.rfind("param", 0) == 0) {
      std::string name = Lower(AttributeValue(tag, lower, "name"));
      std::string value = DecodeEntities(AttributeValue(tag, lower, "value"));
      // Only an item's first Name and Local count; the name is converted from Windows-1252 after
      // entity decoding, while the page path keeps its bytes.
      if (name == "name" && current.name.empty()) current.name = Utf8FromCp1252(value);
      if (name == "local" && current.local.empty()) current.local = value;
    } else if (inItem && lower.rfind("/object", 0) == 0) {
      inItem = false;
      if (!current.name.empty()) entries.push_back(current);
    }
  }
  return entries;
}

} // namespace platform
