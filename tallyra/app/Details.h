#pragma once
// Détails: one result in full, the first record of the data file that matches the main window's
// selection: the questionnaire's settings, the score, the questions, and a preview of the
// question clicked.

#include "tallyra/core/Arrangement.h"
#include "tallyra/core/ResultRecord.h"
#include "tallyra/core/Results.h"

#include <QDialog>

#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace tallyra {

class DetailsWindow : public QDialog {
  Q_OBJECT

 public:
  DetailsWindow(const std::string& dataPath, int sortOrder, ScoreUnit unit,
                const Selection& selection, QWidget* parent = nullptr);

  bool Found() const { return found_; }
  QTreeWidget* LstQuestions() const { return questions_; }
  QPlainTextEdit* TxtApercu() const { return apercu_; }
  QPushButton* CmdFermer() const { return fermer_; }
  // The value label of a row of "Détails questionnaire", by its object name ("lblType").
  QLabel* Label(const char* name) const;
  // Shows the preview of row (from 0).
  void LstQuestions_Click(int row);

 private:
  ResultRecord record_;
  bool found_ = false;
  QTreeWidget* questions_ = nullptr;
  QPlainTextEdit* apercu_ = nullptr;
  QPushButton* fermer_ = nullptr;
};

} // namespace tallyra
