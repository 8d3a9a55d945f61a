#pragma once
// A help page's markup made safe for Qt's rich text before it is shown. No Qt.
//
// Qt lays out nested tables recursively, once per outer table and column pass, so a page of a few
// thousand nested tables overflows the stack and a few dozen take minutes; even one table of a
// few thousand cells takes a second, and any element nested thousands deep makes its parser and
// layout walk long chains. A help page is a file from outside:
// its elements are read here and written again in a plain form Qt cannot read differently, and
// elements past the depth limits are left out (their content stays, one level up).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Elements open at once, of any kind.
inline constexpr int kMaxPageNesting = 32;
// Tables open at once (each nested table multiplies the layout's work).
inline constexpr int kMaxPageTables = 3;
// Tables, rows and cells of one page, those inside another table counting double, those inside
// two counting four times; past them, table markup is left out and its content kept.
inline constexpr int kMaxPageCells = 1000;
// Bytes of text inside tables, counted the same way; past them, the tables open are closed and
// the rest of the page has none.
inline constexpr std::size_t kMaxPageTableText = std::size_t{128} << 10;
// Bytes of one page that are shown; the rest is left out.
inline constexpr std::size_t kMaxPageBytes = std::size_t{512} << 10;

// The page (its bytes, in whatever ASCII-compatible charset it declares) rewritten within the
// limits above: comments and declarations left out, text '<' written as "&lt;", each kept tag
// written as <name attr="value"> with its values quoted, elements that cannot hold others closed
// at once, and table parts outside a table left out.
std::string BoundedPage(std::string_view html);

} // namespace platform
