#pragma once
// CTextLabel: the label of the wizards' page titles, header texts and web-address links, and of
// Colorohm's about box. It keeps its own font description, colours and options and paints itself,
// into an off-screen image unless transparent (a transparent label paints straight over whatever
// its parent drew, so a watermark shows through). In link mode it shows its link cursor and a
// click opens its own text through the shell (a failure is signalled for the owner to tell), or is
// reported to the parent instead.
//
// To assistive tools it is a static text, or a link while in link mode; a link also takes the
// focus with Tab and opens with Enter or Space, as a click does. On a dark background a fixed
// text colour too dark to read gives way to a readable one (a link's to the palette's link colour).
//
// Flashing, gradient, 3-D text, rotation, sunken and border are options of the class; no window
// of the suite turns them on, but they behave as the label's other settings do.

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace platform {
class ShellActions;
}

namespace maintenance {

// The code a label in notify-parent mode reports with its control id when clicked.
inline constexpr int kLabelClickedCode = 0x8200;

class CTextLabel : public QWidget {
  Q_OBJECT

 public:
  enum class FlashMode { None, Text, Background };

  CTextLabel(platform::ShellActions& shell, QWidget* parent = nullptr);

  // Takes the place of a static-text control built from a dialog template: its geometry, text,
  // font, alignment and word wrap, control id and visibility; the control is deleted. The font
  // description starts as the control's font.
  static CTextLabel* Attach(QLabel* item, platform::ShellActions& shell);

  // Every setter repaints the label, and the parent's part under it, unless said otherwise.
  void SetBkColor(const QColor& colour, const QColor& gradientColour = QColor(0, 0, 0),
                  bool gradient = false);
  void SetTextColor(const QColor& colour);
  void SetText(const QString& text);
  void SetFontBold(bool bold);
  void SetFontName(const QString& face, int charset = 0); // charset kept with the description
  void SetFontUnderline(bool underline);
  void SetFontItalic(bool italic);
  void SetFontSize(int points);
  void SetSunken(bool sunken); // no repaint
  void SetBorder(bool border); // no repaint
  void SetTransparent(bool transparent);
  void FlashText(bool flash);                 // no repaint
  void FlashBackground(bool flash);           // no repaint
  void SetLink(bool link, bool notifyParent); // no repaint
  void SetLinkCursor(const QCursor& cursor);  // no repaint
  void Set3DText(bool on, bool directionDownRight);
  void SetRotationAngle(int degrees, bool rotate);
  void Set3DHiliteColor(const QColor& colour);

  QString Text() const { return text_; }
  QFont Font() const { return font_; }
  bool IsTransparent() const { return transparent_; }
  bool IsLink() const { return link_; }
  Qt::Alignment TextAlignment() const { return alignment_; }

 signals:
  // A click in notify-parent mode: the label's control id and kLabelClickedCode.
  void Notify(int controlId, int code);
  // A click in link mode whose text the shell could not open (no browser, say).
  void OpenFailed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  friend class TextLabelAccessible;
  void Activate();
  QColor BackgroundUnder() const;
  void Repaint();
  void PaintContents(QPainter& painter) const;
  void ApplyCursor();
  void StopFlashing();
  QRect ClientRect() const;
  QColor BrushColour() const;

  platform::ShellActions& shell_;
  QString text_;
  QFont font_;
  int charset_ = 0;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap_ = true;
  QColor textColour_;
  std::optional<QColor> background_; // none: the default button-face background
  QColor backgroundColour_{0, 0, 0};
  QColor gradientColour_{0, 0, 0};
  bool gradient_ = false;
  bool transparent_ = false;
  FlashMode flashMode_ = FlashMode::None;
  bool flashState_ = false;
  int flashTimer_ = 0;
  bool link_ = false;
  bool notifyParent_ = false;
  std::optional<QCursor> linkCursor_;
  bool text3D_ = false;
  bool text3DDownRight_ = false;
  QColor hilite3D_{255, 255, 255};
  bool rotate_ = false;
  int angle_ = 0;
  bool sunken_ = false;
  bool border_ = false;
};

} // namespace maintenance
