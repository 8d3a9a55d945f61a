#pragma once
// Printing on the default printer, without a print dialog, or on the printer chosen in Qt's print
// dialog. QtPrinter drives QPrinter; RecordingPrinter (for tests) paints the pages into images and
// keeps them, or a self-paged document as a PDF.
//
// A self-paged Document may also write its PDF itself: for a PDF file or a CUPS queue the
// service then takes that PDF (written for the printer's page layout) instead of drawing the
// document through Qt's PDF engine, and submits it to the queue as Qt would have.

#include <QImage>
#include <QPageLayout>
#include <QRect>

#include <concepts>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace platform::pdf {
class Output;
} // namespace platform::pdf

namespace platform {

// Paints page number page (from 0) with painter; pageRect is the printable area in the
// device's pixels (origin at its top-left corner, as the painter's).
using PagePainter = std::function<void(QPainter& painter, int page, const QRect& pageRect)>;
// Draws a whole document on device, starting each page after the first with newPage(), and ends
// its painter; false when something could not be drawn.
using DocumentPainter = std::function<bool(QPagedPaintDevice& device)>;

// The page a document writes its own PDF for: the layout and resolution of the device it would
// have been drawn on (so its pages are the same), in grey when the printer was asked for grey.
struct PdfTarget {
  QPageLayout layout;
  int resolution = 300;
  bool grayscale = false;
  std::string title;  // Windows-1252
  std::string author; // Windows-1252, may be empty
};
// Writes the whole document as a PDF to out; false when it cannot.
using PdfDocumentWriter = std::function<bool(const PdfTarget& target, pdf::Output& out)>;

// What the printer service prints: a document drawn on a paged device and, optionally, the same
// document written as a PDF directly. Made implicitly from a drawing alone.
struct Document {
  template <typename Draw>
  requires std::invocable<const Draw&, QPagedPaintDevice&> &&
      (!std::same_as<std::remove_cvref_t<Draw>, Document>)Document(Draw drawing)
      : draw(std::move(drawing)) {}
  Document(DocumentPainter drawing, PdfDocumentWriter writer)
      : draw(std::move(drawing)), pdf(std::move(writer)) {}

  DocumentPainter draw;
  PdfDocumentWriter pdf; // empty when the document can only be drawn
};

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
                                           const Document& document) = 0;
  // Shows the print dialog (printer, copies, pages, or a PDF file) over owner and prints the
  // document as chosen there.
  virtual DialogPrint PrintWithDialog(const std::string& documentName, const Document& document,
                                      QWidget* owner) = 0;
};

// Asks the default queue for colour, whatever its default (the dialog's choice stands). A
// document's own PDF goes to a PDF file chosen in the dialog (replaced whole) or to the chosen
// queue with libcups, with the options Qt's CUPS engine would pass (media, copies and collation,
// sides, and those the dialog set).
class QtPrinter : public Printer {
 public:
  [[nodiscard]] bool Print(const std::string& documentName, int pageCount,
                           const PagePainter& paint) override;
  [[nodiscard]] bool PrintDocument(const std::string& documentName,
                                   const Document& document) override;
  DialogPrint PrintWithDialog(const std::string& documentName, const Document& document,
                              QWidget* owner) override;
};

class RecordingPrinter : public Printer {
 public:
  struct Document {
    std::string name;
    std::vector<QImage> pages;
    std::string pdf;     // PrintDocument's
    bool direct = false; // pdf is the document's own
  };
  [[nodiscard]] bool Print(const std::string& documentName, int pageCount,
                           const PagePainter& paint) override;
  // Keeps the document as the PDF an A4 QPdfWriter makes of it, or as its own PDF written for
  // that page when it has one (pages stays empty).
  [[nodiscard]] bool PrintDocument(const std::string& documentName,
                                   const platform::Document& document) override;
  // Counts the dialog and, when dialogAccepts, keeps the document as PrintDocument does (with or
  // without a default printer, as the dialog can print to a file).
  DialogPrint PrintWithDialog(const std::string& documentName, const platform::Document& document,
                              QWidget* owner) override;

  bool dialogAccepts = true; // false: the user cancels the print dialog
  int dialogsShown = 0;
  bool available = true;     // false: behaves as a machine without a printer
  QSize pageSize{794, 1123}; // A4 at 96 dpi, painted white before each page
  std::vector<Document> documents;
};

} // namespace platform
