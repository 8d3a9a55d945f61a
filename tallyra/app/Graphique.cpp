/*
 * Builds the chart dialog and serves its picture to the clipboard, a bitmap file, the default
 * printer, the print dialog and PDF export. The constructor draws once through Draw. Draw measures
 * texts with font metrics on the 96-dpi image, hands the sizes to DrawGraph and paints the result
 * into image_. The returned GraphPicture is kept and painted again at the screen's pixel ratio
 * into screen_, the picture the widget shows. Copy and bitmap save use image_. Every paper output
 * redraws drawing_ through Document, so pages stay vectors. Mouse, button and key requests for the
 * menu all end in PopupMenu.
 */
#include "tallyra/app/Graphique.h"

#include "platform/files/Files.h"
#include "platform/text/Text.h"
#include "platform/ui/Clipboard.h"
#include "platform/ui/DialogUnits.h"
#include "platform/ui/Printer.h"
#include "platform/ui/QtResources.h"
#include "platform/ui/QtText.h"
#include "tallyra/app/Dialogs.h"
#include "tallyra/app/GraphPrint.h"
#include "tallyra/app/KeptPicture.h"
#include "tallyra/app/PaperCommands.h"
#include "tallyra/app/Texts.h"

#include <QApplication>
#include <QBuffer>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace tallyra {
namespace {

constexpr std::string_view kBitmapFilter = "Image bitmap|*.bmp";
// Also the DialogFolders key, so the bitmap dialog keeps its own last folder.
constexpr std::string_view kBitmapTitle = "Enregistrer le graphique dans une image";

constexpr int kTwipsPerPixel = 15;

int Px(int twips) { return platform::TwipsToPixels(twips); }

std::string Cp(std::string_view utf8) { return platform::Cp1252FromUtf8(utf8); }
} // namespace

// Each font starts from base with bold and italic cleared, so only its case's style shows. Rotated
// alone has its own family and a pixel size, which PaintGraph multiplies by 15 instead of scaling
// by the device's dpi.
QFont GraphQtFont(GraphFont font, const QFont& base) {
  QFont f = base;
  f.setBold(false);
  f.setItalic(false);
  switch (font) {
    case GraphFont::Title:
      f.setPointSize(16);
      f.setBold(true);
      break;
    case GraphFont::Subtitle:
      f.setPointSize(14);
      f.setItalic(true);
      break;
    case GraphFont::Axis:
      f.setPointSize(10);
      f.setBold(true);
      break;
    case GraphFont::Rotated:
      f = QFont(QStringLiteral("Times New Roman"));
      f.setPixelSize(12);
      break;
    case GraphFont::Scale:
      f.setPointSize(10);
      break;
  }
  return f;
}

GraphPicture Graphique::Draw(const GraphInput& input, const RandomNumber& random, QImage& image) {
  // The image is replaced before measuring because the metrics below read its 96-dpi resolution.
  image = BlankGraphImage(QSize(input.width, input.height), 1.0);
  const QFont base = QApplication::font();
  // Sizes are returned in twips to match DrawGraph's coordinates: a text 40 pixels wide measures
  // 600.
  const MeasureText measure = [&](GraphFont font, std::string_view text) {
    const QFontMetrics metrics(GraphQtFont(font, base), &image);
    return TextSize{metrics.horizontalAdvance(platform::ToQt(text)) * kTwipsPerPixel,
                    metrics.height() * kTwipsPerPixel};
  };
  const GraphPicture drawing = DrawGraph(input, measure, random);
  PaintGraphImage(image, drawing);
  return drawing;
}

QStringList GraphBarTexts(const GraphInput& input) {
  QStringList bars;
  for (const GraphRow& row : input.rows) {
    // Up to 12 significant digits with the decimal point turned into a comma: 12.5 gives
    // "12,5/20"; 75 in percent gives "75 %".
    QString value = QString::number(row.value, 'g', 12).replace('.', ',');
    value += input.unit == ScoreUnit::Percent ? QStringLiteral(" %") : QStringLiteral("/20");
    bars << platform::ToQt(row.label) + QStringLiteral(" : ") + value;
  }
  return bars;
}

Graphique::Graphique(const GraphInput& input, GraphServices services, QWidget* parent)
    : QDialog(parent), services_(std::move(services)) {
  setWindowTitle(QStringLiteral("Graphique"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  // Must come before screen_, which is painted from drawing_.
  drawing_ = Draw(input, services_.random, image_);
  twips_ = QSize(input.width, input.height);
  // The screen shows the same drawing with its own pixels; copies and files keep the picture.
  screen_ = BlankGraphImage(twips_, devicePixelRatioF());
  PaintGraphImage(screen_, drawing_);

  // The widget holds a reference to screen_, not a copy, so screen_ must stay in place as long as
  // the widget lives.
  picture_ = new KeptPicture(screen_, this);
  picture_->setObjectName(QStringLiteral("pctGraphe"));
  // Sized by image_'s 96-dpi pixels, the logical size; screen_ at ratio 2 has twice the pixels for
  // the same size.
  picture_->setGeometry(Px(120), Px(120), image_.width(), image_.height());
  // Lets eventFilter catch right-button releases on the picture.
  picture_->installEventFilter(this);
  // Reached with Tab after the buttons (the focus starts on "&Fermer"), for its menu from the
  // keyboard.
  picture_->setFocusPolicy(Qt::TabFocus);
  QString heading = platform::ToQt(input.titles.title);
  if (!input.titles.subtitle.empty()) heading += ", " + platform::ToQt(input.titles.subtitle);
  picture_->Describe(windowTitle(), heading, GraphBarTexts(input));

  fermer_ = new QPushButton(QStringLiteral("&Fermer"), this);
  fermer_->setObjectName(QStringLiteral("cmdFermer"));
  fermer_->setGeometry(Px(3360), Px(6720), Px(1215), Px(375));
  fermer_->setDefault(true);
  connect(fermer_, &QPushButton::clicked, this, &QDialog::reject);
  options_ = new QPushButton(QStringLiteral("&Options"), this);
  options_->setObjectName(QStringLiteral("cmdOptions"));
  options_->setGeometry(Px(5040), Px(6720), Px(1215), Px(375));
  // Not auto-default, so Enter still goes to Fermer while Options has the focus.
  options_->setAutoDefault(false);
  connect(options_, &QPushButton::clicked, this, &Graphique::CmdOptions_Click);

  menu_ = new QMenu(QStringLiteral("Enregistrer"), this);
  menu_->setObjectName(QStringLiteral("MenuEnregistrer"));
  QAction* copier = menu_->addAction(QStringLiteral("Copier dans le &Presse-papiers"));
  copier->setObjectName(QStringLiteral("MenuCopier"));
  copier->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
  QAction* bmp = menu_->addAction(QStringLiteral("Enregistrer dans une image &bitmap"));
  bmp->setObjectName(QStringLiteral("MenuBMP"));
  bmp->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
  menu_->addSeparator();
  QAction* imprimer = menu_->addAction(QStringLiteral("&Imprimer"));
  imprimer->setObjectName(QStringLiteral("MenuImprimer"));
  imprimer->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  // Qt shows the default action in bold.
  menu_->setDefaultAction(imprimer);
  QAction* dialogue = menu_->addAction(platform::ToQt(Cp(texts::kImprimerDialogue)));
  dialogue->setObjectName(QStringLiteral("MenuImprimerDialogue"));
  QAction* pdf = menu_->addAction(platform::ToQt(Cp(texts::kExporterPdf)));
  pdf->setObjectName(QStringLiteral("MenuExporterPdf"));
  connect(dialogue, &QAction::triggered, this, &Graphique::MenuImprimerDialogue_Click);
  connect(pdf, &QAction::triggered, this, &Graphique::MenuExporterPdf_Click);
  connect(copier, &QAction::triggered, this, &Graphique::MenuCopier_Click);
  connect(bmp, &QAction::triggered, this, &Graphique::MenuBMP_Click);
  connect(imprimer, &QAction::triggered, this, &Graphique::MenuImprimer_Click);
  // The menu is never in a menu bar; its shortcuts work in the window all the same.
  addActions({copier, bmp, imprimer});

  setFixedSize(Px(9930), Px(7200));
  fermer_->setFocus();
}

bool Graphique::eventFilter(QObject* watched, QEvent* event) {
  // The right-button release is consumed here, so the picture does nothing else with it.
  if (watched == picture_ && event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::RightButton) {
      PopupMenu(mouse->globalPosition().toPoint());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Shift+F10 and the Menu key open the menu at the control that has the focus.
void Graphique::keyPressEvent(QKeyEvent* event) {
  // Only Shift exactly; Ctrl+Shift+F10 goes on to QDialog.
  const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
  if (shiftF10 || event->key() == Qt::Key_Menu) {
    PopupMenu(KeyboardMenuPoint());
    return;
  }
  QDialog::keyPressEvent(event);
}

// The mouse's own menu event comes with the right button's release, above.
void Graphique::contextMenuEvent(QContextMenuEvent* event) {
  // A mouse-reason event is ignored because eventFilter already opened the menu for that click.
  if (event->reason() == QContextMenuEvent::Keyboard) PopupMenu(KeyboardMenuPoint());
}

// A click has the mouse over the button and opens the menu there; from the keyboard the menu
// opens under the button (above it where the screen ends).
void Graphique::CmdOptions_Click() {
  const QPoint cursor = QCursor::pos();
  PopupMenu(options_->rect().contains(options_->mapFromGlobal(cursor)) ? cursor
                                                                       : BesideControl(options_));
}

QPoint Graphique::KeyboardMenuPoint() const {
  QWidget* focus = focusWidget();
  // With no focused widget, or the picture focused, the menu opens 4 pixels inside the picture's
  // top-left corner.
  if (focus == nullptr || focus == picture_) return picture_->mapToGlobal(QPoint(4, 4));
  return BesideControl(focus);
}

QPoint Graphique::BesideControl(const QWidget* control) const {
  const QPoint below = control->mapToGlobal(QPoint(0, control->height()));
  const QScreen* screen = control->screen();
  const int height = menu_->sizeHint().height();
  // bottom() is inclusive, so +1 makes the limit exclusive: below at y 1000 with a menu 200 high
  // fits when the available bottom is 1199 (1200 <= 1200). With no screen the menu goes below.
  if (screen == nullptr || below.y() + height <= screen->availableGeometry().bottom() + 1) {
    return below;
  }
  // The menu's top goes height pixels above the control, so its bottom meets the control's top.
  return control->mapToGlobal(QPoint(0, -height));
}

void Graphique::PopupMenu(const QPoint& globalPos) { menu_->popup(globalPos); }

// The copy goes straight to the clipboard: no file is written for it.
void Graphique::MenuCopier_Click() { services_.clipboard.SetImage(image_); }

void Graphique::MenuBMP_Click() {
  // The first use opens in services_.folder; afterwards it opens where the last chosen path was.
  const std::string path =
      SaveFileDialog(services_.files, this, kBitmapFilter, kBitmapTitle,
                     services_.folders.Folder(kBitmapTitle, services_.folder), false, {}, "bmp");
  if (path.empty()) return;
  // Recorded before writing, so the folder is kept even when the save fails.
  services_.folders.Chosen(kBitmapTitle, path);
  // The bitmap is encoded in memory so the file itself is written only through
  // WriteFileAtomically, which reports a failure in error.
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  std::string error;
  // A failed encoding or a failed write both reach ShowError with their reason; success returns
  // early.
  if (!image_.save(&buffer, "BMP")) {
    error = "le format bitmap n'est pas disponible";
  } else if (platform::WriteFileAtomically(
                 path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                 &error)) {
    return;
  }
  ShowError("Une erreur est survenue pendant l'enregistrement du fichier.", error);
}

platform::DocumentPainter Graphique::Document() const {
  // Captures this, so the painter must not outlive the dialog; each call redraws drawing_ at
  // twips_.
  return [this](QPagedPaintDevice& device) { return DrawGraphDocument(device, drawing_, twips_); };
}

void Graphique::MenuImprimer_Click() {
  // No dialog: the document goes to the default printer, and any false result is reported as no
  // default printer.
  if (!services_.printer.PrintDocument("Graphique", Document())) {
    ShowError("Une erreur est survenue pendant l'impression.",
              "aucune imprimante par défaut n'est disponible");
  }
}

void Graphique::MenuImprimerDialogue_Click() {
  PrintWithDialog(Paper(), this, "Graphique", Document());
}

void Graphique::MenuExporterPdf_Click() { ExportPdf(Paper(), this, "Graphique", Document()); }

PaperServices Graphique::Paper() const {
  // Hands the shared print and PDF helpers the same message boxes, file dialogs, printer,
  // DialogFolders and first folder.
  return {services_.messages, services_.files, services_.printer, services_.folders,
          services_.folder};
}

void Graphique::ShowError(std::string_view what, const std::string& why) {
  QApplication::beep();
  // Two carriage returns set the reason apart from the summary; all parts are converted to
  // Windows-1252.
  services_.messages.Show({.text = Cp(what) + "\r\rErreur : " + Cp(why),
                           .caption = Cp("Mentiva"),
                           .icon = platform::MessageIcon::Exclamation},
                          this);
}

} // namespace tallyra
