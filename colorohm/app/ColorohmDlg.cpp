// The calculator window, all but its side bar's content (ColorohmDlgSideBar.cpp): building it from
// its template, its commands, menus and accelerators, its place on the screen and the settings it
// saves, painting the resistor, and the handlers that keep sliders, value field and lists in step.

#include "colorohm/app/ColorohmDlg.h"

#include "colorohm/app/AboutDlg.h"
#include "colorohm/app/BandSpeech.h"
#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/Companion.h"
#include "colorohm/app/Export.h"
#include "colorohm/app/ExportPaper.h"
#include "colorohm/app/OptionsDlg.h"
#include "colorohm/app/QtResources.h"
#include "colorohm/app/ResistorPicture.h"
#include "colorohm/model/NumberFormat.h"
#include "colorohm/model/OhmsLaw.h"
#include "colorohm/model/ValueConversion.h"
#include "colorohm/render/SliderLook.h"
#include "colorohm/sidebar/ColorohmSideBar.h"
#include "platform/text/Text.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/KeyboardMenus.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QToolTip>
#include <QWindow>

#include <algorithm>
#include <future>

namespace colorohm {

using platform::BuildMenu;
using platform::FindCommand;
using platform::FromQt;
using platform::KeySequenceOf;
using platform::ToQt;

namespace {

constexpr int kIconProgram = 128;
constexpr int kAcceleratorTable = 210;
constexpr int kStringFirstStart = 159;
constexpr int kStringTipValue = 164;
constexpr int kStringTipUnit = 163;
constexpr int kStringTipTolerance = 135;
constexpr int kStringTipCoefficient = 134;
// String id of the resistor picture's accessible name.
constexpr int kStringPicture = 41107;

// A band slider with the see-through look, with the template's orientation and ticks.
QWidget* MakeBandSlider(const platform::ControlTemplate& control, QWidget* parent) {
  auto* slider = new SeeThroughSlider(Qt::Horizontal, parent);
  platform::SetUpTrackbar(*slider, control);
  // Page keys and clicks on the track move one position at a time, like the arrow keys.
  slider->setPageStep(1);
  // The position tip is shown only when the template's styles include TOOLTIPS or TBS_TOOLTIPS, in
  // any letter case.
  slider->SetPositionTip(
      std::any_of(control.styles.begin(), control.styles.end(), [](const std::string& style) {
        return platform::EqualsNoCase(style, "TOOLTIPS") ||
               platform::EqualsNoCase(style, "TBS_TOOLTIPS");
      }));
  return slider;
}

// The template a window can be built from: the language's, unless it lacks one of the controls
// the window works with, then the built-in one.
const platform::DialogTemplate* UsableTemplate(const ProgramResources& resources, int id) {
  // The lambda dereferences dialog, but it only runs while complete is true, and complete starts
  // false when the dialog is null.
  const platform::DialogTemplate* dialog = resources.FindDialog(id);
  const auto has = [&](int controlId, std::string_view className) {
    return std::any_of(dialog->controls.begin(), dialog->controls.end(), [&](const auto& control) {
      return control.id == controlId && platform::EqualsNoCase(control.className, className);
    });
  };
  bool complete = dialog != nullptr;
  // All band sliders must be present, at consecutive ids from kIdBand1, with the trackbar class.
  for (int band = 0; complete && band < BandSet::kBands; ++band)
    complete = has(kIdBand1 + band, "msctls_trackbar32");
  complete = complete && has(kIdValueField, "Edit") && has(kIdUnitList, "ComboBox") &&
             has(kIdToleranceList, "ComboBox") && has(kIdCoefficientList, "ComboBox") &&
             has(kIdSideBar, CSideBar::kWindowClass);
  // A language template missing any of these controls is replaced as a whole by the built-in one.
  return complete ? dialog : resources.BuiltIn().FindDialog(id);
}

// The unit list's entries are drawn in the Symbol face, where W is the omega sign; a Unicode
// face shows the omega itself.
QString UnitListText(std::string_view entry) {
  QString text = ToQt(entry);
  // Every W is replaced, so "kW" becomes "kΩ".
  text.replace(QLatin1Char('W'), QChar(0x03A9));
  return text;
}

int WidthShowingEveryEntry(const QComboBox& list) {
  // Takes the widest entry's text; the style then adds the frame and the drop-down button. An
  // empty list gives a text width of 0.
  int text = 0;
  for (int i = 0; i < list.count(); ++i)
    text = std::max(text, list.fontMetrics().horizontalAdvance(list.itemText(i)));
  QStyleOptionComboBox option;
  option.initFrom(&list);
  return list.style()
      ->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(text, list.height()), &list)
      .width();
}

// The right and bottom edges are exclusive: (10, 20, 50, 40) gives a 40 × 20 rectangle at (10,
// 20).
QRect ToQRect(Rect r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// True when enough of the window lies on one of the screens to be seen and dragged back. A
// stored position may point where no screen is any more (a screen unplugged, a smaller one).
bool ReachableOnAScreen(const QRect& window) {
  // Each screen is checked alone: at least 40 × 20 pixels of the window must fall inside that
  // screen's available area.
  constexpr int kMinimumWidth = 40;
  constexpr int kMinimumHeight = 20;
  const QList<QScreen*> screens = QGuiApplication::screens();
  return std::any_of(screens.begin(), screens.end(), [&](const QScreen* screen) {
    const QRect visible = screen->availableGeometry().intersected(window);
    return visible.width() >= kMinimumWidth && visible.height() >= kMinimumHeight;
  });
}

} // namespace

CColorohmDlg::CColorohmDlg(CColorohmApp& app, int templateId)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      app_(app),
      templateId_(templateId) {
  // Stays true until the first ApplySettings below has run.
  startUp_ = true;
  // Painting covers the whole client area; nothing needs erasing first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Runs before anything is built, so the first-start question comes before the window.
  AskFirstStart();
  // The pictures decode on another core while the controls are built; both only read the
  // resources. Should no thread start, they decode here when first needed.
  std::future<RenderAssets> decoding = std::async(
      std::launch::async | std::launch::deferred, [&resources = app_.Resources(), templateId] {
        return LoadRenderAssets(resources,
                                templateId == kTemplateLying ? Layout::Lying : Layout::Upright);
      });
  // Builds the controls while the pictures decode.
  BuildControls(templateId);
  // The assets must be in place before the first paint or slider background.
  assets_ = decoding.get();
  // The icon's large picture is decoded once the first frame is out, so the window shows sooner.
  auto iconPending = std::make_shared<QMetaObject::Connection>();
  *iconPending = connect(this, &CColorohmDlg::Painted, this, [this, iconPending] {
    disconnect(*iconPending);
    // For the whole program: message boxes and help windows carry it too.
    QTimer::singleShot(0, this, [this] {
      QGuiApplication::setWindowIcon(LoadIcon(app_.Resources(), kIconProgram));
    });
  });
  // The commands come before the accelerators: each accelerator is kept only if HandlesCommand
  // accepts its command.
  RegisterCommands();
  InstallAccelerators();
  // The lists get their entries before the settings and the bands select entries in them.
  FillLists();

  {
    // The side bar is filled and refilled below: laid out once, when it holds its first texts.
    const CSideBar::Batch batch(*sideBar_);
    ApplySettings(ApplyMode::All);
    startUp_ = false;

    const SettingsRecord& settings = app_.Settings();
    // The stored positions are set with signals blocked, so OnSliderMoved does not run for each
    // band.
    for (int band = 1; band <= BandSet::kBands; ++band)
      SetSliderQuietly(band, settings.bande[band - 1]);
    // With bandLock_ set, the value handlers leave the sliders alone and skip the spoken texts,
    // which are refreshed once after the Batch scope ends.
    bandLock_ = true;
    DeriveValueFromBands();
    OnValueChanged();
    bandLock_ = false;
  }

  RefreshSpokenTexts();
  // Placed only after the template has fixed the window's size.
  PlaceWindow();
  sliders_[0]->setFocus();
}

CColorohmDlg::~CColorohmDlg() = default;

void CColorohmDlg::AskFirstStart() {
  SettingsRecord& settings = app_.Settings();
  // The flag is cleared before asking, so the question is asked only on the first start.
  if (!settings.premierDemarrage) return;
  settings.premierDemarrage = 0;
  const platform::Message question{.text = String(kStringFirstStart),
                                   .caption = "Colorohm",
                                   .buttons = platform::MessageButtons::YesNo,
                                   .icon = platform::MessageIcon::Question,
                                   .topmost = true};
  // The question comes before the window is drawn, and with it the icon every window without
  // one of its own shows; only a first start pays for decoding it this early.
  QGuiApplication::setWindowIcon(LoadIcon(app_.Resources(), kIconProgram));
  // Owned by this window, the help takes input once the window runs modally.
  if (app_.Messages().Show(question) == platform::MessageAnswer::Yes) ShowHelpIndex(app_, this);
}

void CColorohmDlg::BuildControls(int templateId) {
  platform::DialogBuilder builder;
  // Template controls of the trackbar class become see-through band sliders; the side bar class
  // becomes a CColorohmSideBar.
  builder.RegisterClass("msctls_trackbar32", MakeBandSlider);
  builder.RegisterClass(CSideBar::kWindowClass,
                        [](const platform::ControlTemplate&, QWidget* parent) {
                          return new CColorohmSideBar(parent);
                        });
  // UsableTemplate's checks are what let the lookups below use their controls without null checks.
  const platform::DialogTemplate& dialog = *UsableTemplate(app_.Resources(), templateId);
  std::string unknown;
  if (!builder.BuildInto(dialog, *this, &unknown)) qWarning("%s", unknown.c_str());
  setWindowTitle(ToQt(dialog.caption));
  setFixedSize(size());

  for (int band = 1; band <= BandSet::kBands; ++band) {
    SeeThroughSlider* slider = platform::FindControl<SeeThroughSlider>(this, kIdBand1 + band - 1);
    sliders_[band - 1] = slider;
    const BandKind kind = KindOfBand(band);
    // Positions run from 1 to the number of positions that the band's kind has.
    slider->setRange(1, static_cast<int>(PositionsOf(kind).size()));
    // A slider's background is cut from the window's buffer, which is rebuilt first when stale.
    slider->SetBackgroundSource([this](const QRect& rect) {
      EnsureBuffer();
      return SliderBackground(buffer_, rect);
    });
    connect(slider, &QSlider::valueChanged, this, [this, band] { OnSliderMoved(band); });
    // The filter shows the tooltips that ToolTipFor chooses.
    slider->installEventFilter(this);
  }
  valueField_ = platform::FindControl<QLineEdit>(this, kIdValueField);
  unitList_ = platform::FindControl<QComboBox>(this, kIdUnitList);
  toleranceList_ = platform::FindControl<QComboBox>(this, kIdToleranceList);
  coefficientList_ = platform::FindControl<QComboBox>(this, kIdCoefficientList);
  sideBar_ = platform::FindControl<CColorohmSideBar>(this, kIdSideBar);
  // These four controls get the same tooltip filter; the value field also gets its shortcut
  // handling there.
  for (QWidget* control :
       {static_cast<QWidget*>(valueField_), static_cast<QWidget*>(unitList_),
        static_cast<QWidget*>(toleranceList_), static_cast<QWidget*>(coefficientList_)})
    control->installEventFilter(this);

  picture_ = new CResistorPicture(this);
  // The picture widget sits over the resistor area of the layout in use.
  picture_->setGeometry(ToQRect(ResistorArea(Scene().layout)));
  // Runs after the picture and the lists exist, since it names them.
  NameControls();

  connect(valueField_, &QLineEdit::textChanged, this, [this] { OnValueChanged(); });
  connect(unitList_, &QComboBox::currentIndexChanged, this, [this] { OnUnitChanged(); });
  connect(toleranceList_, &QComboBox::currentIndexChanged, this, [this] { OnToleranceChanged(); });
  connect(coefficientList_, &QComboBox::currentIndexChanged, this,
          [this] { OnCoefficientChanged(); });
  connect(sideBar_, &CSideBar::LinkCommand, this, [this](int id) { OnCommand(id); });
  connect(sideBar_, &CColorohmSideBar::RFieldChanged, this, [this] { OnRFieldChanged(); });
  connect(sideBar_, &CColorohmSideBar::UipFieldChanged, this, [this] { ClearComputedResults(); });
  connect(sideBar_, &CColorohmSideBar::SmdCodeChanged, this, [this] { RefreshSmdCode(); });
}

void CColorohmDlg::FillLists() {
  const QSignalBlocker units(unitList_);
  const QSignalBlocker tolerances(toleranceList_);
  const QSignalBlocker coefficients(coefficientList_);
  // Adds units from list entry 0 until UnitOf returns null.
  for (int entry = 0; const Unit* unit = UnitOf(UnitFromListEntry(entry)); ++entry)
    unitList_->addItem(UnitListText(unit->listEntry));
  for (std::string_view text : ToleranceTexts()) toleranceList_->addItem(ToQt(text));
  for (std::string_view text : CoefficientTexts()) coefficientList_->addItem(ToQt(text));

  // Qt's drop-down button is wider than a Windows one, and a large font widens the entries more
  // than the template's lists: each list grows to show its longest entry, pushing the lists after
  // it right, within the room before the side bar. When even that room is short, the lists share
  // it in proportion to what they need.
  const std::array<QComboBox*, 3> lists{unitList_, toleranceList_, coefficientList_};
  // The right limit is the side bar's left edge, or just past the last list when that list already
  // reaches further.
  const int end = std::max(sideBar_->x(), lists.back()->geometry().right() + 1);
  std::array<int, 3> widths{};
  std::array<int, 3> gaps{}; // between a list and the next, as the template leaves them
  int room = end - lists.front()->x();
  int total = 0;
  for (std::size_t i = 0; i < lists.size(); ++i) {
    // A list never gets narrower than the template made it.
    widths[i] = std::max(lists[i]->width(), WidthShowingEveryEntry(*lists[i]));
    total += widths[i];
    if (i + 1 < lists.size())
      gaps[i] = std::max(0, lists[i + 1]->x() - lists[i]->geometry().right() - 1);
    // The last gap is always 0, so room is the span minus the two gaps between lists.
    room -= gaps[i];
  }
  int x = lists.front()->x();
  for (std::size_t i = 0; i < lists.size(); ++i) {
    // Widths 80, 60 and 70 (210 in all) in a room of 180 become 68, 51 and 60, after integer
    // division.
    const int width = total <= room ? widths[i] : widths[i] * room / total;
    lists[i]->setGeometry(x, lists[i]->y(), width, lists[i]->height());
    // Each list starts after the one before it, plus that list's gap from the template.
    x += width + gaps[i];
  }
}

void CColorohmDlg::RegisterCommands() {
  SettingsRecord& settings = app_.Settings();
  // Captures the application's settings record by reference; toggles between 0 and 1.
  commands_[kCmdAlwaysOnTop] = [this, &settings] {
    settings.premierPlan = settings.premierPlan ? 0 : 1;
    ApplySettings(ApplyMode::AlwaysOnTop);
  };
  commands_[kCmdSideBar] = [this, &settings] {
    settings.afficherBarreLaterale = settings.afficherBarreLaterale ? 0 : 1;
    ApplySettings(ApplyMode::SideBar);
  };
  commands_[kCmdFourBands] = [this] { SetBandCount(NombreBandes::Four); };
  commands_[kCmdFiveBands] = [this] { SetBandCount(NombreBandes::Five); };
  commands_[kCmdSixBands] = [this] { SetBandCount(NombreBandes::Six); };
  commands_[kCmdCopyMenu] = [this] { ShowMenuAtCursor(kMenuCopy); };
  commands_[kCmdPrintMenu] = [this] { ShowMenuAtCursor(kMenuPrint); };
  commands_[kCmdHelpMenu] = [this] { ShowMenuAtCursor(kMenuHelp); };
  commands_[kCmdQuit] = [this] { close(); };
  commands_[kCmdCopyValue] = [this] { CopyValueText(app_, DescribeCurrentValue()); };
  commands_[kCmdCopyImage] = [this] { CopyImage(app_, ExportImage()); };
  commands_[kCmdSaveImage] = [this] { SaveImageAs(app_, ExportImage(), this); };
  commands_[kCmdPrintValue] = [this] { PrintValueText(app_, DescribeCurrentValue(), this); };
  commands_[kCmdPrintImage] = [this] { PrintImage(app_, ExportImage(), this); };
  // Adds more entries to commands_, which get the value text and the image when they run.
  AddPaperCommands(
      app_, commands_, [this] { return DescribeCurrentValue(); }, [this] { return ExportImage(); },
      this);
  commands_[kCmdOptions] = [this] {
    // The options dialog reports a language change through the callback; if it is accepted, all
    // settings are applied, which may replace the window.
    COptionsDlg options(
        app_, [this] { SetLanguageChanged(); }, this);
    if (options.exec() == QDialog::Accepted) ApplySettings(ApplyMode::All);
  };
  commands_[kCmdQuiz] = [this] { StartQuiz(app_, this); };
  commands_[kCmdUpdate] = [this] { StartUpdateTool(app_, kRegistrationName, this); };
  commands_[kCmdWebSite] = [this] { OpenWebLink(app_, HomePageLink(), this); };
  commands_[kCmdAbout] = [this] { ShowAboutBox(app_, this); };
  commands_[kCmdHelp] = [this] { ShowHelpIndex(app_, this); };
  // The series items take consecutive ids from kFirstSeriesItemId.
  for (int series = 0; series < kSeriesCount; ++series)
    commands_[kFirstSeriesItemId + series] = [this, series] { OnStandardValue(series); };
  commands_[kCmdSmdUse] = [this] { OnSmdUse(); };
  // Each Ohm's law item runs OnOhmsLaw with its own command id.
  for (const OhmsLawItem& item : OhmsLawItems())
    commands_[item.commandId] = [this, id = item.commandId] { OnOhmsLaw(id); };
}

void CColorohmDlg::InstallAccelerators() {
  // F1 is a help request like "Aide et assistance".
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, [this] { OnCommand(kCmdHelp); });
  platform::OpenMenusFromTheKeyboard();
  const platform::AcceleratorTable* table = app_.Resources().FindAccelerators(kAcceleratorTable);
  if (!table) return;
  for (const platform::Accelerator& entry : table->entries) {
    const QKeySequence keys = KeySequenceOf(entry);
    // Entries with no usable key sequence, or with a command that has no handler, are skipped.
    if (keys.isEmpty() || !HandlesCommand(entry.command)) continue;
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, [this, id = entry.command] { OnCommand(id); });
  }
}

void CColorohmDlg::PlaceWindow() {
  const SettingsRecord& settings = app_.Settings();
  // The stored position is used only when both coordinates were saved and the window would still
  // be reachable there; otherwise it is centred on the primary screen.
  if (settings.posX > kNeverPlaced && settings.posY > kNeverPlaced &&
      ReachableOnAScreen(QRect(QPoint(settings.posX, settings.posY), size()))) {
    move(settings.posX, settings.posY);
    return;
  }
  // With no primary screen, the window stays where Qt put it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame(QPoint(0, 0), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

std::string CColorohmDlg::String(int id) const { return app_.Resources().String(id); }

BandSet CColorohmDlg::Bands() const {
  BandSet bands;
  // Every slider's position is read, including hidden ones; the band count comes from the
  // settings.
  for (int band = 1; band <= BandSet::kBands; ++band)
    bands.SetPosition(band, sliders_[band - 1]->value());
  bands.SetCount(app_.Settings().nombreBandes.Get());
  return bands;
}

ResistorScene CColorohmDlg::Scene() const {
  const SettingsRecord& settings = app_.Settings();
  ResistorScene scene;
  scene.layout = templateId_ == kTemplateLying ? Layout::Lying : Layout::Upright;
  scene.bands = Bands();
  scene.gradient = settings.utiliserDegrade != 0;
  scene.imageFond = settings.imageFond;
  return scene;
}

QWidget* CColorohmDlg::Picture() const { return picture_; }

QSlider* CColorohmDlg::BandSlider(int band) const {
  // Bands outside 1 to kBands give nullptr.
  return band >= 1 && band <= BandSet::kBands ? sliders_[band - 1] : nullptr;
}

UnitIndex CColorohmDlg::SelectedUnit() const {
  return UnitFromListEntry(unitList_->currentIndex());
}

std::string CColorohmDlg::ValueText() const { return FromQt(valueField_->text()); }

std::string CColorohmDlg::DescribeCurrentValue() const {
  return DescribeValue(ValueText(), SelectedUnit(), FromQt(toleranceList_->currentText()),
                       FromQt(coefficientList_->currentText()), app_.Settings().nombreBandes.Get(),
                       [this](int id) { return String(id); });
}

QImage CColorohmDlg::ExportImage() const {
  return BuildExportImage(Scene().layout, Bands(), assets_);
}

void CColorohmDlg::SelectUnit(UnitIndex unit) {
  // Blocked, so OnUnitChanged does not run for a unit chosen by the code.
  const QSignalBlocker quiet(unitList_);
  unitList_->setCurrentIndex(static_cast<int>(unit));
}

void CColorohmDlg::SetSliderQuietly(int band, int position) {
  // Blocked, so OnSliderMoved does not run.
  const QSignalBlocker quiet(sliders_[band - 1]);
  sliders_[band - 1]->setValue(position);
}

// Like a write to an edit control, which reports a change even when the text stays the same.
void CColorohmDlg::SetValueText(const std::string& text) {
  const QString qtText = ToQt(text);
  // Setting identical text emits no textChanged, so the handler is called directly.
  if (valueField_->text() == qtText)
    OnValueChanged();
  else
    valueField_->setText(qtText);
}

void CColorohmDlg::ApplySettings(ApplyMode mode) {
  SettingsRecord& settings = app_.Settings();
  const bool all = mode == ApplyMode::All;
  if (all) {
    menuStyle_ = MenuStyleFromSetting(settings.styleAffichage);
    // A template that no longer matches "Sens affichage" ends this window so Run builds one from
    // the other template; nothing else is applied here.
    if ((templateId_ == kTemplateLying && settings.sensAffichage == 0) ||
        (templateId_ == kTemplateUpright && settings.sensAffichage == 1)) {
      Replace();
      return;
    }
    // Going back to the built-in resources first; the next window picks the stored language again
    // in CreateCalculatorWindow.
    if (languageChanged_) {
      languageChanged_ = false;
      app_.UseBuiltInResources();
      Replace();
      return;
    }
  }
  if (all || mode == ApplyMode::AlwaysOnTop) {
    const bool topmost = settings.premierPlan != 0;
    // The flags are changed only when the wanted state differs from the current one.
    if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != topmost) {
      // Not setWindowFlag: that hides the window to re-create it, and hiding a dialog ends its
      // modal run, which would end the program. The platform window takes the new flag as it is.
      Qt::WindowFlags flags = windowFlags();
      flags.setFlag(Qt::WindowStaysOnTopHint, topmost);
      overrideWindowFlags(flags);
      // Before the window has a platform window, the overridden flags take effect when it is
      // created.
      if (QWindow* handle = windowHandle()) handle->setFlags(flags);
    }
    RebuildSideBar();
  }
  if (all || mode == ApplyMode::SideBar) ShowOrHideSideBar();
  if (all || mode == ApplyMode::BandCount) {
    const NombreBandes count = settings.nombreBandes.Get();
    // Slider 3 is hidden with four bands; slider 6 and the coefficient list are shown only with
    // six.
    sliders_[2]->setVisible(count != NombreBandes::Four);
    sliders_[5]->setVisible(count == NombreBandes::Six);
    coefficientList_->setVisible(count == NombreBandes::Six);
    InvalidateAll();
    RefreshSpokenTexts();
  }
  if (all) {
    // Makes the stored language the source of resources for what this window loads from now on.
    app_.ChooseLanguage(settings.langue);
    RefreshSliderBackgrounds();
    InvalidateAll();
    // Style 1 gives the classic side bar; any other value gives the themed one.
    sideBar_->SetBarStyle(settings.styleAffichage == 1 ? SideBarStyle::Classic
                                                       : SideBarStyle::Themed);
  }
}

void CColorohmDlg::Replace() {
  SaveWindowState();
  // Run reads this through ReplaceRequested and builds the next window instead of stopping.
  replace_ = true;
  done(QDialog::Rejected);
}

void CColorohmDlg::SaveWindowState() {
  SettingsRecord& settings = app_.Settings();
  for (int band = 1; band <= BandSet::kBands; ++band)
    settings.bande[band - 1] = sliders_[band - 1]->value();
  KeepSideBarFolding();
  settings.posX = pos().x();
  settings.posY = pos().y();
}

// Every end of the modal run, whether closing or replacing, stores the bands, the side bar's
// folding and the position.
void CColorohmDlg::done(int result) {
  SaveWindowState();
  QDialog::done(result);
}

bool CColorohmDlg::OnCommand(int id) {
  const auto command = commands_.find(id);
  if (command == commands_.end()) return false;
  // A copy: the command may replace the window's commands while it runs.
  const std::function<void()> run = command->second;
  run();
  return true;
}

std::unique_ptr<QMenu> CColorohmDlg::BuildPopupMenu(int menuId) {
  const platform::Menu* resource = app_.Resources().FindMenu(menuId);
  // A menu missing from the resources gives an empty menu rather than none.
  if (!resource) return std::make_unique<QMenu>(this);
  auto menu = BuildMenu(
      *resource, [this](int id) { return HandlesCommand(id); }, this);
  // Only the context menu carries check marks for the toggles and the band count.
  if (menuId == kMenuContext) {
    const SettingsRecord& settings = app_.Settings();
    const auto check = [&](int id, bool on) {
      if (QAction* action = FindCommand(*menu, id)) {
        action->setCheckable(true);
        action->setChecked(on);
      }
    };
    check(kCmdAlwaysOnTop, settings.premierPlan != 0);
    check(kCmdSideBar, settings.afficherBarreLaterale != 0);
    const NombreBandes count = settings.nombreBandes.Get();
    check(kCmdFourBands, count == NombreBandes::Four);
    check(kCmdFiveBands, count == NombreBandes::Five);
    check(kCmdSixBands, count == NombreBandes::Six);
  }
  ApplyMenuStyle(*menu, menuStyle_);
  return menu;
}

void CColorohmDlg::ExecMenu(QMenu& menu, const QPoint& globalPosition) {
  // Each action's data holds its command id; dismissing the menu runs nothing.
  if (QAction* chosen = menu.exec(globalPosition)) OnCommand(chosen->data().toInt());
}

void CColorohmDlg::ShowMenuAtCursor(int menuId) {
  std::unique_ptr<QMenu> menu = BuildPopupMenu(menuId);
  ExecMenu(*menu, QCursor::pos());
}

void CColorohmDlg::contextMenuEvent(QContextMenuEvent* event) {
  QPoint at = event->globalPos();
  // Asked for from the keyboard, the menu opens at the centre of the focused control, or of the
  // window when nothing has focus.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    // Asked for from the keyboard: at the control that has the focus, wherever the mouse is.
    const QWidget* focus = focusWidget();
    if (!focus) focus = this;
    at = focus->mapToGlobal(focus->rect().center());
  }
  std::unique_ptr<QMenu> menu = BuildPopupMenu(kMenuContext);
  ExecMenu(*menu, at);
}

void CColorohmDlg::NameControls() {
  for (int band = 1; band <= BandSet::kBands; ++band) {
    // Each slider reads its position through BandValueSpeech for its own band.
    sliders_[band - 1]->SetValueSpeech([this, band](int position) {
      return BandValueSpeech(band, position, [this](int id) { return String(id); });
    });
  }
  // No label stands beside the value field and the lists: the first words of their tips name
  // them, the whole tip describes them.
  const auto name = [this](QWidget* control, int tip) {
    const QString text = ToQt(String(tip));
    // A tip "X (Y)" gives the name "X"; a tip without " (" is used whole as the name.
    control->setAccessibleName(text.section(QStringLiteral(" ("), 0, 0));
    control->setAccessibleDescription(text);
  };
  name(valueField_, kStringTipValue);
  name(unitList_, kStringTipUnit);
  name(toleranceList_, kStringTipTolerance);
  name(coefficientList_, kStringTipCoefficient);
  picture_->setAccessibleName(ToQt(String(kStringPicture)));
}

void CColorohmDlg::RefreshSpokenTexts() {
  const StringLookup strings = [this](int id) { return String(id); };
  const NombreBandes count = app_.Settings().nombreBandes.Get();
  for (int band = 1; band <= BandSet::kBands; ++band) {
    const QString name = BandSliderName(band, count, strings);
    // Only names that differ are written again.
    if (sliders_[band - 1]->accessibleName() != name) sliders_[band - 1]->setAccessibleName(name);
  }
  const QString description = ResistorDescription(Bands(), DescribeCurrentValue(), strings);
  if (picture_->accessibleDescription() != description)
    picture_->setAccessibleDescription(description);
}

QString CColorohmDlg::ToolTipFor(const QWidget* control) const {
  for (int band = 1; band <= BandSet::kBands; ++band) {
    if (control == sliders_[band - 1]) {
      // A slider's tip is the colour name of its current position.
      const BandColour colour = PositionEntry(KindOfBand(band), sliders_[band - 1]->value()).colour;
      return ToQt(String(ColourNameId(colour)));
    }
  }
  if (control == valueField_) return ToQt(String(kStringTipValue));
  if (control == unitList_) return ToQt(String(kStringTipUnit));
  if (control == toleranceList_) return ToQt(String(kStringTipTolerance));
  if (control == coefficientList_) return ToQt(String(kStringTipCoefficient));
  return QString();
}

bool CColorohmDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* control = static_cast<QWidget*>(watched);
    const QString text = ToolTipFor(control);
    // An empty text hides any tip; the ToolTip event is consumed either way.
    if (text.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, control);
    return true;
  }
  // The accelerators come before the value field's own editing keys, as they are translated
  // before the field sees the key.
  if (event->type() == QEvent::ShortcutOverride && watched == valueField_) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QShortcut* shortcut : findChildren<QShortcut*>()) {
      // Filtering out the override event keeps the field from claiming a key that matches any of
      // the window's shortcuts, so the shortcut fires.
      if (shortcut->key() == pressed) return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void CColorohmDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // On activation, unless minimized, the slider backgrounds are refreshed on the next paint and
  // the whole window is repainted at once.
  if (event->type() == QEvent::ActivationChange && !isMinimized()) {
    layoutSliders_ = true;
    InvalidateAll();
    repaint();
  }
}

void CColorohmDlg::EnsureBuffer() {
  const qreal ratio = devicePixelRatioF();
  // The buffer is kept unless it is dirty or its size or ratio no longer match: a 400 × 300 window
  // at ratio 1.5 needs a 600 × 450 buffer.
  if (!bufferDirty_ && buffer_.size() == size() * ratio && buffer_.devicePixelRatio() == ratio)
    return;
  // The resistor scene is drawn over the palette's button colour.
  buffer_ = PaintResistor(Scene(), assets_, size(), palette().color(QPalette::Button), ratio);
  bufferDirty_ = false;
}

void CColorohmDlg::paintEvent(QPaintEvent* event) {
  if (layoutSliders_) {
    layoutSliders_ = false;
    RefreshSliderBackgrounds();
  }
  EnsureBuffer();
  QPainter painter(this);
  const qreal ratio = buffer_.devicePixelRatio();
  const QRect area = event->rect();
  // The source rectangle is in buffer pixels: area (10, 20, 30 × 40) at ratio 2 reads (20, 40, 60
  // × 80).
  painter.drawImage(QRectF(area), buffer_,
                    QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
  painter.end();
  // The first Painted signal triggers the icon decoding set up in the constructor.
  emit Painted();
}

void CColorohmDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  bufferDirty_ = true;
}

void CColorohmDlg::InvalidateAll() {
  bufferDirty_ = true;
  update();
}

void CColorohmDlg::InvalidateResistorArea() {
  bufferDirty_ = true;
  update(ToQRect(ResistorArea(Scene().layout)));
}

void CColorohmDlg::RedrawBand(int band) {
  const ResistorScene scene = Scene();
  // A band that the count leaves out is not drawn.
  if (!BandInUse(band, scene.bands.Count())) return;
  // When the buffer is stale, a full update rebuilds it instead of drawing into it.
  if (bufferDirty_ || buffer_.size() != size() * buffer_.devicePixelRatio() ||
      buffer_.devicePixelRatio() != devicePixelRatioF()) {
    update();
    return;
  }
  {
    QPainter painter(&buffer_);
    // The band is drawn into the buffer, and then only its rectangle is repainted, at once.
    DrawBand(painter, scene, band);
  }
  repaint(ToQRect(BandRect(scene.layout, band)));
}

void CColorohmDlg::RefreshSliderBackgrounds() {
  for (SeeThroughSlider* slider : sliders_) slider->RefreshBackground(true);
}

void CColorohmDlg::OnSliderMoved(int band) {
  // While locked, the value handlers do not move the sliders back; the spoken texts follow once
  // the lock is released.
  bandLock_ = true;
  RedrawBand(band);
  DeriveValueFromBands();
  bandLock_ = false;
  RefreshSpokenTexts();
}

void CColorohmDlg::DeriveValueFromBands() {
  const BandSet bands = Bands();
  const double ohms = ValueFromBands(bands);
  const colorohm::ValueText value = ValueToText(ohms);
  // The unit first: the field's filter cuts the text to the length its unit allows.
  SelectUnit(value.unit);
  SetValueText(value.text);
  // The side bar's R field follows the value derived from the bands.
  WriteRField(ohms);
  {
    const QSignalBlocker tolerances(toleranceList_);
    const QSignalBlocker coefficients(coefficientList_);
    // The tolerance and coefficient lists follow bands 5 and 6 with signals blocked, so their
    // handlers do not move those sliders.
    toleranceList_->setCurrentIndex(ListEntryOfPosition(bands.Position(5)));
    coefficientList_->setCurrentIndex(ListEntryOfPosition(bands.Position(6)));
  }
  RefreshStandardValues();
}

void CColorohmDlg::OnValueChanged() {
  // Guards against re-entry: the setText below fires textChanged again, and that call returns here
  // at once.
  if (!valueGuard_) return;
  valueGuard_ = false;
  const std::string text = ValueText();
  const std::string filtered = FilterValueText(text, SelectedUnit());
  if (filtered != text) {
    const int removed = static_cast<int>(text.size() - filtered.size());
    // The cursor moves back by the number of removed characters, never below 0: at 8 with 2
    // removed it goes to 6.
    const int cursor = std::max(0, valueField_->cursorPosition() - removed);
    valueField_->setText(ToQt(filtered));
    valueField_->setCursorPosition(cursor);
  }
  RefreshStandardValues();
  // A value typed or set outside a slider move drives the first four bands and redraws the
  // resistor.
  if (!bandLock_) {
    SetBandsFromValue();
    InvalidateResistorArea();
  }
  if (!valueFromR_) WriteRField(ParseValueText(filtered, SelectedUnit()) / 1000);
  ClearComputedResults();
  valueGuard_ = true;
  // Bands moved by a slider are read once the lists follow them too.
  if (!bandLock_) RefreshSpokenTexts();
}

void CColorohmDlg::SetBandsFromValue() {
  const BandSet bands = BandsFromValue(ParseValueText(ValueText(), SelectedUnit()), Bands());
  // Only bands 1 to 4 follow the value; BandsFromValue starts from the current bands, and bands 5
  // and 6 keep their positions.
  for (int band = 1; band <= 4; ++band) SetSliderQuietly(band, bands.Position(band));
}

void CColorohmDlg::WriteRField(double ohms) {
  // The write flag is set for this one write and then restored to its earlier state, so nested
  // writes keep the caller's state.
  const bool writing = sideBar_->WriteFlag();
  sideBar_->SetWriteFlag(true);
  sideBar_->SetItemText(2, CColorohmSideBar::kFieldR, FormatNumber(ohms, 3));
  sideBar_->SetWriteFlag(writing);
}

void CColorohmDlg::OnUnitChanged() {
  RefreshStandardValues();
  if (!bandLock_) {
    SetBandsFromValue();
    InvalidateResistorArea();
  }
  if (!valueFromR_) WriteRField(ParseValueText(ValueText(), SelectedUnit()) / 1000);
  RefreshSpokenTexts();
}

void CColorohmDlg::OnToleranceChanged() {
  RefreshStandardValues();
  // When the lists were set from the bands, slider 5 is already there.
  if (bandLock_) return;
  // The list entry becomes a position on slider 5, which is set with signals blocked and then
  // redrawn.
  SetSliderQuietly(5, PositionOfListEntry(toleranceList_->currentIndex()));
  RedrawBand(5);
  InvalidateResistorArea();
  RefreshSpokenTexts();
}

void CColorohmDlg::OnCoefficientChanged() {
  RefreshStandardValues();
  if (bandLock_) return;
  // Same for the coefficient list and slider 6.
  SetSliderQuietly(6, PositionOfListEntry(coefficientList_->currentIndex()));
  RedrawBand(6);
  InvalidateResistorArea();
  RefreshSpokenTexts();
}

void CColorohmDlg::SetBandCount(NombreBandes count) {
  app_.Settings().nombreBandes.Set(count);
  ApplySettings(ApplyMode::BandCount);
  // The value is handled again so the bands and the texts follow the new count.
  OnValueChanged();
}

} // namespace colorohm
