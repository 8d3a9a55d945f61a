/*
 * Builds the texts assistive tools read for the band sliders and the resistor picture. Each band's
 * kind, from KindOfBand, decides how its position is put into words: a digit, a multiplier factor,
 * or an entry of the tolerance or coefficient texts. Colour names and labels are fetched through
 * the caller's StringLookup by string id, so a language's string table translates them.
 */
#include "colorohm/app/BandSpeech.h"

#include "colorohm/model/NumberFormat.h"
#include "platform/ui/QtText.h"

#include <QStringList>

namespace colorohm {
namespace {

constexpr int kStringBand = 41100;
// Band n's meaning is string kStringFirstMeaning + n - 1.
constexpr int kStringFirstMeaning = 41101; // to 41106, bands 1 to 6
constexpr int kStringBands = 41108;

QString ColourName(int band, int position, const StringLookup& strings) {
  return platform::ToQt(strings(ColourNameId(PositionEntry(KindOfBand(band), position).colour)));
}

} // namespace

QString BandSliderName(int band, NombreBandes count, const StringLookup& strings) {
  // Counts the bands in use up to and including this one. With four bands, band 3 is out of use,
  // so band 4 gets place 3.
  int place = 0;
  for (int before = 1; before <= band; ++before)
    if (BandInUse(before, count)) ++place;
  // A band out of use is not counted, so it keeps its own number.
  if (!BandInUse(band, count)) place = band;
  return platform::ToQt(strings(kStringBand)) + QString::number(place) + QStringLiteral(" (") +
         platform::ToQt(strings(kStringFirstMeaning + band - 1)) + QLatin1Char(')');
}

QString BandValueSpeech(int band, int position, const StringLookup& strings) {
  const BandKind kind = KindOfBand(band);
  // The position is clamped to the kind's range before it indexes any table.
  position = ClampPosition(kind, position);
  QString meaning;
  switch (kind) {
    case BandKind::Digit:
      meaning = QString::number(DigitOfPosition(position));
      break;
    case BandKind::Multiplier:
      meaning = QStringLiteral("× ") + platform::ToQt(FormatNumber(MultiplierFactor(position), 2));
      break;
    case BandKind::Tolerance:
      // Converts the slider position into the list entry whose text is read out.
      meaning = platform::ToQt(ToleranceTexts()[ListEntryOfPosition(position)]);
      break;
    case BandKind::Coefficient:
      meaning = platform::ToQt(CoefficientTexts()[ListEntryOfPosition(position)]);
      break;
  }
  return ColourName(band, position, strings) + QStringLiteral(", ") + meaning;
}

QString ResistorDescription(const BandSet& bands, std::string_view valueDescription,
                            const StringLookup& strings) {
  QStringList colours;
  // Only the bands in use are listed, lowercased and joined by ", ".
  for (int band = 1; band <= BandSet::kBands; ++band)
    if (BandInUse(band, bands.Count()))
      colours << ColourName(band, bands.Position(band), strings).toLower();
  return platform::ToQt(strings(kStringBands)) + colours.join(QStringLiteral(", ")) +
         QStringLiteral(" — ") + platform::ToQt(valueDescription);
}

} // namespace colorohm
