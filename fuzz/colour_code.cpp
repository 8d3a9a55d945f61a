// Colorohm's text functions: the value field's filter and reading, the bands from a typed value,
// the description, Ohm's law on four typed fields and the standard values for a typed value.

#include "colorohm/model/ColourCode.h"
#include "colorohm/model/NumberFormat.h"
#include "colorohm/model/OhmsLaw.h"
#include "colorohm/model/StandardSeries.h"
#include "colorohm/model/ValueConversion.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto unit = colorohm::UnitFromListEntry(input.ConsumeIntegralInRange(-1, 2));
  const auto count = colorohm::NombreBandesFromIndex(input.ConsumeIntegralInRange(0, 2));
  const int toleranceEntry = input.ConsumeIntegralInRange(-1, 8);
  const int decimals = input.ConsumeIntegralInRange(0, 6);
  const auto target = static_cast<colorohm::OhmQuantity>(input.ConsumeIntegralInRange(0, 3));
  // Any id becomes "s" and its number, so 12 gives "s12"; the description and the solver then run
  // with no loaded strings.
  const colorohm::StringLookup strings = [](int id) { return "s" + std::to_string(id); };

  const std::string typed = input.ConsumeRandomLengthString(64);
  const std::string filtered = colorohm::FilterValueText(typed, unit);
  // The filtered text may hold only digits, commas and dots; anything else ends the run.
  if (filtered.find_first_not_of("0123456789,.") != std::string::npos) std::abort();
  const double milliohms = colorohm::ParseValueText(filtered, unit);
  // The negated test also rejects NaN, which fails every comparison; infinity is checked on its
  // own.
  if (!(milliohms >= 0) || std::isinf(milliohms)) std::abort();
  colorohm::MilliohmDigits(milliohms);
  // The bands from the parsed value go back to a value and then to text; these results are not
  // checked, only run.
  const colorohm::BandSet bands = colorohm::BandsFromValue(milliohms, colorohm::BandSet());
  colorohm::ValueToText(colorohm::ValueFromBands(bands));
  // The raw typed text, unfiltered, also reaches the readers, so they meet characters the filter
  // would have removed.
  colorohm::FormatNumber(colorohm::ReadUnsignedDecimal(typed), decimals);
  colorohm::FormatNumber(colorohm::ParseValueText(typed, unit), decimals);
  colorohm::UpdateStandardValues(typed, unit, toleranceEntry);
  const std::string tolerance = input.ConsumeRandomLengthString(16);
  colorohm::DescribeValue(filtered, unit, tolerance, input.ConsumeRandomLengthString(16), count,
                          strings);

  colorohm::OhmsLawFields fields{
      input.ConsumeRandomLengthString(24), input.ConsumeRandomLengthString(24),
      input.ConsumeRandomLengthString(24), input.ConsumeRemainingBytesAsString()};
  // The solver is run for each of the four targets chosen above, with fields that may be empty or
  // malformed.
  const std::string solved = colorohm::SolveOhmsLaw(target, fields, strings);
  colorohm::IsComputedResult(solved);
  colorohm::ReadOhmsLawField(fields.p);
  return 0;
}
