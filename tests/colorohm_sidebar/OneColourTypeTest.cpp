// Both headers in one source: two colour types of the same name would not even compile here.
#include "colorohm/model/ColourCode.h"
#include "colorohm/sidebar/SideBarMeasures.h"

#include <gtest/gtest.h>

namespace colorohm {
namespace {

TEST(OneColourTypeTest, ModelAndSideBarRgbAreOneType) {
  const Rgb brown = PositionEntry(BandKind::Digit, 2).paint;
  EXPECT_EQ(LightenColour(brown, 1.0), (Rgb{255, 255, 255}));
  EXPECT_EQ(LightenColour(brown, 0.5), (Rgb{195, 182, 163}));
}

} // namespace
} // namespace colorohm
