#include "platform/ui/Printer.h"

#include "platform/ui/QtText.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

bool QtPrinter::Print(const std::string& documentName, int pageCount, const PagePainter& paint) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull() || pageCount < 1) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(ToQt(documentName));
  // A queue without a colour driver description defaults to grey, which would lose Colorohm's
  // colour code and Tallyra's graph colours.
  printer.setColorMode(QPrinter::Color);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect pageRect(QPoint(0, 0),
                       printer.pageLayout().paintRectPixels(printer.resolution()).size());
  for (int page = 0; page < pageCount; ++page) {
    if (page > 0 && !printer.newPage()) {
      printer.abort();
      return false;
    }
    painter.save();
    paint(painter, page, pageRect);
    painter.restore();
  }
  return painter.end();
}

bool QtPrinter::PrintDocument(const std::string& documentName, const DocumentPainter& draw) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(ToQt(documentName));
  if (draw(printer)) return true;
  printer.abort();
  return false;
}

DialogPrint QtPrinter::PrintWithDialog(const std::string& documentName, const DocumentPainter& draw,
                                       QWidget* owner) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(ToQt(documentName));
  QPrintDialog dialog(&printer, owner);
  if (dialog.exec() != QDialog::Accepted) return DialogPrint::Cancelled;
  if (draw(printer)) return DialogPrint::Printed;
  printer.abort();
  return DialogPrint::Failed;
}

DialogPrint RecordingPrinter::PrintWithDialog(const std::string& documentName,
                                              const DocumentPainter& draw, QWidget*) {
  ++dialogsShown;
  if (!dialogAccepts) return DialogPrint::Cancelled;
  const bool wasAvailable = available;
  available = true;
  const bool printed = PrintDocument(documentName, draw);
  available = wasAvailable;
  return printed ? DialogPrint::Printed : DialogPrint::Failed;
}

bool RecordingPrinter::PrintDocument(const std::string& documentName, const DocumentPainter& draw) {
  if (!available) return false;
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    drawn = draw(writer);
  }
  if (!drawn) return false;
  documents.push_back({documentName, {}, buffer.data().toStdString()});
  return true;
}

bool RecordingPrinter::Print(const std::string& documentName, int pageCount,
                             const PagePainter& paint) {
  if (!available || pageCount < 1) return false;
  Document document{documentName, {}, {}};
  for (int page = 0; page < pageCount; ++page) {
    QImage image(pageSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, page, image.rect());
    painter.end();
    document.pages.push_back(std::move(image));
  }
  documents.push_back(std::move(document));
  return true;
}

} // namespace platform
