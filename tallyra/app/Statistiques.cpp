/*
 * Shows, for the results the main window selects, their figures, a bar chart of how they spread
 * and, for a questionnaire, its per-question rows, and copies, saves or prints them.
 * RequestForNode turns a selected tree node into the request that Follow hands to
 * ComputeStatistics. Follow keeps that request and the computed statistics in members and refills
 * the labels, the chart and the question list from them. Every command rebuilds its table from
 * those same two members through StatisticsTable, so a copy, save or print reflects only what the
 * last Follow call computed.
 */
#include "tallyra/app/Statistiques.h"

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/MessageBoxes.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/KeptPicture.h"
#include "tallyra/app/PaperCommands.h"
#include "tallyra/app/Texts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tallyra {
namespace {

constexpr std::string_view kCsvTitle = "Enregistrer les statistiques en CSV";
constexpr std::string_view kCsvFilter = "Fichiers CSV (tableur)|*.csv";
// Labels of the six figures, in the order of values_ and of the six values the printout reads from
// row 1 of the statistics table.
constexpr const char* kFigureNames[6] = {
    "Effectif :", "Moyenne :", "Médiane :", "Minimum :", "Maximum :", "Écart type :"};
// Logical size of the chart: the image, its box and every coordinate in DrawChart are laid out in
// it.
constexpr int kChartWidth = 520;
constexpr int kChartHeight = 230;

// Q turns UTF-8 into Qt strings for widgets; Cp turns UTF-8 into the Windows-1252 that the message
// boxes are given.
QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }

// A question row that sorts its number columns as numbers.
class QuestionItem : public QTreeWidgetItem {
 public:
  using QTreeWidgetItem::QTreeWidgetItem;
  // Theme and question (columns 0 and 1) compare as text in the user's locale. The four number
  // columns compare the doubles that Follow stores under Qt::UserRole, because their shown texts
  // carry decimal commas and units. Without a tree widget, column 0 is used.
  bool operator<(const QTreeWidgetItem& other) const override {
    const int column = treeWidget() != nullptr ? treeWidget()->sortColumn() : 0;
    if (column < 2) return text(column).localeAwareCompare(other.text(column)) < 0;
    return data(column, Qt::UserRole).toDouble() < other.data(column, Qt::UserRole).toDouble();
  }
};

// A bin's colour as a row's: red up to half the scale, orange below 80 %, green above.
QColor BinColour(int bin) { return platform::ToQColor(RgbOf(ColourOfPercent(bin * 10 + 5))); }

} // namespace

// A node out of range (the root's -1 among them) or an unknown sortOrder leaves only the order and
// the unit set, which stands for the whole file. A first-level node sets parent only; a
// second-level node sets parent from its parent's text and node from its own. quiz comes from
// whichever level the arrangement gives to questionnaires, so under arrangement 3 (questionnaire,
// then name) a name still carries its questionnaire.
StatisticsRequest RequestForNode(const ResultTree& tree, int node, int sortOrder, ScoreUnit unit) {
  StatisticsRequest request;
  request.sortOrder = sortOrder;
  request.unit = unit;
  const Arrangement* arrangement = ArrangementOf(sortOrder);
  if (node < 0 || static_cast<std::size_t>(node) >= tree.Nodes().size() || arrangement == nullptr) {
    return request;
  }
  const TreeNode& chosen = tree.Nodes()[static_cast<std::size_t>(node)];
  if (chosen.IsFirstLevel()) {
    request.parent = chosen.text;
    if (arrangement->level1 == Field::Quiz) request.quiz = chosen.text;
  } else {
    const TreeNode& parent = tree.Nodes()[static_cast<std::size_t>(chosen.parent)];
    request.parent = parent.text;
    request.node = chosen.text;
    if (arrangement->level1 == Field::Quiz) request.quiz = parent.text;
    if (arrangement->level2 == Field::Quiz) request.quiz = chosen.text;
  }
  return request;
}

// Builds the figures grid, the chart, the question list and the buttons once; Follow only changes
// their contents.
Statistiques::Statistiques(StatistiquesServices services, QWidget* parent)
    : QDialog(parent), services_(services) {
  setWindowTitle(QStringLiteral("Statistiques"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  title_ = new QLabel(this);
  title_->setTextFormat(Qt::PlainText);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  layout->addWidget(title_);

  auto* top = new QHBoxLayout;
  auto* figures = new QGridLayout;
  for (int i = 0; i < 6; ++i) {
    auto* name = new QLabel(QString::fromUtf8(kFigureNames[i]), this);
    values_[i] = new QLabel(this);
    values_[i]->setTextFormat(Qt::PlainText);
    values_[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    values_[i]->setMinimumWidth(60);
    figures->addWidget(name, i, 0);
    figures->addWidget(values_[i], i, 1);
  }
  // Row 6 lies below the last figure; stretching it keeps the six rows together at the top when
  // the chart is taller.
  figures->setRowStretch(6, 1);
  top->addLayout(figures);
  // Drawn at the screen's pixel ratio, in the same logical coordinates at any ratio.
  chart_ = KeptPicture::Blank(QSize(kChartWidth, kChartHeight), devicePixelRatioF());
  chartBox_ = new KeptPicture(chart_, this);
  chartBox_->setFixedSize(kChartWidth, kChartHeight);
  top->addWidget(chartBox_);
  layout->addLayout(top);

  note_ = new QLabel(this);
  note_->setTextFormat(Qt::PlainText);
  layout->addWidget(note_);
  questions_ = new QTreeWidget(this);
  questions_->setObjectName(QStringLiteral("lstQuestionsStatistiques"));
  questions_->setAccessibleName(QStringLiteral("Questions"));
  questions_->setHeaderLabels({QStringLiteral("Thème"), QStringLiteral("Question"),
                               QStringLiteral("Réponses"), QStringLiteral("Réussites"),
                               QStringLiteral("Taux de réussite"),
                               QStringLiteral("Durée médiane")});
  questions_->setRootIsDecorated(false);
  questions_->setAllColumnsShowFocus(true);
  questions_->setUniformRowHeights(true);
  questions_->setSortingEnabled(true);
  questions_->setColumnWidth(0, 120);
  questions_->setColumnWidth(1, 200);
  layout->addWidget(questions_, 1);

  auto* buttons = new QHBoxLayout;
  // Caption and handler of each command button, created and connected in this order; the two print
  // captions are taken from the shared texts.
  const struct {
    const char* caption;
    void (Statistiques::*click)();
  } commands[] = {{"&Copier", &Statistiques::CmdCopier_Click},
                  {"Enregistrer en &CSV...", &Statistiques::CmdCsv_Click},
                  {"&Imprimer", &Statistiques::CmdImprimer_Click},
                  {texts::kImprimerDialogue.data(), &Statistiques::CmdImprimerDialogue_Click},
                  {texts::kExporterPdf.data(), &Statistiques::CmdExporterPdf_Click}};
  for (const auto& command : commands) {
    auto* button = new QPushButton(QString::fromUtf8(command.caption), this);
    connect(button, &QPushButton::clicked, this, command.click);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* fermer = new QPushButton(QStringLiteral("&Fermer"), this);
  // Fermer is the default button, so Enter closes the window.
  fermer->setDefault(true);
  connect(fermer, &QPushButton::clicked, this, &QDialog::close);
  buttons->addWidget(fermer);
  layout->addLayout(buttons);
  resize(760, 560);
}

void Statistiques::Follow(const std::string& dataPath, const StatisticsRequest& request,
                          const std::string& title) {
  // request_ and statistics_ are kept because the chart, the copy, the CSV and the printout all
  // read them after this returns.
  request_ = request;
  statistics_ = ComputeStatistics(dataPath, request);
  title_->setText(platform::ToQt(title));
  const ScoreFigures& s = statistics_.scores;
  values_[0]->setText(QString::number(s.count));
  const double figures[5] = {s.mean, s.median, s.lowest, s.highest, s.deviation};
  for (int i = 0; i < 5; ++i) {
    // With no results the count reads 0 and the other five figures stay blank.
    values_[i + 1]->setText(s.count == 0 ? QString() : Q(DecimalComma(figures[i])));
  }
  DrawChart();

  // Sorting is switched off while the list is refilled, so items are not re-sorted as they arrive,
  // and is then restored to its former state.
  const bool sorting = questions_->isSortingEnabled();
  questions_->setSortingEnabled(false);
  questions_->clear();
  QList<QTreeWidgetItem*> items;
  for (const QuestionFigures& q : statistics_.questions) {
    auto* item =
        new QuestionItem({Q(q.theme), Q(q.title), QString::number(q.attempts),
                          QString::number(q.successes), Q(DecimalComma(100 * q.rate) + " %"),
                          q.medianSeconds ? Q(DecimalComma(*q.medianSeconds) + " s") : QString()});
    item->setData(2, Qt::UserRole, q.attempts);
    item->setData(3, Qt::UserRole, q.successes);
    item->setData(4, Qt::UserRole, q.rate);
    // A question without a median duration sorts as -1, ahead of every real duration in ascending
    // order.
    item->setData(5, Qt::UserRole, q.medianSeconds.value_or(-1));
    for (int column = 2; column < 6; ++column) item->setTextAlignment(column, Qt::AlignRight);
    items.push_back(item);
  }
  questions_->addTopLevelItems(items);
  // Hardest first, as computed, until a column is clicked.
  questions_->header()->setSortIndicator(-1, Qt::AscendingOrder);
  questions_->setSortingEnabled(sorting);
  // The question list and its note apply only to a questionnaire; for any other node the list is
  // hidden and the note emptied.
  questions_->setVisible(request.quiz.has_value());
  if (!request.quiz) {
    note_->clear();
  } else if (statistics_.questions.empty()) {
    note_->setText(QStringLiteral("Ce questionnaire n'a aucune question enregistrée."));
  } else {
    note_->setText(QStringLiteral("Questions de « %1 » (tous ses résultats), les plus difficiles "
                                  "d'abord :")
                       .arg(platform::ToQt(*request.quiz)));
  }
}

// Repaints chart_ from statistics_ and request_.unit. Bars share the area from x 40 to 510 and
// from y 34 to 200, and each height is its count over the largest count times 166. With a largest
// bin of 8, a bin of 4 is therefore 83 high. The top of the axis is labelled with that largest
// count, the bottom with 0.
void Statistiques::DrawChart() {
  chart_.fill(Qt::white);
  QPainter painter(&chart_);
  painter.setRenderHint(QPainter::Antialiasing, false);
  QFont font = QApplication::font();
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 4, kChartWidth, 20), Qt::AlignHCenter,
                   QStringLiteral("Répartition des résultats"));
  font.setBold(false);
  painter.setFont(font);
  const int left = 40;
  const int right = kChartWidth - 10;
  const int top = 34;
  const int base = kChartHeight - 30;
  painter.drawLine(left, top, left, base);
  painter.drawLine(left, base, right, base);
  const ScoreFigures& s = statistics_.scores;
  int most = 0;
  for (const int bin : s.bins) most = std::max(most, bin);
  painter.drawText(QRect(0, top - 8, left - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QString::number(most));
  painter.drawText(QRect(0, base - 8, left - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("0"));
  const double width = static_cast<double>(right - left) / kStatisticsBins;
  // Bin labels in the chosen unit: 0-10, 10-20 and so on in percent; 0-2, 2-4 and so on on the /20
  // scale.
  const int step = request_.unit == ScoreUnit::Percent ? 10 : 2;
  for (int i = 0; i < kStatisticsBins; ++i) {
    // Three pixels are left on each side, so neighbouring bars never touch.
    const int x1 = left + static_cast<int>(i * width) + 3;
    const int x2 = left + static_cast<int>((i + 1) * width) - 3;
    const int count = s.bins[static_cast<std::size_t>(i)];
    // Empty bins draw no bar, and most > 0 keeps the height's division defined.
    if (count > 0 && most > 0) {
      const int height = static_cast<int>(static_cast<double>(count) / most * (base - top));
      painter.setBrush(BinColour(i));
      painter.drawRect(x1, base - height, x2 - x1, height);
    }
    painter.drawText(QRect(x1 - 4, base + 4, x2 - x1 + 8, 16), Qt::AlignHCenter,
                     QString::number(i * step) + "-" + QString::number((i + 1) * step));
  }
  // The painter is ended before the box is described and updated, so the box shows a finished
  // image.
  painter.end();
  // The bars as text, for those who cannot see them.
  QStringList bars;
  for (int i = 0; i < kStatisticsBins; ++i) {
    bars << QString::number(i * step) + "-" + QString::number((i + 1) * step) + " : " +
                QString::number(s.bins[static_cast<std::size_t>(i)]);
  }
  chartBox_->Describe(QStringLiteral("Répartition des résultats"), {}, bars);
  chartBox_->update();
}

void Statistiques::CmdCopier_Click() {
  // The same table the CSV file holds, joined with TABs.
  services_.clipboard.SetText(
      StatisticsTabbed(StatisticsTable(statistics_, request_.unit, request_.quiz.has_value())));
}

void Statistiques::CmdCsv_Click() {
  const std::string path =
      SaveFileDialog(services_.files, this, kCsvFilter, kCsvTitle,
                     services_.folders.Folder(kCsvTitle, {}), false, {}, "csv");
  // An empty path means the dialog was cancelled; the folder is remembered under the dialog's
  // title only once a path is chosen.
  if (path.empty()) return;
  services_.folders.Chosen(kCsvTitle, path);
  std::string error;
  if (platform::WriteFileAtomically(
          path,
          StatisticsCsv(StatisticsTable(statistics_, request_.unit, request_.quiz.has_value())),
          &error)) {
    return;
  }
  // error holds the reason for the failed write, shown after the fixed message.
  services_.messages.Show(
      {.text = Cp("Une erreur est survenue pendant l'enregistrement du fichier.\r\rErreur : ") +
               Cp(error),
       .caption = Cp("Mentiva"),
       .icon = platform::MessageIcon::Exclamation},
      this);
}

// Draws the title, the six figures, the chart and then one line per question, from the top of the
// first page. The figures come from row 1 of the statistics table and the question rows from row 3
// onward. Only question rows start a new page, when the next line would pass the page's bottom,
// and no header is repeated there. px turns 96-dpi screen units into device units: at 600 dpi the
// figure values start 937.5 units in, and the chart keeps its on-screen size.
bool Statistiques::DrawDocument(QPagedPaintDevice& device) const {
  const std::vector<std::vector<std::string>> table =
      StatisticsTable(statistics_, request_.unit, request_.quiz.has_value());
  const QString title = title_->text();
  const QImage& chart = chart_;

  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QRect page(QPoint(0, 0), device.pageLayout().paintRectPixels(device.logicalDpiX()).size());
  const double px = device.logicalDpiY() / 96.0;
  QFont font = QApplication::font();
  font.setPointSizeF(10);
  painter.setFont(font);
  const QFontMetricsF metrics(font, &device);
  double y = 0;
  painter.drawText(QPointF(0, y + metrics.ascent()), title);
  y += 2 * metrics.lineSpacing();
  for (std::size_t i = 0; i < 6; ++i) {
    painter.drawText(QPointF(0, y + metrics.ascent()), QString::fromUtf8(kFigureNames[i]));
    painter.drawText(QPointF(150 * px, y + metrics.ascent()), Q(table[1][i]));
    y += metrics.lineSpacing();
  }
  y += metrics.lineSpacing();
  const QSizeF size = chart.deviceIndependentSize() * px;
  // A PDF would otherwise hold the chart as JPEG, blurring its lines and figures.
  painter.setRenderHint(QPainter::LosslessImageRendering);
  painter.drawImage(QRectF(QPointF(0, y), size), chart);
  y += size.height() + metrics.lineSpacing();
  // The page is split into seven equal columns: theme in the first, question across the next two,
  // then one number per column. For a page 700 wide, the question starts at 100 and is cut to 200
  // less the gap, and the numbers start at 300, 400, 500 and 600. Each text is elided to its
  // width.
  const double column = page.width() / 7.0;
  for (std::size_t row = 3; row < table.size(); ++row) {
    if (y + metrics.lineSpacing() > page.height()) {
      if (!device.newPage()) return false;
      y = 0;
    }
    for (std::size_t i = 0; i < table[row].size(); ++i) {
      const QString text =
          metrics.elidedText(Q(table[row][i]), Qt::ElideRight, column * (i == 1 ? 2 : 1) - 4 * px);
      const double x = i < 2 ? i * column : (i + 1) * column;
      painter.drawText(QPointF(i == 0 ? 0 : x, y + metrics.ascent()), text);
    }
    y += metrics.lineSpacing();
  }
  return painter.end();
}

void Statistiques::CmdImprimer_Click() {
  // A false return is reported as there being no default printer, the only cause this message
  // names.
  const bool printed = services_.printer.PrintDocument("Statistiques", Document());
  if (printed) return;
  services_.messages.Show(
      {.text = Cp("Une erreur est survenue pendant l'impression.\r\rErreur : aucune imprimante par "
                  "défaut n'est disponible"),
       .caption = Cp("Mentiva"),
       .icon = platform::MessageIcon::Exclamation},
      this);
}

platform::DocumentPainter Statistiques::Document() const {
  // The painter holds this, so it may only be called while the window exists.
  return [this](QPagedPaintDevice& device) { return DrawDocument(device); };
}

PaperServices Statistiques::Paper() const {
  return {services_.messages, services_.files, services_.printer, services_.folders, {}};
}

void Statistiques::CmdImprimerDialogue_Click() {
  PrintWithDialog(Paper(), this, "Statistiques", Document());
}

void Statistiques::CmdExporterPdf_Click() { ExportPdf(Paper(), this, "Statistiques", Document()); }

} // namespace tallyra
