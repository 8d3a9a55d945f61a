/*
 * Shows one quiz result in a fixed-size dialog: the questions asked, a preview of the selected
 * question, and labelled fields describing the quiz. The constructor lays out the widgets from
 * twip positions. It then looks up the result with FindResult into record_, fills the fields from
 * LabelsOf and fills the list from QuestionRowsOf. Choosing a row calls LstQuestions_Click, which
 * shows that row's QuestionPreview from the same record_.
 */
#include "tallyra/app/Details.h"

#include "platform/ui/DialogUnits.h"
#include "tallyra/core/Details.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace tallyra {
namespace {

int Px(int twips) { return platform::TwipsToPixels(twips); }

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

} // namespace

DetailsWindow::DetailsWindow(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                             const Selection& selection, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Détails"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  setFixedSize(Px(9195), Px(7320));

  auto* hint =
      new QLabel(QStringLiteral("Cliquez sur une question pour avoir des détails :"), this);
  hint->setTextFormat(Qt::PlainText);
  hint->setGeometry(Px(120), Px(120), Px(3360) + Px(1200), Px(255));

  questions_ = new QTreeWidget(this);
  questions_->setObjectName(QStringLiteral("lstQuestions"));
  questions_->setGeometry(Px(120), Px(480), Px(7575), Px(2415));
  questions_->setHeaderLabels({QStringLiteral("N°"), QStringLiteral("Thème"),
                               QStringLiteral("Score"), QStringLiteral("Début"),
                               QStringLiteral("Fin")});
  questions_->setRootIsDecorated(false);
  questions_->setAccessibleName(QStringLiteral("Questions"));
  questions_->setAccessibleDescription(
      QStringLiteral("Cliquez sur une question pour avoir des détails"));
  hint->setBuddy(questions_);
  questions_->setAllColumnsShowFocus(true);
  questions_->setUniformRowHeights(true);
  questions_->setColumnWidth(0, Px(600));
  questions_->setColumnWidth(1, Px(3000));
  questions_->setColumnWidth(2, Px(800));
  questions_->setColumnWidth(3, Px(1400));
  // indexOfTopLevelItem gives the row index used with record_; a null item, as when the current
  // item goes away, is ignored.
  connect(questions_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item != nullptr) LstQuestions_Click(questions_->indexOfTopLevelItem(item));
  });

  fermer_ = new QPushButton(QStringLiteral("&Fermer"), this);
  fermer_->setObjectName(QStringLiteral("cmdFermer"));
  fermer_->setGeometry(Px(7800), Px(480), Px(1215), Px(375));
  fermer_->setDefault(true);
  // Fermer closes the dialog by rejecting it.
  connect(fermer_, &QPushButton::clicked, this, &QDialog::reject);

  auto* preview = new QGroupBox(QStringLiteral("Aperçu de la question"), this);
  preview->setGeometry(Px(120), Px(3000), Px(7575), Px(1815));
  apercu_ = new QPlainTextEdit(preview);
  apercu_->setObjectName(QStringLiteral("txtApercu"));
  // When the group box title is taller than in the design, the preview starts below it, and its
  // height shrinks by the same amount so its bottom stays in place.
  const int previewTop = std::max(Px(240), preview->fontMetrics().height() + 2);
  apercu_->setGeometry(Px(120), previewTop, Px(7335), Px(1455) - (previewTop - Px(240)));
  apercu_->setReadOnly(true);

  auto* frame = new QGroupBox(QStringLiteral("Détails questionnaire"), this);
  frame->setGeometry(Px(120), Px(4920), Px(7575), Px(2295));
  // Each row gives, in order: its top in twips, the caption, the object name by which Label later
  // finds the value, and the value's left edge and width in twips.
  const struct {
    int y;
    const char* caption;
    const char* name;
    int x;
    int width;
  } rows[] = {
      {240, "Nom :", "lblNomQuestionnaire", 600, 6255},
      {480, "Type :", "lblType", 720, 6495},
      {720, "Score final :", "lblScore", 1080, 5895},
      {960, "Date :", "lblDate", 600, 6615},
      {1200, "Nombre questions posées :", "lblNombreQuestions", 2160, 4935},
      {1440, "Ordre des questions :", "lblOrdre", 1680, 5415},
      {1680, "Sens des questions :", "lblSens", 1680, 5535},
      {1920, "Temps limité :", "lblTempsLimite", 1200, 5895},
  };
  // The frame's title is taller here than the design's: the rows move down by the difference.
  const int below = std::max(0, frame->fontMetrics().height() + 2 - Px(240));
  for (const auto& row : rows) {
    auto* caption = new QLabel(QString::fromUtf8(row.caption), frame);
    caption->setTextFormat(Qt::PlainText);
    // adjustSize gives the caption its natural width, which is used below to place the value.
    caption->adjustSize();
    caption->setGeometry(Px(120), Px(row.y) + below, caption->width(), Px(255));
    auto* value = new QLabel(frame);
    value->setObjectName(QString::fromLatin1(row.name));
    // Values come from the data file: never markup, which could make Qt read local files.
    value->setTextFormat(Qt::PlainText);
    // A caption wider here than in its design pushes its value right rather than under it.
    const int left = std::max(Px(row.x), caption->x() + caption->width() + 4);
    // The value's right edge stays at the design's x + width; for "Nom :" (600 and 6255) it ends
    // at 6855 twips whatever its left edge.
    value->setGeometry(left, Px(row.y) + below, Px(row.x + row.width) - left, Px(255));
  }

  // FindResult fills record_ for this data file, sort order, unit and selection;
  // LstQuestions_Click later reads the same record_.
  found_ = FindResult(dataPath, sortOrder, unit, selection, record_);
  if (!found_) return; // the labels stay empty
  const DetailsLabels labels = LabelsOf(record_, unit);
  Label("lblNomQuestionnaire")->setText(Q(labels.quizName));
  // A record without a type leaves lblType empty.
  if (labels.type) Label("lblType")->setText(Q(*labels.type));
  Label("lblScore")->setText(Q(labels.score));
  Label("lblDate")->setText(Q(labels.date));
  Label("lblNombreQuestions")->setText(Q(labels.questionCount));
  Label("lblOrdre")->setText(Q(labels.order));
  Label("lblSens")->setText(Q(labels.direction));
  Label("lblTempsLimite")->setText(Q(labels.timeLimit));
  QList<QTreeWidgetItem*> items;
  for (const QuestionRow& row : QuestionRowsOf(record_)) {
    items.push_back(new QTreeWidgetItem(
        {Q(row.number), Q(row.theme), Q(row.score), Q(row.startedAt), Q(row.endedAt)}));
  }
  // Signals are blocked while rows are added, so any currentItemChanged raised then never reaches
  // LstQuestions_Click. The earlier blocking state is restored rather than forced off.
  const bool blocked = questions_->blockSignals(true);
  questions_->addTopLevelItems(items);
  questions_->blockSignals(blocked);
}

QLabel* DetailsWindow::Label(const char* name) const {
  // findChild searches all descendants, so it finds the value labels inside the frame; the names
  // used come from the rows table.
  return findChild<QLabel*>(QString::fromLatin1(name));
}

void DetailsWindow::LstQuestions_Click(int row) {
  // A negative row, which indexOfTopLevelItem gives for an item not in the list, shows nothing.
  if (row < 0) return;
  QString text = Q(QuestionPreview(record_, static_cast<std::size_t>(row)));
  // Each CRLF pair becomes a single newline, so each stored line break is one line break in the
  // editor.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  apercu_->setPlainText(text);
}

} // namespace tallyra
