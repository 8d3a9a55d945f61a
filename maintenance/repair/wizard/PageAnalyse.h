#pragma once
// CPageAnalyse: the analysis page. On its first activation it runs the requirement analysis on a
// worker thread while the page waits in an event loop, so that the window keeps painting and the
// animation keeps moving; the errors found are those, in the order, of the analysis run on the
// window's own thread. Then it moves to the errors page, or, for one named application without
// error, tells the user (unless silent) and ends the sheet with OK.

#include "maintenance/common/AppTable.h"
#include "maintenance/common/ui/StripAnimation.h"
#include "maintenance/common/ui/WizardSheet.h"
#include "maintenance/repair/ErrorList.h"

class QLabel;

namespace maintenance {

class MachineProbes;

inline constexpr int kDialogAnalysis = 5002;
// Frames of the animation strip, bitmap 1.
inline constexpr int kAnalysisFrames = 12;

class CPageAnalyse : public CWizardPage {
  Q_OBJECT

 public:
  CPageAnalyse(CWizardSheet& sheet, const AppTable& table, ErrorList& errors,
               bool singleApplication, MachineProbes& probes, bool silent);

  bool OnSetActive() override;

  CTextLabel* Label() const { return label_; }
  QLabel* Animation() const { return animation_.Label(); }
  int Frame() const { return animation_.Frame(); }
  bool Analysing() const { return analysing_; }

 signals:
  void AnalysisFinished();

 protected:
  void OnInitDialog() override;

 private:
  void Run();

  const AppTable& table_;
  ErrorList& errors_;
  bool singleApplication_;
  MachineProbes& probes_;
  bool silent_;
  CTextLabel* label_ = nullptr;
  StripAnimation animation_{kAnalysisFrames};
  bool started_ = false;
  bool analysing_ = false;
};

} // namespace maintenance
