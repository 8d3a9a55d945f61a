/*
 * Splits an update list into lines and gathers each five of them after the header into a record,
 * which is handed on at once.
 */
#include "maintenance/update/ListFormat.h"

#include <algorithm>

namespace maintenance {

bool LineReader::Next(std::string& line) {
  line.clear();
  if (position_ >= body_.size()) return false;
  const std::size_t end = std::min(body_.find('\n', position_), body_.size());
  const std::string_view raw = body_.substr(position_, end - position_);
  // When the line had no LF this lands past the data, so the next call returns false. A final LF
  // makes no extra empty line: "a" then LF gives only "a".
  position_ = end + 1;
  line.reserve(raw.size());
  for (char c : raw)
    if (c != '\r') line += c;
  return true;
}

ListReading ReadUpdateList(std::string_view body,
                           const std::function<void(UpdateEntry&&)>& onRecord) {
  LineReader reader(body);
  std::string current;
  bool more = true;
  bool first = true;
  // Once the data ends, every remaining field takes the (empty) current line.
  const auto advance = [&] {
    if (more) more = reader.Next(current);
  };
  for (;;) {
    if (!reader.Next(current)) break;
    if (first) {
      first = false;
      if (current != kListHeader) return ListReading::HeaderMismatch;
      // Reads the first record's key. For a body of only the header and one LF this read fails and
      // leaves current empty, so one record of empty fields is offered and the loop ends.
      more = reader.Next(current);
    }
    UpdateEntry entry;
    entry.appKey = current;
    advance();
    entry.version = current;
    advance();
    entry.listText = current;
    advance();
    entry.detailsText = current;
    advance();
    entry.downloadUrl = current;
    onRecord(std::move(entry));
    if (!more) break;
  }
  return ListReading::Read;
}

} // namespace maintenance
