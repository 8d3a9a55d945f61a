/*
 * Builds the one-page value and image documents and offers them through the print dialog and as
 * PDF files. AddPaperCommands stores four closures under the command ids. Each closure asks for
 * the text or image when it runs, wraps the matching page painter with OnePage, and passes the
 * document to PrintWithDialog or ExportPdf. The direct prints in the export code use the same page
 * painters.
 */
#include "colorohm/app/ExportPaper.h"

#include "colorohm/app/ColorohmApp.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/PdfFile.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtText.h"

#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>

namespace colorohm {
namespace {

constexpr int kStringPrintFailed = 161;
constexpr int kStringPdfFilter = 240;
constexpr int kStringPdfFailed = 241;

void ShowMessage(CColorohmApp& app, int id, QWidget* owner) {
  app.Messages().Show({.text = app.Resources().String(id), .caption = app.ApplicationName()},
                      owner);
}

platform::DocumentPainter OnePage(std::function<void(QPainter&)> paint) {
  // The painting function is moved into the document. It returns false when painting cannot start
  // on the device, and otherwise what end() reports.
  return [paint = std::move(paint)](QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device)) return false;
    paint(painter);
    return painter.end();
  };
}

void PrintWithDialog(CColorohmApp& app, const platform::DocumentPainter& document, QWidget* owner) {
  // Only a failed print shows string 161; any other outcome of the dialog is silent.
  if (app.Outside().printer->PrintWithDialog(app.ApplicationName(), document, owner) ==
      platform::DialogPrint::Failed) {
    ShowMessage(app, kStringPrintFailed, owner);
  }
}

void ExportPdf(CColorohmApp& app, const platform::DocumentPainter& document, QWidget* owner) {
  platform::FileDialogRequest request;
  request.filter = app.Resources().String(kStringPdfFilter);
  request.defaultExtension = "pdf";
  request.confirmOverwrite = true;
  // No start folder is given, and none is remembered afterwards.
  const std::string path = app.Outside().fileDialogs->Save(request, owner);
  if (path.empty()) return;
  const std::string name = app.ApplicationName();
  // WithPdfExtension gives the chosen path its extension, and the application name fills both
  // document fields.
  if (!platform::WritePdfFile(platform::WithPdfExtension(path), {name, name}, document)) {
    ShowMessage(app, kStringPdfFailed, owner);
  }
}

} // namespace

void PaintValuePage(QPainter& painter, const std::string& description) {
  const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // The font is rebuilt for the painter's device so its point size holds at that device's
  // resolution. Adding the ascent puts the top of the text, not its baseline, at y = 50.
  painter.setFont(QFont(font, painter.device()));
  painter.drawText(QPoint(50, 50 + painter.fontMetrics().ascent()), platform::ToQt(description));
}

void PaintImagePage(QPainter& painter, const QImage& image) {
  // At 600 dpi the scale is 6.25, so an image 100 pixels wide covers 625 device units, the width
  // it has on a 96 dpi screen.
  const double scale = painter.device()->logicalDpiX() / 96.0;
  // A PDF would otherwise hold the image as JPEG, which shifts the band colours.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.drawImage(QRectF(50, 50, image.width() * scale, image.height() * scale), image);
}

void AddPaperCommands(CColorohmApp& app, std::map<int, std::function<void()>>& commands,
                      std::function<std::string()> value, std::function<QImage()> image,
                      QWidget* owner) {
  const auto valueDocument = [value] {
    // value() is called when the command runs and its text is copied into the page, so each print
    // shows the value of that moment.
    return OnePage([text = value()](QPainter& painter) { PaintValuePage(painter, text); });
  };
  const auto imageDocument = [image] {
    return OnePage([picture = image()](QPainter& painter) { PaintImagePage(painter, picture); });
  };
  // The closures hold app by reference and owner as a pointer, so both must outlive the map.
  // Existing entries under these ids are replaced.
  commands[kCmdPrintValueDialog] = [&app, valueDocument, owner] {
    PrintWithDialog(app, valueDocument(), owner);
  };
  commands[kCmdPdfValue] = [&app, valueDocument, owner] { ExportPdf(app, valueDocument(), owner); };
  commands[kCmdPrintImageDialog] = [&app, imageDocument, owner] {
    PrintWithDialog(app, imageDocument(), owner);
  };
  commands[kCmdPdfImage] = [&app, imageDocument, owner] { ExportPdf(app, imageDocument(), owner); };
}

} // namespace colorohm
