// The calculator window's side bar: its content, built from the settings, the standard values
// it lists and the Ohm's-law fields.

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/ColorohmDlg.h"
#include "colorohm/model/NumberFormat.h"
#include "colorohm/model/OhmsLaw.h"
#include "colorohm/model/SmdCode.h"
#include "colorohm/model/ValueConversion.h"
#include "colorohm/sidebar/ColorohmSideBar.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>

namespace colorohm {
namespace {

// Group indices follow the order in which RebuildSideBar adds the groups. KeepSideBarFolding and
// every item lookup below address groups by these numbers, so a new group must be added in the
// same position.
enum Group { kGroupStandardValues = 0, kGroupTasks = 1, kGroupCalculations = 2, kGroupSmd = 3 };

constexpr int kStringCalculations = 137;
constexpr int kStringStandardValues = 138;
constexpr int kStringTasks = 139;
constexpr int kStringSmdGroup = 41000;
constexpr int kStringSmdField = 41001;
constexpr int kStringSmdUse = 41002;
constexpr int kStringSmdUnreadable = 41003;
constexpr int kStringSmdCodes = 41004;
constexpr int kStringSmdNoCode = 41005;
constexpr int kStringBelow = 41006;
constexpr int kStringAbove = 41007;
constexpr int kStringSideBarName = 41020;

// Pairs a task link's string id with the command that its click runs through OnCommand.
struct TaskLink {
  int stringId;
  int command;
};

// String 145 "Afficher au premier plan" becomes 158 "Enlever du premier plan" while on top.
constexpr int kStringShowOnTop = 145;
constexpr int kStringRemoveFromTop = 158;

// Order of the link and field pairs in the calculations group. RebuildSideBar saves the field
// texts by this index and restores them by it, so saved text i goes back to quantity i.
constexpr std::array<OhmQuantity, 4> kCalculationOrder{OhmQuantity::R, OhmQuantity::I,
                                                       OhmQuantity::U, OhmQuantity::P};

// Linear search of the Ohm's-law table. If the quantity is not found it returns the table's first
// entry instead of failing, so callers get no error for a missing quantity.
const OhmsLawItem& ItemOf(OhmQuantity quantity) {
  for (const OhmsLawItem& item : OhmsLawItems()) {
    if (item.quantity == quantity) return item;
  }
  return OhmsLawItems()[0];
}

// Sets the side bar's write flag for a scope and puts back what it was.
class SideBarWriting {
 public:
  // Keeps the earlier state, so a nested scope puts the flag back to what its outer scope set
  // rather than clearing it.
  explicit SideBarWriting(CColorohmSideBar& bar) : bar_(bar), was_(bar.WriteFlag()) {
    bar_.SetWriteFlag(true);
  }
  ~SideBarWriting() { bar_.SetWriteFlag(was_); }
  SideBarWriting(const SideBarWriting&) = delete;
  SideBarWriting& operator=(const SideBarWriting&) = delete;

 private:
  CColorohmSideBar& bar_;
  bool was_;
};

} // namespace

// The folding and the field texts are read before RemoveAllGroups drops the items, and the items
// are then added back into the new groups. Only the first build, with no groups yet, starts the
// fields and the SMD code empty.
void CColorohmDlg::RebuildSideBar() {
  SettingsRecord& settings = app_.Settings();
  CColorohmSideBar& bar = *sideBar_;
  const CSideBar::Batch batch(bar);
  // A rebuild keeps what the Ohm's-law fields hold; only the first build starts them empty.
  std::array<std::string, 4> fields;
  std::string smdCode;
  const bool rebuilding = bar.GroupCount() > 0;
  if (rebuilding) {
    KeepSideBarFolding();
    for (std::size_t i = 0; i < fields.size(); ++i)
      fields[i] = bar.GetItemText(kGroupCalculations, ItemOf(kCalculationOrder[i]).fieldId);
    smdCode = bar.GetItemText(kGroupSmd, CColorohmSideBar::kFieldSmdCode);
  }

  const QString name = platform::ToQt(String(kStringSideBarName));
  bar.setAccessibleName(name);
  bar.VerticalScrollBar().setAccessibleName(name);
  {
    // The write flag stays set while the fields are recreated, so their new texts are not taken as
    // typing in the Ohm's-law fields.
    const SideBarWriting writing(bar);
    bar.RemoveAllGroups();

    const int standard = bar.AddGroup(String(kStringStandardValues));
    for (int series = 0; series < kSeriesCount; ++series) {
      // Only the series enabled in the settings get an item. Each item keeps the id
      // kFirstSeriesItemId + series, so disabled series leave gaps in the ids, not shifted ids.
      // The texts start empty and are filled by RefreshStandardValues.
      if (settings.utiliserSerie[series])
        bar.AddItem(standard, "", kFirstSeriesItemId + series, SideBarItemKind::Link);
    }
    bar.ExpandGroup(standard, settings.groupe[0] != 0);

    const int tasks = bar.AddGroup(String(kStringTasks));
    // The always-on-top link takes its label from the current setting, so the bar has to be
    // rebuilt after that setting changes.
    const std::array<TaskLink, 8> links{{
        {140, kCmdFourBands},
        {141, kCmdFiveBands},
        {142, kCmdSixBands},
        {143, kCmdCopyMenu},
        {144, kCmdPrintMenu},
        {settings.premierPlan ? kStringRemoveFromTop : kStringShowOnTop, kCmdAlwaysOnTop},
        {146, kCmdHelpMenu},
        {157, kCmdQuit},
    }};
    for (const TaskLink& link : links)
      bar.AddItem(tasks, String(link.stringId), link.command, SideBarItemKind::Link);
    bar.ExpandGroup(tasks, settings.groupe[1] != 0);

    const int calculations = bar.AddGroup(String(kStringCalculations));
    for (std::size_t i = 0; i < kCalculationOrder.size(); ++i) {
      const OhmsLawItem& item = ItemOf(kCalculationOrder[i]);
      bar.AddItem(calculations, String(item.nameStringId), item.commandId, SideBarItemKind::Link);
      bar.AddItem(calculations, fields[i], item.fieldId, SideBarItemKind::Edit);
    }
    bar.ExpandGroup(calculations, settings.groupe[2] != 0);

    // Ours, after the three groups above, folded as "Groupe Code CMS" says.
    const int smd = bar.AddGroup(String(kStringSmdGroup));
    bar.AddItem(smd, smdCode, CColorohmSideBar::kFieldSmdCode, SideBarItemKind::Edit);
    bar.EditField(smd, CColorohmSideBar::kFieldSmdCode)
        ->setAccessibleName(platform::ToQt(String(kStringSmdField)));
    bar.AddItem(smd, "", kCmdSmdUse, SideBarItemKind::Link);
    bar.AddItem(smd, "", kSmdCodesItemId, SideBarItemKind::Link);
    bar.ExpandGroup(smd, settings.groupeCodeCms != 0);
  }
  // Called after the writing scope has ended. These calls fill the standard-value texts and both
  // SMD link texts that were added empty above.
  RefreshStandardValues();
  RefreshSmdCode();
}

// Saves the first kGroupSettings groups into groupe[] and the SMD group into its own setting. Both
// are bounded by GroupCount, so a call before the first build writes nothing.
void CColorohmDlg::KeepSideBarFolding() {
  SettingsRecord& settings = app_.Settings();
  for (int group = 0; group < kGroupSettings && group < sideBar_->GroupCount(); ++group)
    settings.groupe[group] = sideBar_->IsGroupCollapsed(group) ? 0 : 1;
  if (kGroupSmd < sideBar_->GroupCount())
    settings.groupeCodeCms = sideBar_->IsGroupCollapsed(kGroupSmd) ? 0 : 1;
}

// removedWidth_ records how much width was taken off. For example, a 600-wide window hides the
// bar, becomes 420 wide and stores 180; showing the bar adds the 180 back and resets it to 0. At
// start-up the hide runs even while the bar is not yet hidden.
void CColorohmDlg::ShowOrHideSideBar() {
  const SettingsRecord& settings = app_.Settings();
  if (settings.afficherBarreLaterale && sideBar_->isHidden()) {
    setFixedSize(width() + removedWidth_, height());
    sideBar_->show();
    removedWidth_ = 0;
  } else if (!settings.afficherBarreLaterale && (!sideBar_->isHidden() || startUp_)) {
    if (removedWidth_ == 0) removedWidth_ = kSideBarWidth;
    setFixedSize(width() - kSideBarWidth, height());
    sideBar_->hide();
  }
}

// Stores the series values in standardOhms_ for OnStandardValue, then sets the series texts, the
// tooltips, the SMD code list and the highlight from the current value field and unit.
void CColorohmDlg::RefreshStandardValues() {
  const StandardValues values =
      UpdateStandardValues(ValueText(), SelectedUnit(), toleranceList_->currentIndex());
  standardOhms_ = values.ohms;
  const CSideBar::Batch batch(*sideBar_);
  for (int series = 0; series < kSeriesCount; ++series)
    sideBar_->SetItemText(kGroupStandardValues, kFirstSeriesItemId + series, values.texts[series]);
  const double ohms = ParseValueText(ValueText(), SelectedUnit()) / 1e3;
  const auto sides = NearestOnBothSides(ohms);
  for (int series = 0; series < kSeriesCount; ++series) {
    std::string tip;
    // With no result from NearestOnBothSides, every tooltip is set empty.
    if (sides) {
      const BothSides& side = (*sides)[static_cast<std::size_t>(series)];
      tip = String(kStringBelow) + DescribeNearest(side.below) + "\n" + String(kStringAbove) +
            DescribeNearest(side.above);
    }
    sideBar_->SetItemToolTip(kGroupStandardValues, kFirstSeriesItemId + series, tip);
  }
  std::string codes;
  // Joins the codes with ", ". When there are none, the line shows the no-code string instead.
  for (const SmdCode& code : EncodeSmdCodes(ohms)) codes += (codes.empty() ? "" : ", ") + code.code;
  sideBar_->SetItemText(kGroupSmd, kSmdCodesItemId,
                        codes.empty() ? String(kStringSmdNoCode) : String(kStringSmdCodes) + codes);
  // The first two series match no tolerance and are never coloured.
  for (int series = 2; series < kSeriesCount; ++series) {
    const int id = kFirstSeriesItemId + series;
    // Every other series is reset, so a highlight from an earlier value does not remain.
    if (values.highlighted == series)
      sideBar_->SetItemColors(kGroupStandardValues, id, platform::ToQColor(kHighlightColour),
                              platform::ToQColor(kHighlightSecondColour));
    else
      sideBar_->ResetItemColors(kGroupStandardValues, id);
  }
}

// Ohms is selected before the text is written, so the number is read in that unit.
void CColorohmDlg::OnStandardValue(int series) {
  SelectUnit(UnitIndex::Ohms);
  SetValueText(FormatNumber(standardOhms_[series], 3));
}

// The use link shows the decoded value when the code can be read, an unreadable notice when there
// is text that cannot be decoded, and nothing when the field is empty.
void CColorohmDlg::RefreshSmdCode() {
  const std::string code = sideBar_->GetItemText(kGroupSmd, CColorohmSideBar::kFieldSmdCode);
  const std::optional<double> ohms = DecodeSmdCode(code);
  std::string text;
  if (ohms)
    text = String(kStringSmdUse) + FormatOhms(*ohms);
  else if (!code.empty())
    text = String(kStringSmdUnreadable);
  sideBar_->SetItemText(kGroupSmd, kCmdSmdUse, text);
}

// Decodes the field again rather than reading the link text. An unreadable code does nothing.
// FieldValueOf chooses both the unit and the text.
void CColorohmDlg::OnSmdUse() {
  const std::optional<double> ohms =
      DecodeSmdCode(sideBar_->GetItemText(kGroupSmd, CColorohmSideBar::kFieldSmdCode));
  if (!ohms) return;
  const auto value = FieldValueOf(*ohms);
  SelectUnit(value.unit);
  SetValueText(value.text);
}

void CColorohmDlg::OnRFieldChanged() {
  std::string text = sideBar_->GetItemText(kGroupCalculations, CColorohmSideBar::kFieldR);
  // A computed value carries its formula after a blank: "470 (R=U/I)".
  if (const std::size_t blank = text.find(' ', 1); blank != std::string::npos) text.resize(blank);
  // Set only around SetValueText, so the value handler knows the value came from R and does not
  // write it back there.
  valueFromR_ = true;
  SelectUnit(UnitIndex::Ohms);
  SetValueText(text);
  valueFromR_ = false;
}

// Unknown commands are ignored. All four fields are read, the target is solved and the result goes
// into the target's own field under the write flag.
void CColorohmDlg::OnOhmsLaw(int command) {
  const std::optional<OhmQuantity> target = OhmQuantityFromCommand(command);
  if (!target) return;
  const SideBarWriting writing(*sideBar_);
  const auto field = [&](OhmQuantity quantity) {
    return sideBar_->GetItemText(kGroupCalculations, ItemOf(quantity).fieldId);
  };
  const OhmsLawFields fields{field(OhmQuantity::R), field(OhmQuantity::U), field(OhmQuantity::I),
                             field(OhmQuantity::P)};
  const std::string result = SolveOhmsLaw(*target, fields, [this](int id) { return String(id); });
  sideBar_->SetItemText(kGroupCalculations, ItemOf(*target).fieldId, result);
}

void CColorohmDlg::ClearComputedResults() {
  const SideBarWriting writing(*sideBar_);
  for (const OhmQuantity quantity : {OhmQuantity::U, OhmQuantity::I, OhmQuantity::P}) {
    const int id = ItemOf(quantity).fieldId;
    if (IsComputedResult(sideBar_->GetItemText(kGroupCalculations, id)))
      sideBar_->SetItemText(kGroupCalculations, id, "");
  }
}

} // namespace colorohm
