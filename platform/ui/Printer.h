#pragma once
// Printing on the default printer, without a print dialog, or on the printer chosen in Qt's print
// dialog. QtPrinter drives QPrinter; RecordingPrinter (for tests) paints the pages into images and
// keeps them, or a self-paged document as a PDF.

#include <QImage>
#include <QRect>

#include <functional>
#include <string>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace platform {

// Paints page number page (from 0) with painter; pageRect is the printable area in the
// device's pixels (origin at its top-left corner, as the painter's).
using PagePainter = std::function<void(QPainter& painter, int page, const QRect& pageRect)>;
// Draws a whole document on device, starting each page after the first with newPage(), and ends
// its painter; false when something could not be drawn.
using DocumentPainter = std::function<bool(QPagedPaintDevice& device)>;

enum class [[nodiscard]] DialogPrint{
    Printed,
    Cancelled, // the user closed the dialog: nothing printed, nothing to report
    Failed,    // the chosen printer or file could not take the document
};

class Printer {
 public:
  virtual ~Printer() = default;
  // Prints a document of pageCount pages named documentName (Windows-1252). False, with
  // nothing printed, when there is no default printer, pageCount is below 1, or the document
  // cannot start; false too when a later page cannot start (the document is then aborted).
  [[nodiscard]] virtual bool Print(const std::string& documentName, int pageCount,
                                   const PagePainter& paint) = 0;
  // Prints a document that lays out its own pages (as many as it needs) on the default printer.
  // False, with nothing printed, when there is no default printer or draw fails.
  [[nodiscard]] virtual bool PrintDocument(const std::string& documentName,
                                           const DocumentPainter& draw) = 0;
  // Shows the print dialog (printer, copies, pages, or a PDF file) over owner and prints the
  // document as chosen there.
  virtual DialogPrint PrintWithDialog(const std::string& documentName, const DocumentPainter& draw,
                                      QWidget* owner) = 0;
};

// Asks the queue for colour, whatever its default.
class QtPrinter : public Printer {
 public:
  [[nodiscard]] bool Print(const std::string& documentName, int pageCount,
                           const PagePainter& paint) override;
  [[nodiscard]] bool PrintDocument(const std::string& documentName,
                                   const DocumentPainter& draw) override;
  DialogPrint PrintWithDialog(const std::string& documentName, const DocumentPainter& draw,
                              QWidget* owner) override;
};

class RecordingPrinter : public Printer {
 public:
  struct Document {
    std::string name;
    std::vector<QImage> pages;
    std::string pdf; // PrintDocument's
  };
  [[nodiscard]] bool Print(const std::string& documentName, int pageCount,
                           const PagePainter& paint) override;
  // Keeps the document as the PDF an A4 QPdfWriter makes of it (pages stays empty).
  [[nodiscard]] bool PrintDocument(const std::string& documentName,
                                   const DocumentPainter& draw) override;
  // Counts the dialog and, when dialogAccepts, keeps the document as PrintDocument does (with or
  // without a default printer, as the dialog can print to a file).
  DialogPrint PrintWithDialog(const std::string& documentName, const DocumentPainter& draw,
                              QWidget* owner) override;

  bool dialogAccepts = true; // false: the user cancels the print dialog
  int dialogsShown = 0;
  bool available = true;     // false: behaves as a machine without a printer
  QSize pageSize{794, 1123}; // A4 at 96 dpi, painted white before each page
  std::vector<Document> documents;
};

} // namespace platform
