// Principale's commands that open the other windows, the exports, printing and help.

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
#include "tallyra/app/Principale.h"
#include "tallyra/app/Texts.h"
#include "tallyra/core/Version.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTreeWidget>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace tallyra {
namespace {

std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

// One generator for the program's life, never reseeded: each graph gets fresh colours.
double NextRandom() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

} // namespace

std::string Principale::DataFolder() const { return FolderOf(settings_.dataPath); }

platform::Clipboard& Principale::ClipboardService() {
  if (services_.clipboard != nullptr) return *services_.clipboard;
  if (!ownClipboard_) ownClipboard_ = std::make_unique<platform::QtClipboard>();
  return *ownClipboard_;
}

platform::Printer& Principale::PrinterService() {
  if (services_.printer != nullptr) return *services_.printer;
  if (!ownPrinter_) ownPrinter_ = std::make_unique<platform::QtPrinter>();
  return *ownPrinter_;
}

platform::HelpViewer& Principale::HelpService() {
  if (services_.help != nullptr) return *services_.help;
  if (!ownHelp_) ownHelp_ = std::make_unique<platform::ChmHelpViewer>();
  return *ownHelp_;
}

platform::ShellActions& Principale::ShellService() {
  if (services_.shell != nullptr) return *services_.shell;
  if (!ownShell_) ownShell_ = std::make_unique<platform::SystemShell>();
  return *ownShell_;
}

QIcon Principale::ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 32, 48, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xF4, 0xF7, 0xFF));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 8.0, size / 8.0);
    const QColor colours[3] = {QColor(0xD9, 0x3A, 0x2B), QColor(0xF2, 0x9B, 0x1D),
                               QColor(0x2E, 0x9E, 0x44)};
    const double heights[3] = {0.35, 0.6, 0.85};
    const double bar = size / 5.0;
    for (int i = 0; i < 3; ++i) {
      painter.setBrush(colours[i]);
      const double h = heights[i] * (size - 2 * bar / 2);
      painter.drawRect(QRectF(bar * (0.6 + 1.3 * i), size - bar / 2 - h, bar, h));
    }
    painter.setPen(QPen(QColor(0, 0, 0x80), std::max(1.0, size / 24.0)));
    painter.drawLine(QPointF(bar / 3, size - bar / 2), QPointF(size - bar / 3, size - bar / 2));
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

void Principale::MenuGraphique_Click() {
  if (!commands_.graphique->isEnabled()) return;
  GraphInput input;
  input.unit = settings_.scoreUnit;
  input.titles = TitlesOf(settings_.sortOrder, selection_.nodeText, selection_.parentText);
  for (const ResultRow& row : rows_) {
    input.rows.push_back({row.column1, LeadingNumber(row.column2)});
  }
  Graphique graph(input,
                  {services_.messages, services_.files, ClipboardService(), PrinterService(),
                   NextRandom, DataFolder()},
                  this);
  graph.exec();
}

void Principale::MenuDetails_Click() {
  if (!commands_.details->isEnabled()) return;
  DetailsWindow details(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit, selection_,
                        this);
  details.exec();
}

void Principale::MenuOptions_Click() {
  OptionsWindow options(settings_, services_.files, this);
  if (options.exec() != QDialog::Accepted) return;
  const Settings& chosen = options.Result();
  settings_.dataPath = chosen.dataPath;
  settings_.scoreUnit = chosen.scoreUnit;
  settings_.toolbarCaptions = chosen.toolbarCaptions;
  settings_.flatToolbar = chosen.flatToolbar;
  ApplySettings();
  Load(true);
}

void Principale::MenuAPropos_Click() {
  AboutServices about{services_.messages, ShellService(), services_.connected,
                      services_.systemInfoProgram};
  if (!about.connected) about.connected = NetworkInterfaceUp;
  if (!about.systemInfoProgram) about.systemInfoProgram = FindSystemInfoProgram;
  AboutBox box(TallyraAboutInfo(), std::move(about), this);
  box.exec();
}

void Principale::MenuSommaire_Click() { ShowHelp(texts::kHelpTopic); }

std::string Principale::HelpFilePath() const {
  std::string folder = FolderOf(services_.exePath);
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + std::string(texts::kHelpFile);
}

void Principale::ShowHelp(std::string_view topic) {
  const std::string path = HelpFilePath();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const std::string why = std::strerror(errno);
    QApplication::beep();
    platform::Message message;
    message.text = Cp(texts::kHelpMissing) + Cp(texts::kProductName) + Cp(texts::kHelpMissingEnd);
    message.caption = Cp(texts::kHelpTitle) + why;
    message.icon = platform::MessageIcon::Exclamation;
    services_.messages.Show(message, this);
    return;
  }
  ::close(fd);
  if (HelpService().Show(path, std::string(texts::kHelpFolder) + std::string(topic), this)) return;
  QApplication::beep();
  platform::Message message;
  message.text = Cp(texts::kProductName) + Cp(texts::kHelpFailed1) + TALLYRA_MICROSOFT_ADDRESS +
                 Cp(texts::kHelpFailed2) + Cp(texts::kProductName) + " " +
                 platform::kMakerWebAddress + "/redirprog.php?url=mt_index&" +
                 Cp(texts::kHelpFailed3);
  message.icon = platform::MessageIcon::Exclamation;
  services_.messages.Show(message, this);
}

void Principale::Export(ExportFormat format, std::string_view title, std::string_view filter) {
  const std::string path =
      SaveFileDialog(services_.files, this, Cp(filter), Cp(title), DataFolder(), false, {});
  if (path.empty()) return;
  // A failed export leaves no half file and, as the menus always did, no message.
  ExportResultsTo(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit, format, path,
                  nullptr);
  // The walk ends on the node that was selected, which shows its rows again.
  if (QTreeWidgetItem* current = tree_->currentItem()) TreeEleves_NodeClick(current);
}

void Principale::MenuEnregistrerTxt_Click() {
  platform::Message question;
  question.text = Cp(texts::kTxtQuestion);
  question.caption = Cp(texts::kExportTitle);
  question.buttons = platform::MessageButtons::YesNo;
  question.icon = platform::MessageIcon::Question;
  const bool tabbed = services_.messages.Show(question, this) == platform::MessageAnswer::Yes;
  Export(tabbed ? ExportFormat::TxtTabbed : ExportFormat::TxtAligned, texts::kTxtDialogTitle,
         texts::kTxtFilter);
}

void Principale::MenuEnregistrerHtml_Click() {
  Export(ExportFormat::Html, texts::kHtmlDialogTitle, texts::kHtmlFilter);
}

void Principale::MenuEnregistrerCsv_Click() {
  Export(ExportFormat::Csv, texts::kCsvDialogTitle, texts::kCsvFilter);
}

std::string Principale::ResultsPage() const {
  return ExportResults(settings_.dataPath, settings_.sortOrder, settings_.scoreUnit,
                       ExportFormat::Html);
}

void Principale::MenuImprimer_Click() {
  QTextDocument document;
  document.setHtml(platform::ToQt(ResultsPage()));
  // Pages are counted on the printable area of an A4 sheet at 96 dpi; each page is then laid out
  // on the printer's real area, drawn at 96 dpi scaled to the printer's resolution.
  document.setPageSize(QSizeF(794 - 2 * 48, 1123 - 2 * 48));
  const int pages = std::max(1, document.pageCount());
  const bool printed = PrinterService().Print(
      "R\xE9sultats", pages, [&document](QPainter& painter, int page, const QRect& area) {
        const double scale = painter.device()->logicalDpiX() / 96.0;
        const QSizeF size(area.width() / scale, area.height() / scale);
        document.setPageSize(size);
        painter.save();
        painter.translate(area.topLeft());
        painter.scale(scale, scale);
        painter.translate(0, -page * size.height());
        document.drawContents(&painter, QRectF(QPointF(0, page * size.height()), size));
        painter.restore();
      });
  if (printed) return;
  platform::Message message;
  message.text = Cp(texts::kNoPrinter);
  message.caption = Cp(texts::kPrintTitle);
  message.icon = platform::MessageIcon::Stop;
  services_.messages.Show(message, this);
}

} // namespace tallyra
