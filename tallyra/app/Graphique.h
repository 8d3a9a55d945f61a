#pragma once
// Graphique: the bar chart of the main window's list rows. The picture is drawn once, when the
// window is made, into an image that keeps it (GraphGeometry gives the positions in twips); the
// window copies it to the clipboard, saves it as a bitmap file and prints it (on the default
// printer, through the print dialog, or as a PDF file), on paper in vectors. The screen shows
// the same drawing painted again with its own pixels; a screen reader reads it as a chart whose
// bars are text. Its menu opens from the keyboard too: under "&Options", and with Shift+F10 or
// the Menu key at the control that has the focus.

#include "platform/ui/Printer.h"
#include "tallyra/app/Dialogs.h"
#include "tallyra/app/KeptPicture.h"
#include "tallyra/core/GraphGeometry.h"

#include <QDialog>
#include <QImage>
#include <QStringList>

#include <functional>

class QMenu;
class QPushButton;
class QAction;

namespace platform {
class Clipboard;
class FileDialogs;
class MessageBoxes;
} // namespace platform

namespace tallyra {

struct PaperServices;

struct GraphServices {
  platform::MessageBoxes& messages;
  platform::FileDialogs& files;
  platform::Clipboard& clipboard;
  platform::Printer& printer;
  RandomNumber random;    // the bars' colours
  std::string folder;     // where the save dialog first opens
  DialogFolders& folders; // where it was last left
};

class Graphique : public QDialog {
  Q_OBJECT

 public:
  Graphique(const GraphInput& input, GraphServices services, QWidget* parent = nullptr);

  // The picture as drawn, copied and saved (96 dpi), and where its texts and bars went (twips).
  const QImage& Picture() const { return image_; }
  // The same drawing with the screen's pixels, as the window shows it.
  const QImage& ScreenPicture() const { return screen_; }
  const GraphPicture& Drawing() const { return drawing_; }
  KeptPicture* PictureBox() const { return picture_; }
  QMenu* MenuEnregistrer() const { return menu_; }
  QPushButton* CmdFermer() const { return fermer_; }
  QPushButton* CmdOptions() const { return options_; }

  void CmdOptions_Click();
  void MenuCopier_Click();
  void MenuBMP_Click();
  void MenuImprimer_Click();
  void MenuImprimerDialogue_Click();
  void MenuExporterPdf_Click();
  // Pops the menu up at a global position.
  void PopupMenu(const QPoint& globalPos);

  // Draws a picture of input into image (pixels at 96 dpi; 15 twips to a pixel).
  static GraphPicture Draw(const GraphInput& input, const RandomNumber& random, QImage& image);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  // Where a menu asked for from the keyboard opens: at the control that has the focus.
  QPoint KeyboardMenuPoint() const;
  // Under control, or above it where the menu would pass the screen's bottom.
  QPoint BesideControl(const QWidget* control) const;
  void ShowError(std::string_view what, const std::string& why);
  platform::DocumentPainter Document() const;
  PaperServices Paper() const;

  GraphServices services_;
  QImage image_;
  QImage screen_;
  GraphPicture drawing_;
  QSize twips_; // the picture's size
  KeptPicture* picture_ = nullptr;
  QMenu* menu_ = nullptr;
  QPushButton* fermer_ = nullptr;
  QPushButton* options_ = nullptr;
};

// Each row's bar as a person reads it: "label : 15/20" or "label : 75 %".
QStringList GraphBarTexts(const GraphInput& input);

// The graph's fonts as Qt fonts, at 96 dpi.
QFont GraphQtFont(GraphFont font, const QFont& base);

} // namespace tallyra
