#pragma once
// The value and the image on paper: the page the direct print draws, also through the print
// dialog (printer, copies, or a PDF file chosen there) and as a PDF file through the save dialog.
// The print menu lists these commands after the two direct prints.

#include <QImage>

#include <functional>
#include <map>
#include <string>

class QPainter;
class QWidget;

namespace colorohm {

class CColorohmApp;

enum PaperCommandId {
  kCmdPrintValueDialog = 32800,
  kCmdPdfValue = 32801,
  kCmdPrintImageDialog = 32802,
  kCmdPdfImage = 32803,
};

// The one page of each document: the description at (50, 50) in the device's units, or the
// image at the size it has on a 96 dpi screen from there.
void PaintValuePage(QPainter& painter, const std::string& description);
void PaintImagePage(QPainter& painter, const QImage& image);

// Registers the four commands; value and image give the document when a command runs.
void AddPaperCommands(CColorohmApp& app, std::map<int, std::function<void()>>& commands,
                      std::function<std::string()> value, std::function<QImage()> image,
                      QWidget* owner);

} // namespace colorohm
