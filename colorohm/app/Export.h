#pragma once
// The resistor handed to other programs: its description or its small image on the clipboard,
// the image saved as a Windows bitmap file, and either printed on the default printer.

#include <QImage>

#include <string>

class QWidget;

namespace colorohm {

class CColorohmApp;

// Each copy replaces what the clipboard offered, so only the last form is left there.
void CopyValueText(CColorohmApp& app, const std::string& description);
void CopyImage(CColorohmApp& app, const QImage& image);
// Asks for a file (string 133's filter, default extension "bmp", overwrite question), then writes
// the image at the screen's depth. The file is replaced whole or not at all; a write that fails
// says so (string 178).
void SaveImageAs(CColorohmApp& app, const QImage& image, QWidget* owner);
// One page: the description at (50, 50) in the printer's units, or the image. String 161 when
// there is no printer or the document cannot start.
void PrintValueText(CColorohmApp& app, const std::string& description, QWidget* owner);
void PrintImage(CColorohmApp& app, const QImage& image, QWidget* owner);

// The bitmap file's bytes for image at bitsPerPixel.
std::string BitmapFileOf(const QImage& image, int bitsPerPixel);

} // namespace colorohm
