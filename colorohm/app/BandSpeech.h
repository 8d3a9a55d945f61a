#pragma once
// What assistive tools read of the calculator's resistor: each band slider's name (its place among
// the bands in use and what it stands for) and its value (the colour and what it means), and the
// resistor picture's description (the colours in order and the value described). Texts from the
// string table, so that a language file translates them with the colour names.

#include "colorohm/model/ColourCode.h"

#include <QString>

#include <string_view>

namespace colorohm {

// "Anneau 3 (multiplicateur)" for band 4 with 4 bands: bands the count leaves out are not counted.
QString BandSliderName(int band, NombreBandes count, const StringLookup& strings);

// "Rouge, 2" for a digit, "Rouge, × 100" for a multiplier, "Or, 5 %" for a tolerance,
// "Marron, 100 ppm/°C" for a coefficient.
QString BandValueSpeech(int band, int position, const StringLookup& strings);

// "Anneaux : marron, noir, rouge, or — " and the value described (DescribeValue's text,
// Windows-1252), with the bands the count uses.
QString ResistorDescription(const BandSet& bands, std::string_view valueDescription,
                            const StringLookup& strings);

} // namespace colorohm
