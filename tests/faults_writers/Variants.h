#pragma once
// The contents the fault tests have their writers write, made the same way by the writer program
// and by the tests that check what it left: two versions of each setting record, a picture.

#include "colorohm/app/Settings.h"
#include "tallyra/core/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

namespace faults {

// Variant 0 and 1 differ in every value, so a save cut between two of them is seen.
inline tallyra::Settings TallyraSettings(int variant) {
  tallyra::Settings s;
  s.dataPath = "/srv/r\xC3\xA9sultats/" + std::to_string(variant) + "/mt.dat";
  s.scoreUnit = tallyra::ScoreUnitOf(variant % 2);
  s.sortOrder = 3 + variant;
  s.showToolbar = variant == 0 ? 1 : -1;
  s.showStatusBar = variant == 0 ? 1 : 0;
  s.flatToolbar = variant == 0 ? 1 : 0;
  s.toolbarCaptions = variant == 0 ? 0 : 1;
  s.windowState = variant == 0 ? 0 : 2;
  return s;
}

inline bool SameTallyraSettings(const tallyra::Settings& a, const tallyra::Settings& b) {
  return a.dataPath == b.dataPath && a.scoreUnit == b.scoreUnit && a.sortOrder == b.sortOrder &&
         a.showToolbar == b.showToolbar && a.showStatusBar == b.showStatusBar &&
         a.flatToolbar == b.flatToolbar && a.toolbarCaptions == b.toolbarCaptions &&
         a.windowState == b.windowState;
}

inline std::string TallyraExePath(int variant) {
  return "/opt/Tallyra-" + std::to_string(variant) + "/Tallyra";
}

inline colorohm::SettingsRecord ColorohmSettings(int variant) {
  colorohm::SettingsRecord r = colorohm::DefaultSettings(variant);
  const int v = variant + 1;
  r.premierDemarrage = variant;
  r.nombreBandes = v;
  for (int i = 0; i < colorohm::kSeriesSettings; ++i) r.utiliserSerie[i] = (i + v) % 2;
  r.utiliserDegrade = variant;
  r.premierPlan = v;
  r.afficherBarreLaterale = variant;
  r.sensAffichage = v;
  r.imageFond = "/images/fond-" + std::to_string(variant) + ".bmp";
  r.langue = variant == 0 ? "" : "English";
  r.posX = 100 * v;
  r.posY = -30 * v;
  for (int i = 0; i < colorohm::kBandSettings; ++i) r.bande[i] = i * v;
  for (int i = 0; i < colorohm::kGroupSettings; ++i) r.groupe[i] = (i + variant) % 2;
  return r;
}

// width × height pixels 0xRRGGBB, top row first, different for every seed.
inline std::vector<std::uint32_t> Picture(int width, int height, int seed) {
  std::vector<std::uint32_t> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels.push_back(static_cast<std::uint32_t>(x * 7 + y * 131 + seed * 40503) & 0xFFFFFF);
  return pixels;
}

} // namespace faults
