#pragma once
// The results list on paper: the export's four columns under their names, every row, on as many
// pages as the rows need, the names again at the top of each page. Drawn straight on a paged
// device (the printer, a PDF file) page after page as the rows are read, so nothing but the
// load's compact rows is held, whatever the number of results.

class QPagedPaintDevice;

namespace tallyra {

class ExportTable;

// Draws table on device from its first page; a text wider than its column wraps, a row taller
// than a whole page is cut at the page's end. False when the device cannot be painted on or a
// page cannot start.
[[nodiscard]] bool DrawResultsDocument(QPagedPaintDevice& device, const ExportTable& table);

} // namespace tallyra
