/*
 * Builds and runs the main window. The constructor creates a central client widget holding the
 * student tree and the results list, adds a status label, and calls BuildMenus and BuildToolbar
 * before Load and ApplySettings. All geometry is worked out in twips: Form_Resize measures the
 * window, toolbar, status bar and client area, passes them to the core's FormResize, and converts
 * the returned rectangles back to pixels. Menu and toolbar clicks change settings_ in memory, and
 * closeEvent writes it to the store once. The sort order is shared by the sort submenus, the
 * toolbar drop-down and settings_.sortOrder, and each path re-ticks the menu and refreshes.
 */
#include "tallyra/app/Principale.h"

#include "platform/files/Files.h"
#include "platform/help/Help.h"
#include "platform/shell/Shell.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/KeyboardMenus.h"
#include "platform/ui/Printer.h"
#include "tallyra/app/MainLayout.h"
#include "tallyra/app/Texts.h"
#include "tallyra/core/SettingsStore.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace tallyra {
namespace {

// These are design sizes in twips, converted with Px. They only set the first size and the initial
// view rectangles; Form_Resize replaces the rectangles on every layout.
constexpr int kDesignWidth = 9195;
constexpr int kDesignHeight = 6270;
constexpr int kDesignTop = 720;
constexpr int kDesignHeightOfViews = 5295;

QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Layout values go out in twips and come back as pixels through the platform conversions. PxRect
// converts each of the four fields on its own.
int Px(int twips) { return platform::TwipsToPixels(twips); }
int Twips(int pixels) { return platform::PixelsToTwips(pixels); }
QRect PxRect(const TwipsRect& r) { return {Px(r.left), Px(r.top), Px(r.width), Px(r.height)}; }

// The toolbar's buttons by position; an empty key is a separator.
struct ToolDesign {
  // The key becomes the action's objectName, which ToolAction searches for and
  // Toolbar1_ButtonClick dispatches on.
  std::string_view key;
  // designCaption is shown when the toolbar is built; ApplySettings later replaces it with
  // caption, or with no text when captions are off.
  std::string_view designCaption;
  std::string_view caption;
  std::string_view tooltip;
  QStyle::StandardPixmap icon;
};

// Positions 1 and 6 are separators. toolActions_ is filled in this same order, so ApplySettings
// can index both by the same position.
constexpr std::array<ToolDesign, 8> kToolbar{{
    {"Importer", texts::kToolImporterDesign, texts::kToolImporter, texts::kTipImporter,
     QStyle::SP_DialogOpenButton},
    {"", "", "", "", QStyle::SP_CustomBase},
    {"Histogramme", texts::kToolGraphique, texts::kToolGraphique, texts::kTipGraphique,
     QStyle::SP_FileDialogContentsView},
    {"Details", texts::kToolDetailsDesign, texts::kToolDetails, "",
     QStyle::SP_FileDialogDetailedView},
    {"Statistiques", texts::kToolStatistiques, texts::kToolStatistiques, texts::kTipStatistiques,
     QStyle::SP_FileDialogInfoView},
    {"Affichage", texts::kToolAffichage, texts::kToolAffichage, "", QStyle::SP_FileDialogListView},
    {"", "", "", "", QStyle::SP_CustomBase},
    {"Aide", texts::kToolAide, texts::kToolAide, texts::kTipAide, QStyle::SP_DialogHelpButton},
}};

} // namespace

Principale::Principale(const Settings& settings, PrincipaleServices services, QWidget* parent)
    : QMainWindow(parent),
      settings_(settings),
      services_(std::move(services)),
      startupWindowState_(settings.windowState) {
  platform::OpenMenusFromTheKeyboard();
  setWindowTitle(Q(texts::kCaption));

  client_ = new QWidget(this);
  setCentralWidget(client_);
  // Watching the client makes any change in its size run Form_Resize through eventFilter.
  client_->installEventFilter(this);

  tree_ = new QTreeWidget(client_);
  tree_->setHeaderHidden(true);
  tree_->setAccessibleName(Q(texts::kNameTreeEleves));
  tree_->setGeometry(0, Px(kDesignTop), Px(kTreeWidth), Px(kDesignHeightOfViews));
  connect(tree_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { TreeEleves_NodeClick(item); });
  // The keyboard selects nodes too; a mouse click is handled once, on release.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // A null item, as when the tree is cleared, is skipped.
    if (item != nullptr && QGuiApplication::mouseButtons() == Qt::NoButton) {
      TreeEleves_NodeClick(item);
    }
  });

  list_ = new QTreeWidget(client_);
  list_->setColumnCount(2);
  list_->setAccessibleName(Q(texts::kNameListeResultats));
  list_->setHeaderLabels({Q(texts::kHeaderDate), Q(texts::kHeaderResultats)});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->setAllColumnsShowFocus(true);
  // Stretching is off because Form_Resize sets both column widths itself.
  list_->header()->setStretchLastSection(false);
  list_->setGeometry(Px(kListLeft), Px(kDesignTop), Px(kTreeWidth), Px(kDesignHeightOfViews));
  connect(list_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* row) { ListClick(row); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) {
    // The row is selected first, so the details command's enabled state reflects this row before
    // it is checked.
    ListClick(row);
    if (commands_.details->isEnabled()) MenuDetails_Click();
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
    if (row != nullptr && QGuiApplication::mouseButtons() == Qt::NoButton) {
      ListClick(row);
    }
  });

  status_ = new QLabel(this);
  statusBar()->addWidget(status_, 1);
  statusBar()->setSizeGripEnabled(true);

  BuildMenus();
  BuildToolbar();
  resize(Px(kDesignWidth), Px(kDesignHeight));

  Load(true);
  ApplySettings();
}

Principale::~Principale() = default;

void Principale::BuildMenus() {
  // An entry given no slot is added disabled. The shortcut defaults to an empty sequence, which
  // means none.
  auto add = [this](QMenu* menu, std::string_view text, void (Principale::*slot)() = nullptr,
                    const QKeySequence& shortcut = {}) {
    QAction* action = menu->addAction(Q(text));
    action->setShortcut(shortcut);
    if (slot != nullptr) {
      connect(action, &QAction::triggered, this, slot);
    } else {
      action->setEnabled(false);
    }
    return action;
  };
  PrincipaleCommands& c = commands_;

  QMenu* fichier = menuBar()->addMenu(Q(texts::kMenuFichier));
  c.importer = add(fichier, texts::kImporter, &Principale::MenuFichierImporter_Click);
  c.exporter = add(fichier, texts::kExporter, &Principale::MenuFichierExporter_Click);
  fichier->addSeparator();
  c.enregistrerHtml = add(fichier, texts::kEnregistrerHtml, &Principale::MenuEnregistrerHtml_Click);
  c.enregistrerTxt = add(fichier, texts::kEnregistrerTxt, &Principale::MenuEnregistrerTxt_Click);
  c.enregistrerCsv = add(fichier, texts::kEnregistrerCsv, &Principale::MenuEnregistrerCsv_Click);
  c.imprimer = add(fichier, texts::kImprimer, &Principale::MenuImprimer_Click);
  c.imprimerDialogue = add(fichier, texts::kImprimerChoix, &Principale::MenuImprimerDialogue_Click);
  c.exporterPdf = add(fichier, texts::kExporterPdf, &Principale::MenuExporterPdf_Click);
  fichier->addSeparator();
  c.quitter = add(fichier, texts::kQuitter, &Principale::MenuFichierQuitter_Click,
                  QKeySequence(Qt::CTRL | Qt::Key_Q));

  QMenu* affichage = menuBar()->addMenu(Q(texts::kMenuAffichage));
  c.barreOutils = add(affichage, texts::kBarreOutils, &Principale::MenuBO_Click);
  c.barreEtat = add(affichage, texts::kBarreEtat, &Principale::MenuBE_Click);
  // Both bars start ticked; ApplySettings then sets them from the settings.
  for (QAction* bar : {c.barreOutils, c.barreEtat}) {
    bar->setCheckable(true);
    bar->setChecked(true);
  }
  affichage->addSeparator();
  for (int order = 0; order < kSortOrderCount; ++order) {
    // Sort orders come in groups of three, and each group gets its own submenu. For example, order
    // 7 goes to group 2 as its entry 1, and orders 6, 7 and 8 share that submenu.
    const auto group = static_cast<std::size_t>(order / 3);
    if (order % 3 == 0) {
      affichage->addMenu(Q(texts::kSortMenus[group]));
    }
    // This relies on the submenu created for the group being the last action of affichage. It was
    // added at order % 3 == 0, before the group's other two entries.
    QMenu* submenu = affichage->actions().last()->menu();
    QAction* entry = submenu->addAction(Q(texts::kSortEntries[group][order % 3]));
    entry->setCheckable(true);
    connect(entry, &QAction::triggered, this, [this, order] { MenuAffichage_Click(order); });
    c.affichage[static_cast<std::size_t>(order)] = entry;
  }
  affichage->addSeparator();
  c.rafraichir = add(affichage, texts::kRafraichir, &Principale::MenuRafraichir_Click,
                     QKeySequence(Qt::Key_F5));
  c.options = add(affichage, texts::kOptions, &Principale::MenuOptions_Click);

  QMenu* resultats = menuBar()->addMenu(Q(texts::kMenuResultats));
  c.details = add(resultats, texts::kDetails, &Principale::MenuDetails_Click,
                  QKeySequence(Qt::CTRL | Qt::Key_D));
  c.graphique = add(resultats, texts::kCreerGraphique, &Principale::MenuGraphique_Click,
                    QKeySequence(Qt::CTRL | Qt::Key_H));
  c.statistiques = add(resultats, texts::kStatistiques, &Principale::MenuStatistiques_Click,
                       QKeySequence(Qt::CTRL | Qt::Key_T));
  resultats->addSeparator();
  c.vider = add(resultats, texts::kVider, &Principale::MenuViderListe_Click);

  QMenu* aide = menuBar()->addMenu(Q(texts::kMenuAide));
  c.sommaire =
      add(aide, texts::kSommaire, &Principale::MenuSommaire_Click, QKeySequence(Qt::Key_F1));
  aide->addSeparator();
  c.aPropos = add(aide, texts::kAPropos, &Principale::MenuAPropos_Click);
}

void Principale::BuildToolbar() {
  toolbar_ = new QToolBar(client_);
  toolbar_->setMovable(false);
  toolbar_->setFloatable(false);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const ToolDesign& design : kToolbar) {
    if (design.key.empty()) {
      toolActions_.push_back(toolbar_->addSeparator());
      continue;
    }
    QAction* action =
        toolbar_->addAction(style()->standardIcon(design.icon), Q(design.designCaption));
    action->setObjectName(Q(design.key));
    action->setToolTip(Q(design.tooltip));
    const std::string key(design.key);
    connect(action, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    toolActions_.push_back(action);
  }

  dropDown_ = new QMenu(this);
  // Indices 1 to 15 leave a separator at 4, 8 and 12. The rest map to sort orders by
  // index-1-(index-1)/4: index 5 gives 4-1 = 3, and index 15 gives 14-3 = 11, so twelve entries
  // cover orders 0 to 11.
  for (int index = 1; index <= 15; ++index) {
    if (index % 4 == 0) {
      dropDown_->addSeparator();
      continue;
    }
    const int order = index - 1 - (index - 1) / 4;
    QAction* entry = dropDown_->addAction(Q(texts::kSortDropDown[static_cast<std::size_t>(order)]));
    connect(entry, &QAction::triggered, this, [this, index] { Toolbar1_ButtonMenuClick(index); });
  }
  // Qt shows a button's caption as its tooltip when it has none of its own.
  for (const ToolDesign& design : kToolbar) {
    if (!design.key.empty() && design.tooltip.empty()) {
      // Only buttons with no tooltip of their own are watched; eventFilter swallows their tooltip
      // events.
      ToolButton(design.key)->installEventFilter(this);
    }
  }
  QAction* affichage = ToolAction("Affichage");
  affichage->setMenu(dropDown_);
  // The button's arrow opens the sort drop-down. The main part triggers the action, whose key has
  // no branch in Toolbar1_ButtonClick.
  ToolButton("Affichage")->setPopupMode(QToolButton::MenuButtonPopup);
}

QAction* Principale::ToolAction(std::string_view key) const {
  for (QAction* action : toolActions_) {
    // Separators are skipped. The first action whose objectName matches is returned, and null when
    // none does.
    if (!action->isSeparator() && action->objectName() == Q(key)) {
      return action;
    }
  }
  return nullptr;
}

QToolButton* Principale::ToolButton(std::string_view key) const {
  QAction* action = ToolAction(key);
  // The result is null for an unknown key, or when the toolbar has no QToolButton for the action.
  return action == nullptr ? nullptr
                           : qobject_cast<QToolButton*>(toolbar_->widgetForAction(action));
}

void Principale::Toolbar1_ButtonClick(std::string_view key) {
  // Importer calls its slot directly. The other commands trigger their menu action, which does
  // nothing while that action is disabled, so the toolbar follows the menu's enabled state.
  if (key == "Importer") {
    MenuFichierImporter_Click();
  } else if (key == "Histogramme") {
    commands_.graphique->trigger();
  } else if (key == "Details") {
    commands_.details->trigger();
  } else if (key == "Statistiques") {
    commands_.statistiques->trigger();
  } else if (key == "Aide") {
    ShowHelp("tallyra.htm");
  }
}

void Principale::Toolbar1_ButtonMenuClick(int index) {
  // Out-of-range and separator indices are ignored. The rest use the same mapping as BuildToolbar,
  // and CheckSortMenu then ticks the matching menu entry so the menu and the drop-down agree.
  if (index < 1 || index > 15 || index % 4 == 0) {
    return;
  }
  settings_.sortOrder = index - 1 - (index - 1) / 4;
  CheckSortMenu();
  MenuRafraichir_Click();
}

void Principale::MenuAffichage_Click(int sortOrder) {
  // The entries are checkable one by one, not as a group, so all ticks are cleared before only the
  // chosen one is set.
  SupprimerCoches();
  commands_.affichage[static_cast<std::size_t>(sortOrder)]->setChecked(true);
  settings_.sortOrder = sortOrder;
  MenuRafraichir_Click();
}

void Principale::SupprimerCoches() {
  for (QAction* entry : commands_.affichage) {
    entry->setChecked(false);
  }
}

void Principale::CheckSortMenu() {
  // Settings applied again (with another arrangement) must not leave the old entry ticked.
  SupprimerCoches();
  // A sort order outside the menu's range leaves every entry unticked.
  if (settings_.sortOrder >= 0 && settings_.sortOrder < kSortOrderCount) {
    commands_.affichage[static_cast<std::size_t>(settings_.sortOrder)]->setChecked(true);
  }
}

void Principale::ApplySettings() {
  CheckSortMenu();
  // Any nonzero value counts as on; the menu handlers store -1 for on and 0 for off.
  const bool captions = settings_.toolbarCaptions != 0;
  for (std::size_t position = 0; position < kToolbar.size(); ++position) {
    if (!kToolbar[position].key.empty()) {
      // This indexes by position in kToolbar, which matches toolActions_ because separators were
      // pushed too.
      toolActions_[position]->setText(captions ? Q(kToolbar[position].caption) : QString());
      ToolButton(kToolbar[position].key)->setAutoRaise(settings_.flatToolbar != 0);
    }
  }
  toolbar_->setToolButtonStyle(captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
  // Form_Resize reads bar visibility from these two actions, not from settings_, so the settings
  // have to reach the actions first.
  commands_.barreEtat->setChecked(settings_.showStatusBar != 0);
  commands_.barreOutils->setChecked(settings_.showToolbar != 0);
  Form_Resize();
}

void Principale::MenuBO_Click() {
  // Qt has already toggled the checked state when triggered fires, so isChecked gives the new
  // choice.
  settings_.showToolbar = commands_.barreOutils->isChecked() ? -1 : 0;
  Form_Resize();
}

void Principale::MenuBE_Click() {
  settings_.showStatusBar = commands_.barreEtat->isChecked() ? -1 : 0;
  Form_Resize();
}

void Principale::Form_Resize() {
  const bool toolbarShown = commands_.barreOutils->isChecked();
  const bool statusShown = commands_.barreEtat->isChecked();
  toolbar_->setVisible(toolbarShown);
  // The layout is activated only when visibility really changes, so client_->height() read below
  // already includes or excludes the status bar.
  if (statusBar()->isVisibleTo(this) != statusShown) {
    statusBar()->setVisible(statusShown);
    layout()->activate(); // the client area grows or shrinks now, not at the next event
  }
  // The toolbar is a child of the client, not a main-window toolbar, so it is placed by hand
  // across the full client width.
  toolbar_->setGeometry(0, 0, client_->width(), toolbar_->sizeHint().height());

  LayoutInput in;
  // The frame size is recorded here so that event() can tell when the window manager changes it.
  layoutFrame_ = frameGeometry().size() - size();
  in.width = Twips(frameGeometry().width());
  in.height = Twips(frameGeometry().height());
  in.toolbarShown = toolbarShown;
  in.toolbarTop = Twips(toolbar_->y());
  in.toolbarHeight = Twips(toolbar_->height());
  in.statusShown = statusShown;
  in.statusHeight = Twips(statusBar()->height());
  in.areaWidth = Twips(client_->width());
  in.areaHeight = Twips(client_->height());
  // The core's FormResize returns the tree and list rectangles and both column widths in twips.
  const MainLayout layout = FormResize(in);
  tree_->setGeometry(PxRect(layout.tree));
  list_->setGeometry(PxRect(layout.list));
  list_->setColumnWidth(0, Px(layout.column1));
  list_->setColumnWidth(1, Px(layout.column2));
}

bool Principale::event(QEvent* event) {
  // The base handler runs first, so the frame size checked below is the one after this event.
  const bool handled = QMainWindow::event(event);
  // The layout is made from the outer size, whose frame the window manager adds only once the
  // window is shown (and may change later): a new frame makes the layout again, as a resize does.
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::WindowStateChange:
      // The layout is redone only when the frame's share of the outer size differs from the one
      // last laid out, so an ordinary move does nothing.
      if (frameGeometry().size() - size() != layoutFrame_) Form_Resize();
      break;
    default:
      break;
  }
  return handled;
}

bool Principale::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Resize) {
    // The resize is not consumed; it still goes on to the base filter.
    Form_Resize();
  } else if (watched != client_ && event->type() == QEvent::ToolTip) {
    // Only the watched buttons reach this branch, so their tooltip event is consumed.
    return true; // a toolbar button without a tooltip
  }
  return QMainWindow::eventFilter(watched, event);
}

void Principale::ShowCentred() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a primary screen, the window is shown where it already is.
  if (screen != nullptr) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
}

void Principale::ApplyWindowState() {
  // Other state flags are kept and only minimized and maximized are replaced. 1 means minimized, 2
  // maximized, and any other value normal, the same coding that CurrentWindowState gives.
  const Qt::WindowStates keep = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  switch (startupWindowState_) {
    case 1:
      setWindowState(keep | Qt::WindowMinimized);
      break;
    case 2:
      setWindowState(keep | Qt::WindowMaximized);
      break;
    default:
      setWindowState(keep);
      break;
  }
}

int Principale::CurrentWindowState() const {
  if (isMinimized()) {
    return 1;
  }
  return isMaximized() ? 2 : 0;
}

void Principale::MenuFichierQuitter_Click() { close(); }

void Principale::closeEvent(QCloseEvent* event) {
  // saved_ makes a second close event write nothing, so the settings are saved only once.
  if (!saved_) {
    saved_ = true;
    // The state at close is stored so that the next start can restore it through
    // startupWindowState_.
    settings_.windowState = CurrentWindowState();
    SaveSettings(services_.store, settings_, services_.exePath);
    const std::string folder = platform::WindowsFolder();
    if (!folder.empty()) {
      // Best effort: a page left behind is only a stale copy.
      static_cast<void>(platform::RemoveFile(folder + "/results.htm"));
    }
  }
  // The close is always accepted; nothing asks the user to confirm.
  event->accept();
}

QString Principale::StatusText() const { return status_->text(); }

} // namespace tallyra
