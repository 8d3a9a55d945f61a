// Principale's load, node and row clicks, and the commands that change the data file.

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/ui/Contrast.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/Dialogs.h"
#include "tallyra/app/Principale.h"
#include "tallyra/app/Texts.h"
#include "tallyra/core/Import.h"

#include <QAction>
#include <QLabel>
#include <QTreeWidget>

namespace tallyra {
namespace {

// Each tree item stores its index into results_.Nodes() under Qt::UserRole; the root stores
// kRootNode.
constexpr int kNodeRole = Qt::UserRole;
constexpr int kRootNode = -1;

std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

// The caller takes ownership of the item; Qt then owns it once it is added to the tree.
QTreeWidgetItem* NewNode(std::string_view text, int node) {
  auto* item = new QTreeWidgetItem({platform::ToQt(text)});
  item->setData(0, kNodeRole, node);
  return item;
}

// Bold after a load, plain after the list is emptied.
QTreeWidgetItem* NewRoot(bool bold) {
  QTreeWidgetItem* root = NewNode(kRootText, kRootNode);
  QFont font = root->font(0);
  font.setBold(bold);
  root->setFont(0, font);
  return root;
}

} // namespace

// Keeps the menu command and its toolbar button in step.
void Principale::EnableGraph(bool enabled) {
  commands_.graphique->setEnabled(enabled);
  ToolAction("Histogramme")->setEnabled(enabled);
}

void Principale::EnableDetails(bool enabled) {
  commands_.details->setEnabled(enabled);
  ToolAction("Details")->setEnabled(enabled);
}

void Principale::MenuRafraichir_Click() { Load(true); }

// clearList false keeps the list's rows, as after an import; either way the tree is rebuilt and
// graph and details start disabled.
void Principale::Load(bool clearList) {
  if (clearList) {
    list_->clear();
    rows_.clear();
  }
  EnableGraph(false);
  EnableDetails(false);

  const LoadOutcome outcome =
      LoadResults(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit);
  // results_ must be replaced before FillTree, which reads it to build the items.
  results_ = outcome.tree;
  FillTree();
  selectedNode_ = kRootNode; // the new tree's nodes are numbered afresh
  // With the selection reset, an open statistics window switches back to all results.
  FollowStatistics();
  // Only a missing data path and a too-new or damaged file are reported; any other status loads
  // silently.
  if (outcome.status == LoadStatus::NoDataPath) {
    services_.messages.Show({.text = Cp(texts::kNoDataPath),
                             .caption = Cp(texts::kNoDataPathTitle),
                             .icon = platform::MessageIcon::Stop},
                            this);
  } else if (outcome.status == LoadStatus::TooNew || outcome.status == LoadStatus::Damaged) {
    ShowTextMessage(services_.messages, this, Cp(texts::kBadVersion), platform::MessageButtons::Ok,
                    platform::MessageIcon::Exclamation, Cp(texts::kImportTitle),
                    texts::kBadVersionId, texts::kBadVersionTitleId);
  }
  ApplyWindowState();
  // The status bar shows the student and quiz counts from the load outcome.
  status_->setText(platform::ToQt(StatusBarText(outcome.students, outcome.quizzes)));
}

void Principale::FillTree() {
  // Signals stay blocked while the tree is rebuilt so the clear and the inserts fire no click
  // handler; the earlier blocking state is restored, not forced off.
  const bool blocked = tree_->blockSignals(true);
  tree_->clear();
  QTreeWidgetItem* root = NewRoot(true);
  tree_->addTopLevelItem(root);
  const std::vector<TreeNode>& nodes = results_.Nodes();
  // items is indexed like nodes, so a child finds its parent's item; the parent must come earlier
  // in Nodes(), otherwise its entry is still null.
  std::vector<QTreeWidgetItem*> items(nodes.size(), nullptr);
  QTreeWidgetItem* last = root;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    items[i] = last = NewNode(nodes[i].text, static_cast<int>(i));
    if (nodes[i].IsFirstLevel()) {
      const Rgb blue = kFirstLevelColour;
      // The navy is kept on light lists; on a dark one it gives way to a readable variant.
      last->setForeground(0, platform::ReadableTextColour(platform::ToQColor(blue),
                                                          tree_->palette().color(QPalette::Base)));
      QFont font = last->font(0);
      font.setBold(true);
      last->setFont(0, font);
      // First-level nodes hang under the root, in bold and in the contrast-adjusted colour.
      root->addChild(last);
    } else {
      items[static_cast<std::size_t>(nodes[i].parent)]->addChild(last);
    }
  }
  // Each node added is scrolled into view, which opens its parent: the whole tree ends open.
  tree_->expandAll();
  // Ends with the last node added in view.
  tree_->scrollToItem(last);
  tree_->blockSignals(blocked);
}

void Principale::TreeEleves_NodeClick(QTreeWidgetItem* node) {
  EnableGraph(false);
  EnableDetails(false);
  // A null item counts as the root.
  const int index = node == nullptr ? kRootNode : node->data(0, kNodeRole).toInt();
  // Stored before the range check so statistics follow even a click on the root, which shows all
  // results.
  selectedNode_ = index < static_cast<int>(results_.Nodes().size()) ? index : kRootNode;
  FollowStatistics();
  // A click on the root keeps the list's current rows but leaves graph and details disabled.
  if (index < 0 || index >= static_cast<int>(results_.Nodes().size())) {
    return;
  }
  list_->clear();
  rows_.clear();
  const TreeNode& clicked = results_.Nodes()[static_cast<std::size_t>(index)];
  selection_.nodeText = clicked.text;
  // A first-level node's parent text is the root's own text.
  selection_.parentText = clicked.IsFirstLevel()
                              ? std::string(kRootText)
                              : results_.Nodes()[static_cast<std::size_t>(clicked.parent)].text;

  // The rows are read again from the data file for this node alone.
  NodeRows found =
      ResultRowsOf(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit, results_, index);
  const Arrangement* arrangement = ArrangementOf(settings_.sortOrder);
  // Headers change only when records were found and the sort order has an arrangement; otherwise
  // the previous headers stay.
  if (found.anyRecord && arrangement != nullptr) {
    list_->setHeaderLabels(
        {platform::ToQt(ColumnHeader(arrangement->column1, settings_.scoreUnit)),
         platform::ToQt(ColumnHeader(arrangement->column2, settings_.scoreUnit))});
  }
  QList<QTreeWidgetItem*> items;
  for (const ResultRow& row : found.rows) {
    auto* item = new QTreeWidgetItem({platform::ToQt(row.column1), platform::ToQt(row.column2)});
    // Uncoloured rows keep the list's default text colour; a coloured row gets the colour in both
    // columns.
    if (row.colour != RowColour::None) {
      const Rgb rgb = RgbOf(row.colour);
      for (int column : {0, 1}) {
        item->setForeground(column, platform::ToQColor(rgb));
      }
    }
    items.push_back(item);
  }
  // The rows go in as one batch with signals blocked, so filling fires no row clicks.
  const bool blocked = list_->blockSignals(true);
  list_->addTopLevelItems(items);
  list_->blockSignals(blocked);
  // rows_ keeps the list's order, which ListClick relies on to map a row back to its data.
  rows_ = std::move(found.rows);
  // Details stay disabled until a row is clicked.
  EnableGraph(found.graphEnabled);
}

void Principale::ListClick(QTreeWidgetItem* row) {
  // The row's place among the top-level items is its index in rows_; an item not in the list gives
  // -1 and is ignored.
  const int index = list_->indexOfTopLevelItem(row);
  if (index < 0 || index >= static_cast<int>(rows_.size())) {
    return;
  }
  EnableDetails(true);
  // The texts are trimmed before the details window looks them up.
  selection_.rowText = platform::Trim(rows_[static_cast<std::size_t>(index)].column1);
  selection_.rowSecond = platform::Trim(rows_[static_cast<std::size_t>(index)].column2);
}

void Principale::MenuFichierImporter_Click() {
  const std::string source =
      OpenFileDialog(services_.files, this, Cp(texts::kImportFilter), Cp(texts::kImportDialogTitle),
                     folders_.Folder(texts::kImportDialogTitle, DataFolder()));
  // A cancel returns before the folder is remembered.
  if (source.empty()) {
    return;
  }
  folders_.Chosen(texts::kImportDialogTitle, source);
  const ImportResult result = ImportDataFile(settings_.dataPath, source);
  switch (result) {
    // Success, or a first import with no data file yet, reloads without clearing the list.
    case ImportResult::Ok:
    case ImportResult::NoDataFile:
      Load(false);
      return;
    // An unreadable source is left without a message.
    case ImportResult::SourceUnreadable:
      return;
    case ImportResult::SourceTooNew:
    case ImportResult::SourceDamaged:
    case ImportResult::DataTooNew:
    case ImportResult::DataDamaged:
    case ImportResult::WriteFailed: {
      // A failed write has its own text; every version or damage problem shares the bad-version
      // message.
      services_.messages.Show({.text = Cp(result == ImportResult::WriteFailed ? texts::kImportFailed
                                                                              : texts::kBadVersion),
                               .caption = Cp(texts::kImportTitle),
                               .icon = platform::MessageIcon::Exclamation},
                              this);
      return;
    }
  }
}

void Principale::MenuFichierExporter_Click() {
  const std::string target =
      SaveFileDialog(services_.files, this, Cp(texts::kExportFilter), Cp(texts::kExportTitle),
                     folders_.Folder(texts::kExportTitle, DataFolder()), false, {}, "dat");
  // The folder is remembered even when the dialog was cancelled.
  folders_.Chosen(texts::kExportTitle, target);
  // A cancel or a successful copy ends quietly; only a failed copy is reported.
  if (target.empty() || CopyDataFile(settings_.dataPath, target) == CopyResult::Ok) {
    return;
  }
  services_.messages.Show({.text = Cp(texts::kExportFailed),
                           .caption = Cp(texts::kExportTitle),
                           .icon = platform::MessageIcon::Exclamation},
                          this);
}

void Principale::MenuViderListe_Click() {
  // Any answer but Yes, closing the box included, leaves everything untouched.
  if (services_.messages.Show({.text = Cp(texts::kEmptyQuestion),
                               .caption = Cp(texts::kEmptyTitle),
                               .buttons = platform::MessageButtons::YesNo,
                               .icon = platform::MessageIcon::Exclamation,
                               .defaultButton = 1}, // No
                              this) != platform::MessageAnswer::Yes) {
    return;
  }
  list_->clear();
  rows_.clear();
  // The empty tree replaces the results before the view is cleared, so no stale node index can be
  // read.
  results_ = ResultTree();
  const bool blocked = tree_->blockSignals(true);
  tree_->clear();
  // The new root is plain, unlike the bold root of a loaded tree.
  tree_->addTopLevelItem(NewRoot(false));
  tree_->blockSignals(blocked);
  EnableGraph(false);
  EnableDetails(false);
  // A file that could not be removed would come back at the next load: show it now instead.
  if (!settings_.dataPath.empty() && !platform::RemoveFile(settings_.dataPath)) {
    Load(true);
    return;
  }
  // Reached when there is no data path or the file was removed: the selection goes back to the
  // root and statistics show the empty data.
  selectedNode_ = kRootNode;
  FollowStatistics();
}

} // namespace tallyra
