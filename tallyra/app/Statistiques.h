#pragma once
// The "Statistiques" window, thin over core/Statistics.h: the figures of the results under the
// node selected in the main window (all of them for the root), their distribution as a bar chart
// drawn as the graph window draws, and for a questionnaire its questions hardest first, each
// column sortable. It stays open beside the main window and follows its selection. Copy puts
// the table on the clipboard with TABs; "Enregistrer en CSV..." and "Imprimer" as the results',
// with the print dialog and a PDF file beside the direct print.

#include "platform/ui/Printer.h"
#include "tallyra/app/Dialogs.h"
#include "tallyra/app/KeptPicture.h"
#include "tallyra/core/Statistics.h"

#include <QDialog>
#include <QImage>

#include <string>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace platform {
class Clipboard;
class FileDialogs;
class MessageBoxes;
} // namespace platform

namespace tallyra {

struct PaperServices;

struct StatistiquesServices {
  platform::MessageBoxes& messages;
  platform::FileDialogs& files;
  platform::Clipboard& clipboard;
  platform::Printer& printer;
  DialogFolders& folders;
};

// The request for a node of a load's tree as the main window selects it: the whole file for
// the root (node -1), and the questions of a questionnaire when a level of the arrangement
// shows questionnaires.
StatisticsRequest RequestForNode(const ResultTree& tree, int node, int sortOrder, ScoreUnit unit);

class Statistiques : public QDialog {
  Q_OBJECT

 public:
  Statistiques(StatistiquesServices services, QWidget* parent = nullptr);

  // Computes and shows the figures of request over dataPath; title names the set (Windows-1252).
  void Follow(const std::string& dataPath, const StatisticsRequest& request,
              const std::string& title);

  const Statistics& Figures() const { return statistics_; }
  QLabel* Value(int figure) const { return values_[figure]; } // 0 count ... 5 deviation
  QLabel* SetTitle() const { return title_; }
  QLabel* QuestionsNote() const { return note_; }
  QTreeWidget* Questions() const { return questions_; }
  const QImage& Chart() const { return chart_; }
  const KeptPicture* ChartBox() const { return chartBox_; }

  void CmdCopier_Click();
  void CmdCsv_Click();
  void CmdImprimer_Click();
  void CmdImprimerDialogue_Click();
  void CmdExporterPdf_Click();

 private:
  void DrawChart();
  // The figures, the chart and the questions on as many pages as they need.
  bool DrawDocument(QPagedPaintDevice& device) const;
  platform::DocumentPainter Document() const;
  PaperServices Paper() const;

  StatistiquesServices services_;
  StatisticsRequest request_;
  Statistics statistics_;
  QLabel* title_ = nullptr;
  QLabel* values_[6] = {};
  KeptPicture* chartBox_ = nullptr;
  QLabel* note_ = nullptr;
  QTreeWidget* questions_ = nullptr;
  QImage chart_;
};

} // namespace tallyra
