#pragma once
// A document written as a PDF file through QPdfWriter, or by the document itself when it can:
// streamed into a ReplacementFile (so the file is replaced whole or not at all, and pages go to
// the disk as they are drawn), with the document's title and author in its information
// dictionary. QPdfWriter embeds the fonts used.

#include "platform/ui/Printer.h"

#include <string>

namespace platform {

struct PdfInfo {
  std::string title;  // Windows-1252
  std::string author; // Windows-1252: the program's name
};

// path with ".pdf" added when its file name has no extension.
std::string WithPdfExtension(std::string path);

// The page of a PDF file: QPdfWriter's A4 layout at 300 dpi, in colour.
PdfTarget PdfFileTarget(const PdfInfo& info);

// Writes the document's own PDF for PdfFileTarget, or else draws it on an A4 QPdfWriter, and
// replaces path with it. On failure (drawing or writing fails, the file cannot be written) path
// is left as it was and the reason goes to *error when given.
[[nodiscard]] bool WritePdfFile(const std::string& path, const PdfInfo& info,
                                const Document& document, std::string* error = nullptr);

// Replaces path with the PDF write makes for target, as WritePdfFile does.
[[nodiscard]] bool WriteOwnPdfFile(const std::string& path, const PdfTarget& target,
                                   const PdfDocumentWriter& write, std::string* error = nullptr);

} // namespace platform
