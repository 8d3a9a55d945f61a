/*
 * Prints on the default or a chosen printer through QPrinter, and records print jobs for tests.
 * Print drives a page-by-page painter. PrintDocument and PrintWithDialog hand a Document to
 * PrintOn, which prefers the document's own PDF writer and otherwise lets the document draw.
 * RecordingPrinter renders the same requests into PDF bytes or page images kept in documents, and
 * its PrintWithDialog goes through its own PrintDocument.
 */
#include "platform/ui/Printer.h"

#include "platform/pdf/Writer.h"
#include "platform/ui/CupsJob.h"
#include "platform/ui/PdfFile.h"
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
  // No default printer, or no page to print, fails before any job is started.
  if (info.isNull() || pageCount < 1) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(ToQt(documentName));
  // A queue without a colour driver description defaults to grey, which would lose Colorohm's
  // colour code and Tallyra's graph colours.
  printer.setColorMode(QPrinter::Color);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // The page's paintable area at the printer's resolution, moved to the origin, so each page
  // painter gets a rectangle starting at 0,0 in device pixels.
  const QRect pageRect(QPoint(0, 0),
                       printer.pageLayout().paintRectPixels(printer.resolution()).size());
  for (int page = 0; page < pageCount; ++page) {
    // The first page is already open after begin; each later page needs newPage, and if that fails
    // the job is aborted instead of ended.
    if (page > 0 && !printer.newPage()) {
      printer.abort();
      return false;
    }
    // save and restore keep one page's pen, brush or transform from carrying into the next.
    painter.save();
    paint(painter, page, pageRect);
    painter.restore();
  }
  return painter.end();
}

namespace {

// The document on printer as chosen: its own PDF into the PDF file or onto the queue when it has
// one, else drawn through Qt's engine.
bool PrintOn(QPrinter& printer, const std::string& documentName, const Document& document) {
  if (document.pdf) {
    // Printing to a PDF file writes the document's own PDF straight to that file, with a target
    // taken from the printer's settings; an empty file name fails.
    if (printer.outputFormat() == QPrinter::PdfFormat) {
      const std::string path = printer.outputFileName().toStdString();
      return !path.empty() && WriteOwnPdfFile(path, TargetOf(printer, documentName), document.pdf);
    }
    return PrintPdfOnQueue(printer, document.pdf, documentName);
  }
  // A drawing that fails aborts the job instead of finishing it.
  if (document.draw(printer)) return true;
  printer.abort();
  return false;
}

} // namespace

bool QtPrinter::PrintDocument(const std::string& documentName, const Document& document) {
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (info.isNull()) return false;
  QPrinter printer(info, QPrinter::HighResolution);
  printer.setDocName(ToQt(documentName));
  printer.setColorMode(QPrinter::Color); // as Print, whatever the queue's default
  return PrintOn(printer, documentName, document);
}

DialogPrint QtPrinter::PrintWithDialog(const std::string& documentName, const Document& document,
                                       QWidget* owner) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(ToQt(documentName));
  QPrintDialog dialog(&printer, owner);
  if (dialog.exec() != QDialog::Accepted) return DialogPrint::Cancelled;
  return PrintOn(printer, documentName, document) ? DialogPrint::Printed : DialogPrint::Failed;
}

DialogPrint RecordingPrinter::PrintWithDialog(const std::string& documentName,
                                              const platform::Document& document, QWidget*) {
  ++dialogsShown;
  if (!dialogAccepts) return DialogPrint::Cancelled;
  // An accepted dialog counts as a printer chosen, so the print goes ahead even when available is
  // false; the flag is put back afterwards.
  const bool wasAvailable = available;
  available = true;
  const bool printed = PrintDocument(documentName, document);
  available = wasAvailable;
  return printed ? DialogPrint::Printed : DialogPrint::Failed;
}

bool RecordingPrinter::PrintDocument(const std::string& documentName,
                                     const platform::Document& document) {
  if (!available) return false;
  if (document.pdf) {
    pdf::StringOutput out;
    // The document's own PDF is made for a PDF file's A4 page, with the document name as title and
    // no author.
    if (!document.pdf(PdfFileTarget({documentName, {}}), out)) return false;
    documents.push_back({documentName, {}, std::move(out.text), true});
    return true;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  bool drawn = false;
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    drawn = document.draw(writer);
  }
  if (!drawn) return false;
  documents.push_back({documentName, {}, buffer.data().toStdString(), false});
  return true;
}

bool RecordingPrinter::Print(const std::string& documentName, int pageCount,
                             const PagePainter& paint) {
  if (!available || pageCount < 1) return false;
  Document document{documentName, {}, {}, false};
  // Each page becomes a white RGB image of pageSize, painted over its whole rectangle and kept in
  // order.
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
