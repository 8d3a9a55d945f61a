/*
 * Hands the current resistor to the clipboard, to a bitmap file and to the default printer.
 * Printing goes through PrintPage, which holds a wait cursor for the whole job and draws with the
 * page painters shared with the paper commands. Saving reduces the image to red, green and blue
 * values and encodes them at the screen's depth. Failures show a resource string with the
 * application name as caption.
 */
#include "colorohm/app/Export.h"

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ExportPaper.h"
#include "colorohm/model/BitmapFile.h"
#include "platform/files/Files.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>

#include <filesystem>

namespace colorohm {

namespace {

constexpr int kStringBitmapFilter = 133;
constexpr int kStringPrintFailed = 161;
constexpr int kStringSaveFailed = 178;

void ShowMessage(CColorohmApp& app, int id, QWidget* owner) {
  app.Messages().Show({.text = app.Resources().String(id), .caption = app.ApplicationName()},
                      owner);
}

class WaitCursor {
 public:
  // Scoped: the override cursor is restored when the object leaves scope, on every return path.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

void PrintPage(CColorohmApp& app, const platform::PagePainter& paint, QWidget* owner) {
  WaitCursor wait;
  // The job is one page, and a false result from the printer shows string 161.
  if (!app.Outside().printer->Print(app.ApplicationName(), 1, paint))
    ShowMessage(app, kStringPrintFailed, owner);
}

} // namespace

std::string BitmapFileOf(const QImage& image, int bitsPerPixel) {
  // Converting first makes every scan line an array of QRgb, whatever the source format. The mask
  // then drops the top alpha byte, so only red, green and blue reach the encoder, row by row from
  // the top; a 3x2 image gives 6 values.
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(std::size_t(rgb.width()) * rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) pixels.push_back(line[x] & 0xFFFFFF);
  }
  return EncodeBitmapFile(rgb.width(), rgb.height(), bitsPerPixel, pixels);
}

void CopyValueText(CColorohmApp& app, const std::string& description) {
  app.Outside().clipboard->SetText(description);
}

void CopyImage(CColorohmApp& app, const QImage& image) { app.Outside().clipboard->SetImage(image); }

void SaveImageAs(CColorohmApp& app, const QImage& image, QWidget* owner) {
  platform::FileDialogRequest request;
  request.filter = app.Resources().String(kStringBitmapFilter);
  request.defaultExtension = "bmp";
  request.confirmOverwrite = true;
  request.folder = app.LastFolders().saveImage;
  const std::string path = app.Outside().fileDialogs->Save(request, owner);
  if (path.empty()) return;
  // The folder is remembered as soon as a file is chosen, even if the write then fails.
  app.LastFolders().saveImage = std::filesystem::path(path).parent_path().string();
  // Without a depth query the file is written at 32 bits per pixel.
  const int depth = app.Outside().screenDepth ? app.Outside().screenDepth() : 32;
  std::string error;
  if (!platform::WriteFileAtomically(path, BitmapFileOf(image, depth), &error))
    ShowMessage(app, kStringSaveFailed, owner);
}

void PrintValueText(CColorohmApp& app, const std::string& description, QWidget* owner) {
  // The painter captures description by reference, so it has to be used before Print returns.
  PrintPage(
      app, [&](QPainter& painter, int, const QRect&) { PaintValuePage(painter, description); },
      owner);
}

void PrintImage(CColorohmApp& app, const QImage& image, QWidget* owner) {
  PrintPage(
      app, [&](QPainter& painter, int, const QRect&) { PaintImagePage(painter, image); }, owner);
}

} // namespace colorohm
