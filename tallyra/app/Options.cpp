/*
 * Builds the settings dialog: two panels in one place, switched by a tab bar, with each control
 * filled from the given Settings. Geometry is in twips, converted to pixels through Px. Edits
 * reach settings_ only in CmdOK_Click, just before accept; Annuler rejects and never touches it.
 */
#include "tallyra/app/Options.h"

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/FileDialogs.h"
#include "tallyra/app/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>

namespace tallyra {
namespace {

int Px(int twips) { return platform::TwipsToPixels(twips); }

// Paths are UTF-8 std::strings; fromStdString decodes UTF-8 and toStdString encodes it back.
QString FromPath(const std::string& path) { return QString::fromStdString(path); }

} // namespace

OptionsWindow::OptionsWindow(const Settings& settings, platform::FileDialogs& files,
                             QWidget* parent)
    : QDialog(parent), settings_(settings), files_(files) {
  setWindowTitle(QStringLiteral("Options de Tallyra"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(6750), Px(5235));

  tabs_ = new QTabBar(this);
  tabs_->setObjectName(QStringLiteral("tbsOptions"));
  tabs_->addTab(QStringLiteral("Général"));
  tabs_->addTab(QStringLiteral("Interface"));
  tabs_->setDrawBase(true);
  tabs_->setExpanding(false);
  tabs_->move(Px(120), Px(120));
  tabs_->resize(Px(6495), tabs_->sizeHint().height());
  // The strip's frame around both panels.
  auto* frame = new QLabel(this);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  // Starts one pixel above the strip's bottom, under the tabs; the height shrinks by the same
  // amount, so the frame still ends at 120 + 4365 twips.
  frame->setGeometry(Px(120), Px(120) + tabs_->height() - 1, Px(6495),
                     Px(4365) - tabs_->height() + 1);
  // Lowered so the strip and the panels, made later, lie on top of it.
  frame->lower();

  for (int i = 0; i < 2; ++i) {
    panels_[i] = new QWidget(this);
    panels_[i]->setObjectName(QStringLiteral("picOptions(%1)").arg(i));
    // Both panels share one rectangle; TbsOptions_Click shows one at a time.
    panels_[i]->setGeometry(Px(240), Px(600), Px(6270), Px(3760));
  }
  QWidget* general = panels_[0];
  auto* label = new QLabel(QStringLiteral("Chemin du fichier de données :"), general);
  label->move(Px(120), Px(120));
  chemin_ = new QLineEdit(FromPath(settings.dataPath), general);
  chemin_->setObjectName(QStringLiteral("txtChemin"));
  chemin_->setGeometry(Px(120), Px(360), Px(4575), Px(375));
  // Named for screen readers by their labels' texts.
  label->setBuddy(chemin_);
  chemin_->setAccessibleName(QStringLiteral("Chemin du fichier de données"));
  parcourir_ = new QPushButton(QStringLiteral("&Parcourir..."), general);
  parcourir_->setObjectName(QStringLiteral("cmdParcourir"));
  parcourir_->setGeometry(Px(4920), Px(360), Px(1095), Px(375));
  parcourir_->setAutoDefault(false);
  connect(parcourir_, &QPushButton::clicked, this, &OptionsWindow::CmdParcourir_Click);
  auto* show = new QLabel(QStringLiteral("Afficher les résultats sous forme de :"), general);
  show->adjustSize();
  show->move(Px(240), Px(1200) + 4);
  unit_ = new QComboBox(general);
  unit_->setObjectName(QStringLiteral("CmdResultats"));
  unit_->addItems({QStringLiteral("Note sur 20"), QStringLiteral("Pourcentage")});
  // Index 1 is Pourcentage; any other unit shows Note sur 20.
  unit_->setCurrentIndex(settings.scoreUnit == ScoreUnit::Percent ? 1 : 0);
  show->setBuddy(unit_);
  unit_->setAccessibleName(QStringLiteral("Afficher les résultats sous forme de"));
  // The combo starts at 2880 twips, or 8 pixels after a label wider than that; its right edge
  // stays at 6015 twips, so a wider label narrows it.
  const int unitLeft = std::max(Px(2880), show->x() + show->width() + 8);
  unit_->setGeometry(unitLeft, Px(1200), Px(2880 + 3135) - unitLeft, unit_->sizeHint().height());

  QWidget* look = panels_[1];
  texte_ = new QCheckBox(QStringLiteral("Afficher un &texte sous les barres d'outils"), look);
  texte_->setObjectName(QStringLiteral("chkTexteBO"));
  texte_->setGeometry(Px(120), Px(240), Px(4695), Px(255) + 6);
  // Any nonzero setting counts as checked; OK writes back only 0 or 1.
  texte_->setChecked(settings.toolbarCaptions != 0);
  plate_ = new QCheckBox(QStringLiteral("Afficher les barres d'outils sous forme a&platie"), look);
  plate_->setObjectName(QStringLiteral("chkBOPlate"));
  plate_->setGeometry(Px(120), Px(720), Px(4695) + Px(900), Px(255) + 6);
  plate_->setChecked(settings.flatToolbar != 0);

  ok_ = new QPushButton(QStringLiteral("&OK"), this);
  ok_->setObjectName(QStringLiteral("cmdOK"));
  ok_->setGeometry(Px(4200), Px(4695), Px(1215), Px(375));
  ok_->setDefault(true);
  connect(ok_, &QPushButton::clicked, this, &OptionsWindow::CmdOK_Click);
  cancel_ = new QPushButton(QStringLiteral("&Annuler"), this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  cancel_->setGeometry(Px(5520), Px(4695), Px(1095), Px(375));
  cancel_->setAutoDefault(false);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

  connect(tabs_, &QTabBar::currentChanged, this, &OptionsWindow::TbsOptions_Click);
  // The connection comes after the tabs were added, so this direct call shows the first panel;
  // without it both overlapping panels would stay visible.
  TbsOptions_Click(0);
}

void OptionsWindow::TbsOptions_Click(int index) {
  // All panels are hidden first, so an index outside 0..1, such as -1, leaves none shown.
  for (QWidget* panel : panels_) panel->hide();
  if (index < 0 || index > 1) return;
  panels_[index]->show();
  panels_[index]->raise();
}

bool OptionsWindow::event(QEvent* event) {
  // Ctrl+Tab would move the focus; here it turns the tabs, the first after the last.
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::ControlModifier) {
      // ShortcutOverride is accepted too, so Ctrl+Tab is not taken as a shortcut; the tab turns
      // only on KeyPress, e.g. (1 + 1) % 2 = 0 wraps to the first.
      if (event->type() == QEvent::KeyPress) {
        tabs_->setCurrentIndex((tabs_->currentIndex() + 1) % tabs_->count());
      }
      event->accept();
      return true;
    }
  }
  return QDialog::event(event);
}

void OptionsWindow::CmdParcourir_Click() {
  const std::string text = chemin_->text().toStdString();
  // The current text's folder and file name seed the dialog; noQuestion true means picking an
  // existing data file raises no replace prompt.
  const std::string path = SaveFileDialog(
      files_, this, platform::Cp1252FromUtf8("Fichier de données|*.dat"), "Parcourir",
      platform::FolderOfPath(text), true, platform::FileNameOfPath(text));
  // A cancelled dialog returns empty, and the field keeps its text.
  if (!path.empty()) chemin_->setText(FromPath(path));
}

void OptionsWindow::CmdOK_Click() {
  settings_.dataPath = chemin_->text().toStdString();
  settings_.scoreUnit = unit_->currentIndex() == 1 ? ScoreUnit::Percent : ScoreUnit::OutOf20;
  settings_.toolbarCaptions = texte_->isChecked() ? 1 : 0;
  settings_.flatToolbar = plate_->isChecked() ? 1 : 0;
  accept();
}

} // namespace tallyra
