#pragma once
// The results list on paper: the export's four columns under their names, every row, on as many
// pages as the rows need, the names again at the top of each page. One layout, drawn page after
// page as the rows are read (so nothing but the load's compact rows is held, whatever the number
// of results) on one of two surfaces: a paged device (the printer, a PDF file through Qt), or a
// PDF written directly with the application font embedded, which is many times faster for long
// lists and is what the printer service takes whenever that font has TrueType outlines.

#include "platform/ui/Printer.h"

#include <optional>

class QPagedPaintDevice;
class QRawFont;

namespace platform::pdf {
class Output;
struct FontFile;
} // namespace platform::pdf

namespace tallyra {

class ExportTable;

// Draws table on device from its first page; a text wider than its column wraps, a row taller
// than a whole page is cut at the page's end. False when the device cannot be painted on or a
// page cannot start.
[[nodiscard]] bool DrawResultsDocument(QPagedPaintDevice& device, const ExportTable& table);

// The same pages written as a PDF for target with font (the application font's file) to out.
// False when out refuses the bytes.
[[nodiscard]] bool WriteResultsPdf(const platform::PdfTarget& target, const ExportTable& table,
                                   const platform::pdf::FontFile& font, platform::pdf::Output& out);

// The file of the font the list is printed in (the application font), or nullopt when it cannot
// be embedded (no TrueType outlines, a table missing).
std::optional<platform::pdf::FontFile> ResultsFontFile(const QRawFont& font);

// The list as the printer service takes it: drawn, and written directly when the application
// font can be embedded. table must outlive the document.
platform::Document ResultsDocument(const ExportTable& table);

} // namespace tallyra
