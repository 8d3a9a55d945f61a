#pragma once
// Documents the printer service's tests print, and the file they find in place beforehand.

#include "platform/pdf/Writer.h"
#include "platform/ui/Printer.h"

#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QString>

#include <string>
#include <string_view>

namespace test_documents {

// A document of pages pages, each with text; counts its drawings in *drawn.
inline platform::DocumentPainter TextDocument(const QString& text, int* drawn, int pages = 1) {
  return [text, drawn, pages](QPagedPaintDevice& device) {
    if (drawn != nullptr) ++*drawn;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (int page = 0; page < pages; ++page) {
      if (page > 0 && !device.newPage()) return false;
      painter.drawText(200, 200, text);
    }
    return painter.end();
  };
}

// A document that can write its own PDF: bytes, written in two pieces, the second refused when
// fails; the target it was asked for goes to *target, its drawings are counted in *drawn.
inline platform::Document OwnPdfDocument(const std::string& bytes, platform::PdfTarget* target,
                                         int* drawn, bool fails = false) {
  return {TextDocument("dessiné", drawn),
          [bytes, target, fails](const platform::PdfTarget& asked, platform::pdf::Output& out) {
            *target = asked;
            const std::size_t half = bytes.size() / 2;
            if (!out.Write(std::string_view(bytes).substr(0, half))) return false;
            return !fails && out.Write(std::string_view(bytes).substr(half));
          }};
}

// Puts a file at path holding "ancien", the old file a print or an export must leave or replace
// whole; false when it cannot be written.
inline bool OldFileAt(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write("ancien") == 6;
}

} // namespace test_documents
