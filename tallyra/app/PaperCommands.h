#pragma once
// The two commands each printable Tallyra document has beside its direct print: the print dialog
// (a printer, copies, pages, or a PDF file chosen there) and a PDF file written through the save
// dialog. Both take the document's own drawing function, so paper and file are the same pages.

#include "platform/ui/Printer.h"

#include <string>
#include <string_view>

class QWidget;

namespace platform {
class FileDialogs;
class MessageBoxes;
} // namespace platform

namespace tallyra {

class DialogFolders;

struct PaperServices {
  platform::MessageBoxes& messages;
  platform::FileDialogs& files;
  platform::Printer& printer;
  DialogFolders& folders;
  std::string folder; // where the save dialog first opens
};

// Shows the print dialog and prints document as chosen; a message when the printer fails.
void PrintWithDialog(const PaperServices& services, QWidget* owner, const std::string& name,
                     const platform::Document& document);

// Asks for a PDF file (".pdf" added to a name without extension) and writes document there,
// titled name; a message when it cannot be written.
void ExportPdf(const PaperServices& services, QWidget* owner, const std::string& name,
               const platform::Document& document);

} // namespace tallyra
