#pragma once
// The update list file: a header line "KavelUpdate", then records of five lines each (key,
// version, list text, details, address) with nothing between them.

#include <functional>
#include <string>
#include <string_view>

#include "maintenance/update/UpdateList.h"

namespace maintenance {

inline constexpr std::string_view kListHeader = "KavelUpdate";

// Lines of a body: a line ends at LF, which it does not keep; every CR is dropped wherever it
// stands; a last line without LF is still a line.
class LineReader {
 public:
  explicit LineReader(std::string_view body) : body_(body) {}

  // The next line into line (emptied first); false at the end of the data.
  bool Next(std::string& line);

 private:
  std::string_view body_;
  std::size_t position_ = 0;
};

enum class ListReading {
  Read,           // the records, if any, were handed on
  HeaderMismatch, // the first line is not the header; no record was read
};

// Hands each record of the body to onRecord in file order. An empty body has no header and no
// record and reads as a list. A list that ends inside a record still offers it, its missing
// fields empty; the header alone offers one empty record.
ListReading ReadUpdateList(std::string_view body,
                           const std::function<void(UpdateEntry&&)>& onRecord);

} // namespace maintenance
