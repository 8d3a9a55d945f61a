/*
 * Shows the options dialog: three tab pages, each built from its dialog template the first time it
 * is shown, filled from the settings record, and written back on OK. COptionsPage holds the
 * build-once logic and the icon helper. Each page's OnInitDialog finds its controls by id and
 * connects them, and its OnOK copies them into the settings. COptionsDlg::accept calls OnOK only
 * on pages that were opened, so a page never shown leaves its settings as they were. The Help
 * button and F1 both open the options help topic.
 */
#include "colorohm/app/OptionsDlg.h"

#include "colorohm/app/ColorohmApp.h"
#include "colorohm/app/Companion.h"
#include "colorohm/app/QtResources.h"
#include "platform/ui/DialogBuilder.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace colorohm {

namespace {

// Ids are looked up within one page, so a number used on two pages names two different controls.
constexpr int kIdBandCount = 1033;
constexpr int kIdSeriesList = 527;
constexpr int kIdOnTop = 1022;
constexpr int kIdSideBar = 1021;
constexpr int kIdGradient = 1031;
constexpr int kIdDirection = 1032;
constexpr int kIdStyle = 1048;
constexpr int kIdLanguage = 1033;
constexpr int kIdPreview = 1050;
constexpr int kIdNone = 1019;
constexpr int kIdDefault = 1020;
constexpr int kIdBrowse = 1049;
constexpr int kIdRepair = 1019;
constexpr int kIdUpdate = 1020;

constexpr int kStringSeriesColumn = 132;
constexpr int kStringBitmapFilter = 133;
constexpr int kStringCaption = 136;
constexpr int kStringXpStyle = 153;
constexpr int kStringClassicStyle = 154;
constexpr int kStringHorizontal = 155;
constexpr int kStringVertical = 156;
constexpr int kStringOneSeries = 177;
constexpr int kStringBuiltInLanguage = 2;
constexpr int kBitmapPreview = 199;

// Row i of the series list stands for utiliserSerie[i].
const char* const kSeriesNames[kSeriesSettings] = {"E3", "E6", "E12", "E24", "E48", "E96", "E192"};
// The value settings.imageFond holds when the built-in background is chosen; it is compared and
// stored as bytes.
const std::string kDefaultBackground =
    "D\xE9"
    "faut";

// A list is not named by the label before it as other controls are: the label's text, without
// its access key and colon, names it.
void NameFromLabel(QWidget* control) {
  const auto labels = control->parentWidget()->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
  for (const QLabel* label : labels) {
    if (label->buddy() != control) continue;
    const QString text = label->text();
    QString name;
    // An '&' is dropped and the character after it is kept, so "&Series :" gives "Series" once
    // trailing colons and spaces are chopped, and "&&" gives one '&'. A lone '&' at the end stays.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
      name += text[i];
    }
    while (name.endsWith(QLatin1Char(':')) || name.endsWith(QLatin1Char(' '))) name.chop(1);
    control->setAccessibleName(name);
    return;
  }
}

} // namespace

COptionsPage::COptionsPage(CColorohmApp& app, int templateId, QWidget* parent)
    : QWidget(parent), app_(app), templateId_(templateId) {
  // The caption is set here so the tab can show it before the page's controls are built.
  if (const platform::DialogTemplate* dialog = app.Resources().FindDialog(templateId))
    setWindowTitle(platform::ToQt(dialog->caption));
}

void COptionsPage::showEvent(QShowEvent* event) {
  // Controls are built on the first show only; later shows just pass the event on.
  if (!opened_) {
    opened_ = true;
    if (const platform::DialogTemplate* dialog = app_.Resources().FindDialog(templateId_)) {
      std::string unknown;
      // Controls the builder does not know are reported as a warning, and the rest of the page is
      // still built.
      if (!platform::DialogBuilder().BuildInto(*dialog, *this, &unknown))
        qWarning("%s", unknown.c_str());
      // The children are built after the page became visible, so they must be shown explicitly.
      for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->show();
    }
    // Runs after the build so that FindControl finds the controls.
    OnInitDialog();
  }
  QWidget::showEvent(event);
}

void COptionsPage::SetIcon(int controlId) {
  if (auto* label = platform::FindControl<QLabel>(this, controlId)) {
    const int side = qMin(label->width(), label->height());
    // Shows the icon that has the control's own id, sized to the label's shorter side.
    label->setPixmap(LoadIcon(app_.Resources(), controlId).pixmap(side, side));
  }
}

CPageGeneral::CPageGeneral(CColorohmApp& app, QWidget* parent)
    : COptionsPage(app, kDialogPageGeneral, parent) {}

void CPageGeneral::OnInitDialog() {
  SetIcon(128);
  const SettingsRecord& settings = app_.Settings();
  // While filling_ is set, OnSeriesChanged ignores changes.
  filling_ = true;
  series_ = platform::FindControl<QTreeWidget>(this, kIdSeriesList);
  if (series_) {
    series_->setColumnCount(1);
    series_->setHeaderLabels({platform::ToQt(app_.Resources().String(kStringSeriesColumn))});
    series_->setColumnWidth(0, 100);
    series_->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int i = 0; i < kSeriesSettings; ++i) {
      auto* row = new QTreeWidgetItem(series_, {QString::fromLatin1(kSeriesNames[i])});
      row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
      row->setCheckState(0, settings.utiliserSerie[i] ? Qt::Checked : Qt::Unchecked);
    }
    connect(series_, &QTreeWidget::itemChanged, this, &CPageGeneral::OnSeriesChanged);
    NameFromLabel(series_);
  }
  bands_ = platform::FindControl<QComboBox>(this, kIdBandCount);
  if (bands_) {
    // The list's entries are the stored numbers' choices, in their order.
    bands_->addItems({"4", "5", "6"});
    // A stored 0 selects "4", 1 selects "5" and 2 selects "6".
    bands_->setCurrentIndex(settings.nombreBandes.Stored());
  }
  filling_ = false;
}

void CPageGeneral::OnSeriesChanged() {
  if (filling_ || !series_) return;
  for (int i = 0; i < series_->topLevelItemCount(); ++i)
    if (series_->topLevelItem(i)->checkState(0) == Qt::Checked) return;
  app_.Messages().Show(
      {.text = app_.Resources().String(kStringOneSeries), .caption = app_.ApplicationName()}, this);
  // Re-checking E3 fires itemChanged again; with one row now checked, that call returns at once.
  series_->topLevelItem(0)->setCheckState(0, Qt::Checked);
}

void CPageGeneral::OnOK() {
  SettingsRecord& settings = app_.Settings();
  if (bands_) settings.nombreBandes.SetStored(bands_->currentIndex());
  // Only rows that exist are read; the loop stops at the shorter of the settings array and the
  // list.
  for (int i = 0; series_ && i < kSeriesSettings && i < series_->topLevelItemCount(); ++i)
    settings.utiliserSerie[i] = series_->topLevelItem(i)->checkState(0) == Qt::Checked ? 1 : 0;
}

CPageInterface::CPageInterface(CColorohmApp& app, std::function<void()> languageChanged,
                               QWidget* parent)
    : COptionsPage(app, kDialogPageInterface, parent),
      languageChanged_(std::move(languageChanged)) {}

void CPageInterface::OnInitDialog() {
  SetIcon(149);
  const SettingsRecord& settings = app_.Settings();
  auto text = [this](int id) { return platform::ToQt(app_.Resources().String(id)); };
  direction_ = platform::FindControl<QComboBox>(this, kIdDirection);
  if (direction_) {
    // The entry index is the stored value in both directions: 0 is vertical, 1 horizontal.
    direction_->addItems({text(kStringVertical), text(kStringHorizontal)});
    direction_->setCurrentIndex(settings.sensAffichage);
  }
  style_ = platform::FindControl<QComboBox>(this, kIdStyle);
  if (style_) {
    // As with direction: 0 is the XP style, 1 the classic one.
    style_->addItems({text(kStringXpStyle), text(kStringClassicStyle)});
    style_->setCurrentIndex(settings.styleAffichage);
  }
  language_ = platform::FindControl<QComboBox>(this, kIdLanguage);
  if (language_) {
    // Entry 0 is the built-in language, named from the built-in resources so it reads the same
    // whatever language is in force. Files follow from index 1 in scan order, and the last file
    // whose name equals the setting ends up selected.
    language_->addItem(platform::ToQt(app_.Resources().BuiltIn().String(kStringBuiltInLanguage)));
    language_->setCurrentIndex(0);
    int index = 1;
    for (const LanguageFile& file : app_.LanguageFiles()) {
      language_->addItem(platform::ToQt(file.name));
      if (file.name == settings.langue) language_->setCurrentIndex(index);
      ++index;
    }
  }
  onTop_ = platform::FindControl<QCheckBox>(this, kIdOnTop);
  sideBar_ = platform::FindControl<QCheckBox>(this, kIdSideBar);
  gradient_ = platform::FindControl<QCheckBox>(this, kIdGradient);
  if (sideBar_) sideBar_->setChecked(settings.afficherBarreLaterale != 0);
  if (onTop_) onTop_->setChecked(settings.premierPlan != 0);
  if (gradient_) gradient_->setChecked(settings.utiliserDegrade != 0);

  preview_ = platform::FindControl<QLabel>(this, kIdPreview);
  if (preview_) preview_->setScaledContents(true);
  // The stored text decides the starting choice: the default marker, empty for no picture, and
  // anything else is a file path.
  if (settings.imageFond == kDefaultBackground)
    ChooseBackground(Background::Default);
  else if (settings.imageFond.empty())
    ChooseBackground(Background::None);
  else
    ChooseBackground(Background::File, settings.imageFond);

  if (auto* none = platform::FindControl<QPushButton>(this, kIdNone))
    connect(none, &QPushButton::clicked, this, [this] { ChooseBackground(Background::None); });
  if (auto* byDefault = platform::FindControl<QPushButton>(this, kIdDefault))
    connect(byDefault, &QPushButton::clicked, this,
            [this] { ChooseBackground(Background::Default); });
  if (auto* browse = platform::FindControl<QPushButton>(this, kIdBrowse))
    connect(browse, &QPushButton::clicked, this, &CPageInterface::Browse);
}

void CPageInterface::ChooseBackground(Background choice, const std::string& path) {
  choice_ = choice;
  // path_ keeps the last file while another choice is shown; OnOK stores it only under File.
  if (choice == Background::File) path_ = path;
  RefreshPreview();
}

void CPageInterface::Browse() {
  platform::FileDialogRequest request;
  request.filter = app_.Resources().String(kStringBitmapFilter);
  request.confirmOverwrite = false;
  std::string& lastFolder = app_.LastFolders().background;
  request.folder = lastFolder;
  const std::string path = app_.Outside().fileDialogs->Open(request, this);
  // A cancelled dialog keeps the current choice and the last folder.
  if (path.empty()) return;
  lastFolder = std::filesystem::path(path).parent_path().string();
  ChooseBackground(Background::File, path);
}

void CPageInterface::RefreshPreview() {
  if (!preview_) return;
  QImage picture;
  if (choice_ == Background::Default) {
    if (const std::string* bytes = app_.Resources().FindBitmap(kBitmapPreview))
      picture = platform::ImageOf(*bytes);
  } else if (choice_ == Background::File) {
    picture.load(QString::fromStdString(path_));
  }
  // A null picture (no picture chosen, a missing bitmap or an unreadable file) clears the preview.
  preview_->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

void CPageInterface::OnOK() {
  SettingsRecord& settings = app_.Settings();
  if (direction_) settings.sensAffichage = direction_->currentIndex();
  if (style_) settings.styleAffichage = style_->currentIndex();
  if (language_) {
    const std::string chosen =
        language_->currentIndex() <= 0 ? std::string() : platform::FromQt(language_->currentText());
    if (chosen != settings.langue) {
      // The callback runs before settings.langue changes, so it still sees the old name there.
      if (languageChanged_) languageChanged_();
      settings.langue = chosen;
    }
  }
  if (sideBar_) settings.afficherBarreLaterale = sideBar_->isChecked() ? 1 : 0;
  if (onTop_) settings.premierPlan = onTop_->isChecked() ? 1 : 0;
  if (gradient_) settings.utiliserDegrade = gradient_->isChecked() ? 1 : 0;
  switch (choice_) {
    case Background::None:
      settings.imageFond.clear();
      break;
    case Background::Default:
      settings.imageFond = kDefaultBackground;
      break;
    case Background::File:
      settings.imageFond = path_;
      break;
  }
}

CPageOutils::CPageOutils(CColorohmApp& app, QWidget* parent)
    : COptionsPage(app, kDialogPageOutils, parent) {}

void CPageOutils::OnInitDialog() {
  SetIcon(174);
  SetIcon(173);
  // Both buttons pass the program's registration name to the tool they start.
  if (auto* repair = platform::FindControl<QPushButton>(this, kIdRepair))
    connect(repair, &QPushButton::clicked, this,
            [this] { StartRepairTool(app_, kRegistrationName, this); });
  if (auto* update = platform::FindControl<QPushButton>(this, kIdUpdate))
    connect(update, &QPushButton::clicked, this,
            [this] { StartUpdateTool(app_, kRegistrationName, this); });
}

COptionsDlg::COptionsDlg(CColorohmApp& app, std::function<void()> languageChanged, QWidget* owner)
    : QDialog(owner), app_(app) {
  setWindowTitle(platform::ToQt(app.Resources().String(kStringCaption)));
  tabs_ = new QTabWidget(this);
  // Its tab bar takes the focus; the pages are named by their tabs.
  tabs_->setFocusPolicy(Qt::NoFocus);
  general_ = new CPageGeneral(app, tabs_);
  interface_ = new CPageInterface(app, std::move(languageChanged), tabs_);
  outils_ = new CPageOutils(app, tabs_);
  QSize pageSize;
  // Each tab's text is the caption its page set in its constructor.
  for (COptionsPage* page : std::initializer_list<COptionsPage*>{general_, interface_, outils_}) {
    tabs_->addTab(page, page->windowTitle());
  }
  // Every page takes the size of the General page's template, converted from dialog units with
  // that template's font. Without the template, pageSize stays a default QSize.
  if (const platform::DialogTemplate* dialog = app.Resources().FindDialog(kDialogPageGeneral)) {
    const platform::DialogBaseUnits base = platform::BaseUnitsOf(platform::DialogFontOf(*dialog));
    pageSize = platform::DialogRectToPixels(0, 0, dialog->cx, dialog->cy, base).size();
  }
  for (int i = 0; i < tabs_->count(); ++i) tabs_->widget(i)->setMinimumSize(pageSize);

  buttons_ = new QDialogButtonBox(
      QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
  connect(buttons_, &QDialogButtonBox::accepted, this, &COptionsDlg::accept);
  connect(buttons_, &QDialogButtonBox::rejected, this, &COptionsDlg::reject);
  connect(buttons_, &QDialogButtonBox::helpRequested, this, &COptionsDlg::ShowOptionsHelp);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  // The dialog takes the layout's size and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void COptionsDlg::accept() {
  // Pages are saved in tab order. Only opened pages write, so a page never shown cannot replace
  // its settings with state it never filled.
  for (COptionsPage* page : std::initializer_list<COptionsPage*>{general_, interface_, outils_})
    if (page->Opened()) page->OnOK();
  QDialog::accept();
}

void COptionsDlg::keyPressEvent(QKeyEvent* event) {
  // F1 is handled here and not passed on to QDialog.
  if (event->key() == Qt::Key_F1) {
    ShowOptionsHelp();
    return;
  }
  QDialog::keyPressEvent(event);
}

void COptionsDlg::ShowOptionsHelp() { ShowHelp(app_, kHelpOptionsTopic, this); }

} // namespace colorohm
