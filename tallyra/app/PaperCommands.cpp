/*
 * Implements the two paper commands declared in the header: the print dialog, and a PDF written to
 * a path chosen in the save dialog. Both end in the same exclamation message on failure. ShowError
 * builds that message from a heading and a reason, and every text passes through
 * platform::Cp1252FromUtf8 before it reaches the message service.
 */
#include "tallyra/app/PaperCommands.h"

#include "platform/text/Text.h"
#include "platform/ui/PdfFile.h"
#include "tallyra/app/Dialogs.h"
#include "tallyra/app/Texts.h"

#include <QApplication>

namespace tallyra {
namespace {

std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

void ShowError(const PaperServices& services, QWidget* owner, std::string_view what,
               const std::string& why) {
  // The beep comes before the message box, so it sounds while the box is opening.
  QApplication::beep();
  // The message reads: the heading, two carriage returns, then the error prefix followed by the
  // reason, all under the paper caption.
  services.messages.Show({.text = Cp(what) + "\r\r" + Cp(texts::kErrorPrefix) + Cp(why),
                          .caption = Cp(texts::kPaperCaption),
                          .icon = platform::MessageIcon::Exclamation},
                         owner);
}

} // namespace

void PrintWithDialog(const PaperServices& services, QWidget* owner, const std::string& name,
                     const platform::Document& document) {
  // Only a Failed result leads to a message; a cancelled dialog or a completed print returns
  // silently.
  if (services.printer.PrintWithDialog(name, document, owner) != platform::DialogPrint::Failed) {
    return;
  }
  ShowError(services, owner, texts::kPrintFailed, std::string(texts::kPrinterRefused));
}

void ExportPdf(const PaperServices& services, QWidget* owner, const std::string& name,
               const platform::Document& document) {
  const std::string title = Cp(texts::kPdfDialogTitle);
  // The dialog opens in the folder remembered under this title, falling back to services.folder,
  // with "pdf" as the default extension.
  std::string path =
      SaveFileDialog(services.files, owner, Cp(texts::kPdfFilter), title,
                     services.folders.Folder(title, services.folder), false, {}, "pdf");
  if (path.empty()) return;
  // The chosen path is remembered before the extension is added, so the next dialog opens in this
  // folder.
  services.folders.Chosen(title, path);
  path = platform::WithPdfExtension(path);
  std::string error;
  // The document metadata is the given name and "Tallyra". On failure, error holds the reason
  // shown in the message.
  if (platform::WritePdfFile(path, {name, "Tallyra"}, document, &error)) return;
  ShowError(services, owner, texts::kSaveFailed, error);
}

} // namespace tallyra
