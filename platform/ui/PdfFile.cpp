#include "platform/ui/PdfFile.h"

#include "platform/files/ReplacementFile.h"
#include "platform/pdf/Writer.h"
#include "platform/ui/QtText.h"

#include <QBuffer>
#include <QIODevice>
#include <QPageSize>
#include <QPdfWriter>

#include <charconv>
#include <optional>

namespace platform {
namespace {

// Passes QPdfWriter's bytes on to a ReplacementFile, keeping the document's end (its trailer) for
// the information update written after it.
class ReplacementDevice : public QIODevice {
 public:
  explicit ReplacementDevice(ReplacementFile& file) : file_(file) {}
  bool isSequential() const override { return true; }
  std::uint64_t Size() const { return size_; }
  const std::string& Tail() const { return tail_; }
  bool Failed() const { return failed_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 length) override {
    const std::string_view bytes(data, static_cast<std::size_t>(length));
    if (!file_.Write(bytes)) {
      failed_ = true;
      return -1;
    }
    size_ += bytes.size();
    tail_.append(bytes);
    if (tail_.size() > kTailSize) tail_.erase(0, tail_.size() - kTailSize);
    return length;
  }

 private:
  static constexpr std::size_t kTailSize = 4096;
  ReplacementFile& file_;
  std::uint64_t size_ = 0;
  std::string tail_;
  bool failed_ = false;
};

// The number after the last key in text ("/Root 5 0 R" gives 5).
std::optional<std::uint64_t> NumberAfter(const std::string& text, std::string_view key) {
  const std::size_t at = text.rfind(key);
  if (at == std::string::npos) return std::nullopt;
  std::size_t from = at + key.size();
  while (from < text.size() && (text[from] == ' ' || text[from] == '\n' || text[from] == '\r')) {
    ++from;
  }
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data() + from, text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data() + from) return std::nullopt;
  return value;
}

// A PDF text string in UTF-16 (byte order mark first), as a hexadecimal string.
std::string PdfText(std::string_view cp1252) {
  const QString text = ToQt(cp1252);
  std::string hex = "<FEFF";
  for (const QChar c : text) {
    char digits[5];
    std::snprintf(digits, sizeof digits, "%04X", c.unicode());
    hex += digits;
  }
  return hex + ">";
}

// Qt writes no author: an incremental update replaces the information dictionary with one that
// has it. The update is a new revision of that object appended after the document, with its own
// cross-reference section chained to Qt's.
std::optional<std::string> InformationUpdate(const ReplacementDevice& device, const PdfInfo& info) {
  const std::string& tail = device.Tail();
  const std::size_t trailer = tail.rfind("trailer");
  if (trailer == std::string::npos) return std::nullopt;
  const std::string dictionary = tail.substr(trailer);
  const auto size = NumberAfter(dictionary, "/Size");
  const auto root = NumberAfter(dictionary, "/Root");
  const auto infoObject = NumberAfter(dictionary, "/Info");
  const auto previous = NumberAfter(dictionary, "startxref");
  if (!size || !root || !infoObject || !previous) return std::nullopt;
  const std::uint64_t objectAt = device.Size();
  std::string update = std::to_string(*infoObject) + " 0 obj\n<<\n/Title " + PdfText(info.title) +
                       "\n/Author " + PdfText(info.author) + "\n/Creator " + PdfText(info.author) +
                       "\n>>\nendobj\n";
  const std::uint64_t xrefAt = objectAt + update.size();
  char entry[32];
  std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                static_cast<unsigned long long>(objectAt));
  update += "xref\n" + std::to_string(*infoObject) + " 1\n" + entry + "trailer\n<<\n/Size " +
            std::to_string(*size) + "\n/Root " + std::to_string(*root) + " 0 R\n/Info " +
            std::to_string(*infoObject) + " 0 R\n/Prev " + std::to_string(*previous) +
            "\n>>\nstartxref\n" + std::to_string(xrefAt) + "\n%%EOF\n";
  return update;
}

bool Fail(std::string* error, const char* why) {
  if (error != nullptr) *error = why;
  return false;
}

class ReplacementOutput : public pdf::Output {
 public:
  explicit ReplacementOutput(ReplacementFile& file) : file_(file) {}
  [[nodiscard]] bool Write(std::string_view bytes) override {
    failed_ = failed_ || !file_.Write(bytes);
    return !failed_;
  }
  bool Failed() const { return failed_; }

 private:
  ReplacementFile& file_;
  bool failed_ = false;
};

} // namespace

std::string WithPdfExtension(std::string path) {
  const std::size_t slash = path.rfind('/');
  const std::size_t name = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = path.rfind('.');
  // A leading dot names a hidden file, not an extension.
  if (dot == std::string::npos || dot <= name || dot + 1 == path.size()) {
    if (!path.empty() && path.back() == '.') path.pop_back();
    path += ".pdf";
  }
  return path;
}

PdfTarget PdfFileTarget(const PdfInfo& info) {
  // QPdfWriter's own margins, so that both ways make the same page.
  QBuffer buffer;
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  return {writer.pageLayout(), writer.resolution(), false, info.title, info.author};
}

bool WriteOwnPdfFile(const std::string& path, const PdfTarget& target,
                     const PdfDocumentWriter& write, std::string* error) {
  ReplacementFile file;
  if (!file.Create(path, error)) return false;
  ReplacementOutput out(file);
  const bool written = write(target, out);
  if (out.Failed()) return Fail(error, "le fichier n'a pas pu être écrit");
  if (!written) return Fail(error, "le document n'a pas pu être dessiné");
  return file.Commit(error);
}

bool WritePdfFile(const std::string& path, const PdfInfo& info, const Document& document,
                  std::string* error) {
  if (document.pdf) return WriteOwnPdfFile(path, PdfFileTarget(info), document.pdf, error);
  const DocumentPainter& draw = document.draw;
  ReplacementFile file;
  if (!file.Create(path, error)) return false;
  ReplacementDevice device(file);
  device.open(QIODevice::WriteOnly);
  bool drawn = false;
  {
    QPdfWriter writer(&device);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    writer.setTitle(ToQt(info.title));
    writer.setCreator(ToQt(info.author));
    drawn = draw(writer);
  }
  if (device.Failed()) return Fail(error, "le fichier n'a pas pu être écrit");
  if (!drawn) return Fail(error, "le document n'a pas pu être dessiné");
  // A trailer of another form (a later Qt) only costs the author: the document is whole.
  const std::optional<std::string> update = InformationUpdate(device, info);
  if (update && !file.Write(*update)) return Fail(error, "le fichier n'a pas pu être écrit");
  return file.Commit(error);
}

} // namespace platform
