// Principale's commands that open the other windows, the exports, printing and help.

#include "platform/files/Files.h"
#include "platform/help/Help.h"
#include "platform/maker/MakerAddresses.h"
#include "platform/shell/Shell.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/About.h"
#include "tallyra/app/Details.h"
#include "tallyra/app/Dialogs.h"
#include "tallyra/app/Graphique.h"
#include "tallyra/app/Options.h"
#include "tallyra/app/PaperCommands.h"
#include "tallyra/app/Principale.h"
#include "tallyra/app/ResultsPrint.h"
#include "tallyra/app/Statistiques.h"
#include "tallyra/app/Texts.h"
#include "tallyra/core/Version.h"

#include <QAction>
#include <QApplication>
#include <QPagedPaintDevice>
#include <QTreeWidget>

#include <cstring>
#include <random>

namespace tallyra {
namespace {

// Turns the UTF-8 text constants into Windows-1252 bytes before they reach the message boxes and
// file dialogs below.
std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

// One generator for the program's life, never reseeded: each graph gets fresh colours.
double NextRandom() {
  // The static local is seeded from std::random_device on the first call only; every later call
  // draws from the same sequence.
  static std::mt19937 generator{std::random_device{}()};
  // A fresh distribution per call is cheap and returns a value in [0, 1), which is what the graph
  // gets as its colour source.
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

} // namespace

// Default starting folder for every file dialog here and for the windows opened below: the folder
// that holds the data file.
std::string Principale::DataFolder() const { return platform::FolderOfPath(settings_.dataPath); }

// An injected clipboard always wins; otherwise a Qt one is built on the first call and kept in
// ownClipboard_, so each later call returns the same object for as long as this window lives.
platform::Clipboard& Principale::ClipboardService() {
  if (services_.clipboard != nullptr) return *services_.clipboard;
  if (!ownClipboard_) ownClipboard_ = std::make_unique<platform::QtClipboard>();
  return *ownClipboard_;
}

// Same pattern as ClipboardService: the injected printer, else one Qt printer built once and
// reused.
platform::Printer& Principale::PrinterService() {
  if (services_.printer != nullptr) return *services_.printer;
  if (!ownPrinter_) ownPrinter_ = std::make_unique<platform::QtPrinter>();
  return *ownPrinter_;
}

// Same pattern: the injected help viewer, else one built on first use and kept.
platform::HelpViewer& Principale::HelpService() {
  if (services_.help != nullptr) return *services_.help;
  if (!ownHelp_) ownHelp_ = std::make_unique<platform::ChmHelpViewer>();
  return *ownHelp_;
}

// Same pattern: the injected shell, else one system shell built on first use and kept.
platform::ShellActions& Principale::ShellService() {
  if (services_.shell != nullptr) return *services_.shell;
  if (!ownShell_) ownShell_ = std::make_unique<platform::SystemShell>();
  return *ownShell_;
}

void Principale::MenuGraphique_Click() {
  // The graph command is enabled by a node click only when that node's rows can be graphed, so a
  // call in any other state does nothing.
  if (!commands_.graphique->isEnabled()) return;
  GraphInput input;
  input.unit = settings_.scoreUnit;
  // The titles come from the sort order and from the node and parent texts recorded by the last
  // node click.
  input.titles = TitlesOf(settings_.sortOrder, selection_.nodeText, selection_.parentText);
  for (const ResultRow& row : rows_) {
    // Only the number at the start of each row's second column is graphed; the first column is its
    // label.
    input.rows.push_back({row.column1, LeadingNumber(row.column2)});
  }
  // Modal: the window and the input copied into it end when exec returns.
  Graphique graph(input,
                  {services_.messages, services_.files, ClipboardService(), PrinterService(),
                   NextRandom, DataFolder(), folders_},
                  this);
  graph.exec();
}

void Principale::MenuDetails_Click() {
  // DetailsWindow gets selection_, filled by the last node click and list click; the command is
  // enabled only after a row was clicked.
  if (!commands_.details->isEnabled()) return;
  DetailsWindow details(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit, selection_,
                        this);
  details.exec();
}

void Principale::MenuStatistiques_Click() {
  // Built once and parented to this window; later calls reuse the same window, which keeps its
  // place and contents between openings.
  if (statistiques_ == nullptr) {
    statistiques_ = new Statistiques(
        {services_.messages, services_.files, ClipboardService(), PrinterService(), folders_},
        this);
  }
  // Show, raise and activate bring an existing window to the front as well as opening a new one.
  statistiques_->show();
  statistiques_->raise();
  statistiques_->activateWindow();
  // Called after show because FollowStatistics returns at once while the window is hidden.
  FollowStatistics();
}

// Each follow reads the data file once: only while the window is shown.
void Principale::FollowStatistics() {
  // Falls back to node -1 (all results) when the remembered index is past the tree: with 5 nodes,
  // a selectedNode_ of 7 gives -1.
  if (statistiques_ == nullptr || !statistiques_->isVisible()) return;
  const int node = selectedNode_ < static_cast<int>(results_.Nodes().size()) ? selectedNode_ : -1;
  std::string title = Cp(texts::kStatisticsAll);
  if (node >= 0) {
    const TreeNode& chosen = results_.Nodes()[static_cast<std::size_t>(node)];
    // A first-level node is titled by its own text; a deeper node by its parent's text, " - ",
    // then its own.
    title = chosen.IsFirstLevel() ? chosen.text
                                  : results_.Nodes()[static_cast<std::size_t>(chosen.parent)].text +
                                        " - " + chosen.text;
  }
  statistiques_->Follow(settings_.dataPath,
                        RequestForNode(results_, node, settings_.sortOrder, settings_.scoreUnit),
                        title);
}

void Principale::MenuOptions_Click() {
  // The dialog works on a copy of settings_; nothing changes unless it is accepted.
  OptionsWindow options(settings_, services_.files, this);
  if (options.exec() != QDialog::Accepted) return;
  const Settings& chosen = options.Result();
  // Only these four fields are taken from the dialog; the sort order and the other settings stay
  // as they were.
  settings_.dataPath = chosen.dataPath;
  settings_.scoreUnit = chosen.scoreUnit;
  settings_.toolbarCaptions = chosen.toolbarCaptions;
  settings_.flatToolbar = chosen.flatToolbar;
  ApplySettings();
  // The data path or unit may have changed, so the tree is rebuilt and the list emptied.
  Load(true);
}

void Principale::MenuAPropos_Click() {
  AboutServices about{services_.messages, ShellService(), services_.connected,
                      services_.systemInfoProgram};
  // Empty callbacks in the injected services are filled with the program's own network and
  // system-information lookups.
  if (!about.connected) about.connected = NetworkInterfaceUp;
  if (!about.systemInfoProgram) about.systemInfoProgram = FindSystemInfoProgram;
  AboutBox box(TallyraAboutInfo(), std::move(about), this);
  box.exec();
}

void Principale::MenuSommaire_Click() { ShowHelp(texts::kHelpTopic); }

// The help file sits in the executable's folder; a '/' is added when the folder lacks one, so an
// empty folder gives "/" followed by kHelpFile.
std::string Principale::HelpFilePath() const {
  std::string folder = platform::FolderOfPath(services_.exePath);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + std::string(texts::kHelpFile);
}

void Principale::ShowHelp(std::string_view topic) {
  const std::string path = HelpFilePath();
  // Looked at without being opened: a FIFO in the help file's place must not hold the window.
  if (const int problem = platform::HelpFileProblem(path); problem != 0) {
    // The check returns an errno value; its text is appended to the caption so the message tells
    // why the file could not be used.
    const std::string why = std::strerror(problem);
    QApplication::beep();
    const platform::Message message{
        .text = Cp(texts::kHelpMissing) + Cp(texts::kProductName) + Cp(texts::kHelpMissingEnd),
        .caption = Cp(texts::kHelpTitle) + why,
        .icon = platform::MessageIcon::Exclamation};
    services_.messages.Show(message, this);
    return;
  }
  // The topic is looked up under kHelpFolder inside the help file; a true result means the viewer
  // opened and nothing more is shown.
  if (HelpService().Show(path, std::string(texts::kHelpFolder) + std::string(topic), this)) return;
  QApplication::beep();
  // Reached only when the file exists but the viewer failed to show it.
  const platform::Message message{
      .text = Cp(texts::kProductName) + Cp(texts::kHelpFailed1) + TALLYRA_MICROSOFT_ADDRESS +
              Cp(texts::kHelpFailed2) + Cp(texts::kProductName) + " " + platform::kMakerWebAddress +
              "/redirprog.php?url=mt_index&" + Cp(texts::kHelpFailed3),
      .caption = {},
      .icon = platform::MessageIcon::Exclamation};
  services_.messages.Show(message, this);
}

std::string Principale::ExportPath(std::string_view title, std::string_view filter,
                                   std::string_view extension) {
  // The dialog opens in the folder last chosen for this title, else in the data file's folder.
  const std::string path =
      SaveFileDialog(services_.files, this, Cp(filter), Cp(title),
                     folders_.Folder(title, DataFolder()), false, {}, extension);
  // Called with whatever the dialog returned, including the empty path of a cancel; callers treat
  // an empty result as cancelled.
  folders_.Chosen(title, path);
  return path;
}

void Principale::Export(ExportFormat format, const std::string& path) {
  // A failed export leaves no half file and, as the menus always did, no message.
  [[maybe_unused]] const bool written = ExportResultsTo(settings_.dataPath, settings_.sortOrder,
                                                        settings_.scoreUnit, format, path, nullptr);
  // The walk ends on the node that was selected, which shows its rows again.
  if (QTreeWidgetItem* current = tree_->currentItem()) TreeEleves_NodeClick(current);
}

// The layout question comes once a name is chosen: a cancelled dialog asks nothing.
void Principale::MenuEnregistrerTxt_Click() {
  // "txt" is the extension the save dialog offers.
  const std::string path = ExportPath(texts::kTxtDialogTitle, texts::kTxtFilter, "txt");
  if (path.empty()) return;
  // Yes gives tab-separated columns, any other answer aligned columns.
  const bool tabbed = services_.messages.Show({.text = Cp(texts::kTxtQuestion),
                                               .caption = Cp(texts::kExportTitle),
                                               .buttons = platform::MessageButtons::YesNo,
                                               .icon = platform::MessageIcon::Question},
                                              this) == platform::MessageAnswer::Yes;
  Export(tabbed ? ExportFormat::TxtTabbed : ExportFormat::TxtAligned, path);
}

void Principale::MenuEnregistrerHtml_Click() {
  const std::string path = ExportPath(texts::kHtmlDialogTitle, texts::kHtmlFilter, "htm");
  if (!path.empty()) Export(ExportFormat::Html, path);
}

void Principale::MenuEnregistrerCsv_Click() {
  const std::string path = ExportPath(texts::kCsvDialogTitle, texts::kCsvFilter, "csv");
  if (!path.empty()) Export(ExportFormat::Csv, path);
}

void Principale::MenuImprimer_Click() {
  // The table is read from the data file; ResultsDocument keeps a reference to it, so it must
  // outlive the document, which is used up within this call.
  const ExportTable table(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit);
  const bool printed = PrinterService().PrintDocument("R\xE9sultats", ResultsDocument(table));
  // A false result from the printer service brings up the no-printer message; nothing else is
  // reported.
  if (printed) return;
  services_.messages.Show({.text = Cp(texts::kNoPrinter),
                           .caption = Cp(texts::kPrintTitle),
                           .icon = platform::MessageIcon::Stop},
                          this);
}

void Principale::MenuImprimerDialogue_Click() {
  // PrintWithDialog gets the file services and folders as well, for any file the dialog may save.
  const ExportTable table(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit);
  PrintWithDialog({services_.messages, services_.files, PrinterService(), folders_, DataFolder()},
                  this, "R\xE9sultats", ResultsDocument(table));
}

void Principale::MenuExporterPdf_Click() {
  const ExportTable table(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit);
  // ResultsDocument carries a painter for the page and, when the list font's tables can be read, a
  // direct PDF writer as well.
  ExportPdf({services_.messages, services_.files, PrinterService(), folders_, DataFolder()}, this,
            "R\xE9sultats", ResultsDocument(table));
}

} // namespace tallyra
