/*
 * Maps the settings record onto the store. ExchangeSettings runs inside one store transaction and
 * walks every value through an Exchanger, which converts each UTF-8 section and name to
 * Windows-1252 before handing it to the platform value exchanger, which reads or writes depending
 * on the mode. Values land in a working copy that replaces the record only after a successful
 * load.
 */
#include "colorohm/app/Settings.h"

#include "platform/text/Text.h"

#include <cstdio>
#include <string_view>

namespace colorohm {
namespace {

// Section and value names are written here in UTF-8 and stored in Windows-1252.
class Exchanger {
 public:
  Exchanger(platform::RegistryStore& store, Exchange mode) : values_(store, kSettingsKey, mode) {}

  void Text(std::string_view section, std::string_view name, std::string& value) {
    values_.Text(platform::Cp1252FromUtf8(section), platform::Cp1252FromUtf8(name), value);
  }
  void Integer(std::string_view section, std::string_view name, int& value) {
    values_.Integer(platform::Cp1252FromUtf8(section), platform::Cp1252FromUtf8(name), value);
  }
  // Enum settings travel as their stored number, and SetStored turns an out-of-range number read
  // from the store back into the default; for example, a stored 7 for the band count reads as Six.
  template <typename Enum, Enum First, Enum Last, Enum Default>
  void Integer(std::string_view section, std::string_view name,
               EnumSetting<Enum, First, Last, Default>& setting) {
    int stored = setting.Stored();
    Integer(section, name, stored);
    setting.SetStored(stored);
  }
  platform::RegResult Result() const { return values_.Result(); }

 private:
  platform::ValueExchanger values_;
};

// Builds numbered value names. Series names count from 0, while band and group names count from 1,
// so bande[0] is stored as "Bande 1".
std::string Numbered(const char* format, int n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

} // namespace

int DefaultStyleAffichage(maintenance::WinVersionCode version, bool themeActive) {
  // A known version older than Windows XP always gets the classic look (1), whatever the theme.
  if (version != maintenance::WinUnknown && version < maintenance::WinXp) return 1;
  return themeActive ? 0 : 1;
}

SettingsRecord DefaultSettings(int styleAffichage) {
  SettingsRecord record;
  record.styleAffichage = styleAffichage;
  return record;
}

void ExchangeSettings(platform::RegistryStore& store, SettingsRecord& record, Exchange mode) {
  SettingsRecord working = record;
  const platform::RegResult result = store.InTransaction([&] {
    Exchanger x(store, mode);
    constexpr std::string_view general = "Général";
    constexpr std::string_view ui = "Interface";
    constexpr std::string_view last = "Dernier état";
    x.Integer(general, "Premier demarrage", working.premierDemarrage);
    x.Integer(general, "Nombre bandes", working.nombreBandes);
    for (int i = 0; i < kSeriesSettings; ++i)
      x.Integer(general, Numbered("Utiliser série n°%i", i), working.utiliserSerie[i]);
    x.Integer(ui, "Utiliser dégradé", working.utiliserDegrade);
    x.Integer(ui, "Premier plan", working.premierPlan);
    x.Integer(ui, "Afficher barre latérale", working.afficherBarreLaterale);
    x.Integer(ui, "Style affichage", working.styleAffichage);
    x.Integer(ui, "Sens affichage", working.sensAffichage);
    x.Text(ui, "Image fond", working.imageFond);
    x.Text(ui, "Langue", working.langue);
    x.Integer(last, "PosX", working.posX);
    x.Integer(last, "PosY", working.posY);
    for (int i = 0; i < kBandSettings; ++i)
      x.Integer(last, Numbered("Bande %i", i + 1), working.bande[i]);
    for (int i = 0; i < kGroupSettings; ++i)
      x.Integer(last, Numbered("Groupe %i", i + 1), working.groupe[i]);
    x.Integer(last, "Groupe Code CMS", working.groupeCodeCms);
    // A failed write undoes the whole save: the store keeps the previous one whole.
    return x.Result();
  });
  // A save leaves the record as it was written, so only a successful load copies the working
  // values back; a failed load leaves every field unchanged.
  if (mode == Exchange::Load && result == platform::RegResult::Ok) record = working;
}

} // namespace colorohm
