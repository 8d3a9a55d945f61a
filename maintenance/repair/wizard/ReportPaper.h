#pragma once
// The report on paper and in PDF files: its title, then the text report's lines (the errors, each
// with its facts, then the machine's readings) on as many pages as they need. A line wider than
// the page wraps at its blanks; a page ends before a line that would not fit whole.

#include <QString>

class QPagedPaintDevice;

namespace maintenance {

// Draws title and text (lines ending with LF or CR LF) on device from its first page and ends the
// painter. The text keeps at least 15 mm from the paper's edges. False when the device cannot be
// painted on or a page cannot start.
[[nodiscard]] bool DrawReportDocument(QPagedPaintDevice& device, const QString& title,
                                      const QString& text);

} // namespace maintenance
