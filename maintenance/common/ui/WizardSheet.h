#pragma once
// The wizard frame of both maintenance wizards. CWizardSheet is a QWizard in the modern style: a
// header with the program's header picture, title and subtitle on the inner pages, the watermark
// on the pages without header (welcome, end, error), the about entry as a custom button at the
// left of the button row on every page (window managers do not let a program add to the window
// menu), and the caption set again whenever a page becomes active. CWizardPage is the base of
// every page: built from a dialog template, it names its wizard buttons (Back 1, Next 2, Finish 4;
// Cancel is always there) and answers activation and Next.
//
// Each wizard gives its own resource ids in WizardLook; the pages common to both are in
// CommonPages.h, the about box in AboutDlg.h.

#include <QCursor>
#include <QPixmap>
#include <QString>
#include <QStyle>
#include <QWizard>
#include <QWizardPage>

#include <string>
#include <string_view>

#include "platform/ui/DialogBuilder.h"

namespace platform {
class MessageBoxes;
class ShellActions;
class ResourceSet;
} // namespace platform

namespace maintenance {

class CTextLabel;

// Wizard-button flags as PSM_SETWIZBUTTONS takes them.
enum WizardButtonFlags : int { kWizBack = 1, kWizNext = 2, kWizFinish = 4 };

// The resource ids of one wizard's frame.
struct WizardLook {
  int captionId = 106;
  int aboutItemId = 101; // the about button is left out when this string is empty
  int aboutDialogId = 100;
  int iconId = 128;
  int headerBitmapId = 138;
  int watermarkBitmapId = 1008;
  int handCursorId = 130;
};

// Windows-1252 texts of the programs to and from Qt.
QString QtText(std::string_view cp1252);
std::string Cp1252Text(const QString& text);

class CWizardPage;

class CWizardSheet : public QWizard {
  Q_OBJECT

 public:
  CWizardSheet(const platform::ResourceSet& resources, platform::MessageBoxes& messages,
               platform::ShellActions& shell, const WizardLook& look, QWidget* parent = nullptr);

  // Pages are shown in the order of their ids.
  void AddPage(int id, CWizardPage* page);

  // Back and Next enabled by their flags, Finish shown in place of Next with its flag.
  void SetWizardButtons(int flags);
  int WizardButtons() const { return buttons_; }
  void SetCaption();
  // Ends the sheet with result once control is back in the event loop, so that a page may end
  // it while it is being activated.
  void EndSheet(int result);
  // The about box, modal over the sheet.
  void ShowAbout();
  // Opens address (UTF-8) through the shell; when the shell cannot, tells so over owner (the
  // sheet when null) as Colorohm does, with string 40200.
  void OpenLink(const std::string& address, QWidget* owner = nullptr);
  void ShowLinkFailed(QWidget* owner = nullptr);
  // Focuses Next, or Finish, whichever is shown and enabled: the button Enter presses.
  void FocusDefaultButton();

  QString String(int id) const;
  const platform::ResourceSet& Resources() const { return resources_; }
  platform::MessageBoxes& Messages() { return messages_; }
  platform::ShellActions& Shell() { return shell_; }
  const platform::DialogBuilder& Builder() const { return builder_; }
  const WizardLook& Look() const { return look_; }
  // The caption of message boxes opened without one: the program's name.
  std::string ProgramTitle() const;
  QCursor HandCursor() const;
  QIcon ProgramIcon() const;
  QPixmap Bitmap(int id) const;
  // The watermark at that height, decoded and scaled once for all exterior pages.
  QPixmap Watermark(int height);
  // Decodes the header picture the first time an inner page is about to show: a sheet that opens
  // on its welcome page shows it only later.
  void EnsureHeaderPicture();

 signals:
  // A page became active (after its activation handler ran and was not refused).
  void PageActivated(int id);

 protected:
  bool validateCurrentPage() override;

 private:
  void OnCurrentIdChanged(int id);

  const platform::ResourceSet& resources_;
  platform::MessageBoxes& messages_;
  platform::ShellActions& shell_;
  WizardLook look_;
  platform::DialogBuilder builder_;
  QPixmap watermark_;
  bool headerPictureSet_ = false;
  int buttons_ = 0;
  int previousId_ = -1;
  bool skipping_ = false;
};

class CWizardPage : public QWizardPage {
  Q_OBJECT

 public:
  enum class Kind { Exterior, Interior };

  // An exterior page shows the watermark and no header; the template's first 120 units, where
  // the watermark lies on Windows, give way to it. An interior page shows the header with the
  // strings titleId and subtitleId. The page takes the template's size at once but makes its
  // controls only when it is first shown, as property pages are created on first activation, so
  // that the sheet opens without building the pages behind the first.
  CWizardPage(CWizardSheet& sheet, int dialogId, Kind kind, int buttons, int titleId = 0,
              int subtitleId = 0);

  int Buttons() const { return buttons_; }
  // Makes the controls from the template and runs OnInitDialog, the first time only.
  void EnsureBuilt();
  bool IsBuilt() const { return built_; }
  void initializePage() override;
  // Called each time the page becomes active, after the caption and buttons are set; false
  // refuses the activation and the sheet moves on in the same direction.
  virtual bool OnSetActive() { return true; }
  // Next was pressed; false keeps the page.
  virtual bool OnWizardNext() { return true; }

  // The control of the page's template with that id.
  template <class W>
  W* Control(int id) const {
    return platform::FindControl<W>(this, id);
  }
  // Replaces the static text id by a label; nullptr when the template lacks it.
  CTextLabel* AttachLabel(int id);

  // Pages keep what they built on leaving backwards, as property pages do.
  void cleanupPage() override {}

 protected:
  // The page's controls exist: set them up.
  virtual void OnInitDialog() {}

  CWizardSheet& sheet_;

 private:
  const platform::DialogTemplate* template_;
  Kind kind_;
  int buttons_;
  int column_ = 0; // pixels the controls of an exterior page move left
  bool built_ = false;
};

// The title of the welcome and end pages: transparent, bold, 12 points, "Verdana Bold" charset 0,
// in this order.
void StyleTitleLabel(CTextLabel& label);
// A web-address link: opens its own text, hand cursor, blue, underlined; transparent where it
// lies over a background of its own (a page, a group box).
void StyleLinkLabel(CTextLabel& label, const QCursor& handCursor, bool transparent);
// The system icon of a message box kind (information, warning) into an icon control.
void ShowSystemIcon(QWidget* iconControl, QStyle::StandardPixmap which);

} // namespace maintenance
