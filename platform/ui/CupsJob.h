#pragma once
// A document's own PDF handed to a CUPS queue as Qt's CUPS print engine hands its PDF: written to
// a scratch file, submitted with cupsPrintFile under the printer's name with the options the
// engine would pass, then removed.

#include "platform/ui/Printer.h"

#include <string>
#include <utility>
#include <vector>

class QPrinter;

namespace platform {

// The job options for printer: "media" (its page size), "copies" and "Collate" for more than one
// copy, "sides" (from its duplex setting), then the name/value pairs the print dialog kept in the
// engine's CUPS option list (page ranges, layouts, banners...), which win.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(QPrinter& printer);

// Writes document's PDF for printer's page layout and resolution and submits it to
// printer.printerName(), titled title (Windows-1252). False when libcups cannot be loaded, the
// PDF cannot be written or the queue refuses the job.
[[nodiscard]] bool PrintPdfOnQueue(QPrinter& printer, const PdfDocumentWriter& document,
                                   const std::string& title);

// The target of a document printed on printer.
PdfTarget TargetOf(const QPrinter& printer, const std::string& title);

} // namespace platform
