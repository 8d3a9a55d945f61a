/*
 * Implements colorcode's five commands on top of colorohm's model. Each command turns its UTF-8
 * arguments into CP1252 for the model and the string table, and PrintLine converts every result
 * back to UTF-8 on stdout. The value, series and smd commands share two helpers. ParseValueArgs
 * splits one optional integer option from the TEXT UNIT pair. FieldText filters the text as the
 * value field would, before ParseValueText reads it. Problems go to stderr with kUsageError; only
 * an unreadable smd code returns kBadCode.
 */
#include "tools/colorcode/Commands.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>

#include "colorohm/model/OhmsLaw.h"
#include "colorohm/model/SmdCode.h"
#include "colorohm/model/StandardSeries.h"
#include "colorohm/model/ValueConversion.h"
#include "platform/text/Text.h"
#include "resources/ColorohmResources.h"
#include "tools/colorcode/ColourNames.h"

namespace colorcode {

const char kBandsUsage[] =
    "usage: colorcode bands DIGIT DIGIT [DIGIT] MULTIPLIER TOLERANCE [COEFFICIENT]\n"
    "  4, 5 or 6 colours in band order; prints the resistor as Colorohm describes it,\n"
    "  e.g. \"colorcode bands jaune violet rouge or\" prints \"4,7 kOhms \xC3\xA0 5 %\".\n"
    "  Colours are named as in Colorohm (Noir, Marron, ...) or in English (black, brown, ...),\n"
    "  in any case, accents optional.\n";
const char kValueUsage[] =
    "usage: colorcode value TEXT UNIT [--bands 4|5|6]\n"
    "  The colours of the digit bands and the multiplier for a value typed in UNIT\n"
    "  (Ohms, kOhms or MOhms); 6 bands unless told.\n";
const char kSeriesUsage[] =
    "usage: colorcode series TEXT UNIT [--tolerance INDEX] [--both]\n"
    "  The nearest value of each standard series E3 to E192 for a value typed in UNIT\n"
    "  (Ohms, kOhms or MOhms). INDEX is the tolerance list's entry, 0 (10 %) to 7 (0.05 %);\n"
    "  the series that matches it is marked with '*'. --both adds, after a tab each, the\n"
    "  nearest values below and above across decade limits, with their deviations.\n";
const char kSmdUsage[] =
    "usage: colorcode smd CODE\n"
    "       colorcode smd --value TEXT UNIT\n"
    "  The value a surface-mount resistor's marking code denotes (472, 4701, 4R7, 01C),\n"
    "  or every code of a value typed in UNIT, one line per kind: 3-digit, 4-digit, eia96.\n"
    "  An unreadable code exits with 1.\n";
const char kOhmUsage[] =
    "usage: colorcode ohm [--R X] [--U X] [--I X] [--P X] TARGET\n"
    "  Computes TARGET (R, U, I or P) from the other quantities as Colorohm's side bar does;\n"
    "  X is a number with a decimal comma or point.\n";

namespace {

using namespace colorohm;

// Each lookup constructs a fresh ColorohmResources and asks it for the string id.
const StringLookup kStrings = [](int id) { return ColorohmResources().String(id); };

int Usage(const char* usage) {
  std::fputs(usage, stderr);
  return kUsageError;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "colorcode: %s\n", message.c_str());
  return kUsageError;
}

void PrintLine(std::string_view cp1252) {
  const std::string text = platform::Utf8FromCp1252(cp1252) + "\n";
  std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string Quoted(std::string_view utf8) { return "\"" + std::string(utf8) + "\""; }

// The whole text must be a number within [low, high], inclusive. For example, "5x" fails because
// parsing stops before the 'x', and "+5" or " 5" fail because from_chars accepts neither.
std::optional<int> ParseInt(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
    return std::nullopt;
  return value;
}

std::optional<UnitIndex> ParseUnit(std::string_view text) {
  // Only the first three unit list entries are tried. Each is matched case-insensitively against
  // its unit's word.
  for (int entry = 0; entry < 3; ++entry) {
    const UnitIndex unit = UnitFromListEntry(entry);
    if (platform::EqualsNoCase(text, UnitOf(unit)->word)) return unit;
  }
  return std::nullopt;
}

// Coefficient falls out of the switch to the final return, as would any value outside the listed
// cases.
std::string_view KindName(BandKind kind) {
  switch (kind) {
    case BandKind::Digit:
      return "digit";
    case BandKind::Multiplier:
      return "multiplier";
    case BandKind::Tolerance:
      return "tolerance";
    case BandKind::Coefficient:
      break;
  }
  return "temperature coefficient";
}

// Positions count from 1: the first entry in the kind's list is position 1. A colour absent from
// that list yields nullopt.
std::optional<int> PositionOfColour(BandKind kind, BandColour colour) {
  const auto positions = PositionsOf(kind);
  for (std::size_t i = 0; i < positions.size(); ++i)
    if (positions[i].colour == colour) return static_cast<int>(i) + 1;
  return std::nullopt;
}

// TEXT and UNIT, and the value of one optional integer option.
struct ValueArgs {
  std::string_view text;
  UnitIndex unit = UnitIndex::None;
  std::optional<int> option;
};

// The option may appear anywhere, and a later occurrence overrides an earlier one. A missing or
// out-of-range option value fails. Exactly two other arguments must remain, and they are read as
// TEXT then UNIT.
std::optional<ValueArgs> ParseValueArgs(const Args& args, std::string_view optionName, int low,
                                        int high) {
  ValueArgs parsed;
  Args positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != optionName) {
      positional.push_back(args[i]);
      continue;
    }
    if (i + 1 >= args.size()) return std::nullopt;
    parsed.option = ParseInt(args[++i], low, high);
    if (!parsed.option) return std::nullopt;
  }
  if (positional.size() != 2) return std::nullopt;
  const std::optional<UnitIndex> unit = ParseUnit(positional[1]);
  if (!unit) return std::nullopt;
  parsed.text = positional[0];
  parsed.unit = *unit;
  return parsed;
}

// The text as the value field would keep it.
std::string FieldText(const ValueArgs& args) {
  // The typed UTF-8 text is converted to CP1252 before the unit's filter keeps the characters it
  // accepts.
  return FilterValueText(platform::Cp1252FromUtf8(args.text), args.unit);
}

} // namespace

int Bands(const Args& args) {
  if (args.size() < 4 || args.size() > 6) return Usage(kBandsUsage);
  // Four colours have no third digit band and no coefficient band, so they fill bands 1, 2, 4 and
  // 5. For example, "jaune violet rouge or" puts jaune on band 1 and rouge on the multiplier band
  // 4. Five or six colours fill the bands in order, and five leaves band 6 untouched.
  static constexpr int kFour[] = {1, 2, 4, 5};
  static constexpr int kMore[] = {1, 2, 3, 4, 5, 6};
  const int* bandOf = args.size() == 4 ? kFour : kMore;

  BandSet bands;
  // The count index is the argument count minus 4: 0 for four bands, 1 for five, 2 for six.
  bands.SetCount(NombreBandesFromIndex(static_cast<int>(args.size()) - 4));
  for (std::size_t i = 0; i < args.size(); ++i) {
    const int band = bandOf[i];
    const std::optional<BandColour> colour =
        ColourFromName(platform::Cp1252FromUtf8(args[i]), kStrings);
    if (!colour) return Fail("unknown colour " + Quoted(args[i]));
    // A colour known by name can still be refused, when the kind of its band has no position of
    // that colour.
    const std::optional<int> position = PositionOfColour(KindOfBand(band), *colour);
    if (!position)
      return Fail(Quoted(args[i]) + " is not a colour of band " + std::to_string(band) + " (" +
                  std::string(KindName(KindOfBand(band))) + ")");
    bands.SetPosition(band, *position);
  }

  const ValueText value = ValueToText(ValueFromBands(bands));
  // The value computed from the bands is turned into text and a unit. The tolerance and
  // coefficient texts are picked by the list entries of the positions of bands 5 and 6.
  PrintLine(DescribeValue(
      value.text, value.unit, ToleranceTexts()[ListEntryOfPosition(bands.Position(5))],
      CoefficientTexts()[ListEntryOfPosition(bands.Position(6))], bands.Count(), kStrings));
  return 0;
}

int Value(const Args& args) {
  const std::optional<ValueArgs> parsed = ParseValueArgs(args, "--bands", 4, 6);
  if (!parsed) return Usage(kValueUsage);
  BandSet bands;
  // With no --bands, 6 bands are used, which is count index 2.
  bands.SetCount(NombreBandesFromIndex(parsed->option.value_or(6) - 4));
  // BandsFromValue receives a set that already carries the chosen count.
  bands = BandsFromValue(ParseValueText(FieldText(*parsed), parsed->unit), bands);

  std::string names;
  // Only bands 1 to 4 are printed, that is, the digits and the multiplier. Bands not in use at
  // this count, such as band 3 with four bands, are skipped. The names are separated by single
  // spaces.
  for (int band = 1; band <= 4; ++band) {
    if (!BandInUse(band, bands.Count())) continue;
    if (!names.empty()) names += ' ';
    names += kStrings(ColourNameId(PositionEntry(KindOfBand(band), bands.Position(band)).colour));
  }
  PrintLine(names);
  return 0;
}

int Series(const Args& args) {
  Args rest;
  bool both = false;
  // --both is removed first. It takes no value, so ParseValueArgs would otherwise count it as a
  // third positional argument.
  for (std::string_view arg : args) {
    if (arg == "--both")
      both = true;
    else
      rest.push_back(arg);
  }
  const std::optional<ValueArgs> parsed = ParseValueArgs(rest, "--tolerance", 0, 7);
  if (!parsed) return Usage(kSeriesUsage);
  const std::string text = FieldText(*parsed);
  const StandardValues values =
      UpdateStandardValues(text, parsed->unit, parsed->option.value_or(-1));
  // The parsed value is divided by 1e3 before the nearest-value search, as smd does before
  // encoding.
  const auto sides = NearestOnBothSides(ParseValueText(text, parsed->unit) / 1e3);
  for (int i = 0; i < kSeriesCount; ++i) {
    // The highlighted series gets "* " and every other series two spaces, so the texts stay
    // aligned.
    std::string line = (values.highlighted == i ? "* " : "  ") + values.texts[i];
    // When no nearest values can be found, --both silently adds nothing.
    if (both && sides) {
      const BothSides& side = (*sides)[static_cast<std::size_t>(i)];
      line += "\t" + DescribeNearest(side.below) + "\t" + DescribeNearest(side.above);
    }
    PrintLine(line);
  }
  return 0;
}

int Smd(const Args& args) {
  // A single argument other than --value is a code to decode. "smd --value" on its own falls
  // through to the usage below.
  if (args.size() == 1 && args[0] != "--value") {
    const std::optional<double> ohms = DecodeSmdCode(args[0]);
    if (!ohms) {
      // Exits with kBadCode (1) rather than the usage error (2), so scripts can tell the two
      // apart.
      std::fprintf(stderr, "colorcode: code illisible %s\n", Quoted(args[0]).c_str());
      return kBadCode;
    }
    PrintLine(FormatOhms(*ohms));
    return 0;
  }
  if (args.size() != 3 || args[0] != "--value") return Usage(kSmdUsage);
  const std::optional<UnitIndex> unit = ParseUnit(args[2]);
  if (!unit) return Usage(kSmdUsage);
  // The ValueArgs option is left empty, since smd takes no integer option.
  const double ohms = ParseValueText(FieldText({args[1], *unit, {}}), *unit) / 1e3;
  for (const SmdCode& code : EncodeSmdCodes(ohms))
    PrintLine(std::string(SmdCodeKindName(code.kind)) + "\t" + code.code);
  return 0;
}

int Ohm(const Args& args) {
  OhmsLawFields fields;
  std::optional<OhmQuantity> target;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Each quantity option points at its field. A repeated option overwrites the text given
    // earlier.
    std::string* field = args[i] == "--R"   ? &fields.r
                         : args[i] == "--U" ? &fields.u
                         : args[i] == "--I" ? &fields.i
                         : args[i] == "--P" ? &fields.p
                                            : nullptr;
    if (field) {
      if (i + 1 >= args.size()) return Usage(kOhmUsage);
      *field = platform::Cp1252FromUtf8(args[++i]);
      continue;
    }
    // Any other argument must be a single letter naming the target, given only once. A second
    // target, or a longer word, is a usage error.
    if (target || args[i].size() != 1) return Usage(kOhmUsage);
    // Upper-casing the letter makes "r" and "R" equivalent.
    switch (platform::ToUpperCp1252(args[i][0])) {
      case 'R':
        target = OhmQuantity::R;
        break;
      case 'U':
        target = OhmQuantity::U;
        break;
      case 'I':
        target = OhmQuantity::I;
        break;
      case 'P':
        target = OhmQuantity::P;
        break;
      default:
        return Usage(kOhmUsage);
    }
  }
  if (!target) return Usage(kOhmUsage);
  // The fields are passed as typed and converted to CP1252, so the solver reads the decimal comma
  // or point itself.
  PrintLine(SolveOhmsLaw(*target, fields, kStrings));
  return 0;
}

} // namespace colorcode
