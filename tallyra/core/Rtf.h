#pragma once
// A reader of RTF documents that keeps their plain text, as a rich text box shows it, without
// their formatting. Enough of RTF for what word processors and Mentiva's editor write: groups,
// control words and symbols, \par \line \tab, table cells and rows (each ends a line), \'hh in
// the code page in force (\ansicpg, then the current font's \fcharset), \uN with its \ucN
// fallback count (kept per group, negative N read as N + 65536, surrogate pairs joined), \binN
// data skipped, and the destinations that hold no text skipped (font, colour and style tables,
// document information, pictures, objects, "\*" groups, field instructions; a field's result is
// kept).
//
// Text comes out in UTF-8 with LF line ends. A malformed document gives what was read up to
// the fault; nothing is ever thrown.

#include <string>
#include <string_view>

namespace tallyra {

// The plain text of an RTF document, UTF-8.
std::string RtfPlainText(std::string_view rtf);

// Whether value is RTF: its first five characters, upper-cased, are "{\RTF".
bool LooksLikeRtf(std::string_view value);

// RtfToText of the details window: the plain text of an RTF value, or the value (Windows-1252)
// unchanged; UTF-8 either way.
std::string RtfToText(std::string_view value);

} // namespace tallyra
