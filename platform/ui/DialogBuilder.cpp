/*
 * Builds Qt dialogs from resource templates. BuildInto sets the host's font, measures its base
 * units, sizes the host, then walks the controls in template order. Each control's style words
 * become a StyleSet, and a registered factory is tried before MakeBuiltIn, with an empty QWidget
 * as the last resort. BuildState carries the open radio group and the label waiting for a buddy
 * from one control to the next, so the template order decides grouping and mnemonics. Build wraps
 * BuildInto in a new QDialog and applies the dialog's frame styles. ControlIdOf reads back the id
 * property every placed control gets.
 */
#include "platform/ui/DialogBuilder.h"

#include "platform/text/Text.h"
#include "platform/ui/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTreeWidget>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
namespace {

// Style words, upper-cased, without their Windows prefix; "NOT X" is kept as one word.
class StyleSet {
 public:
  // "NOT" joins the word after it, both normalised: {"NOT", "WS_VISIBLE"} becomes "NOT VISIBLE". A
  // trailing "NOT" with nothing after it stays alone.
  explicit StyleSet(const std::vector<std::string>& words) {
    for (size_t i = 0; i < words.size(); ++i) {
      std::string word = Normalized(words[i]);
      if (word == "NOT" && i + 1 < words.size()) word += " " + Normalized(words[++i]);
      words_.push_back(std::move(word));
    }
  }
  // Matches whole normalised words only, so Has("VISIBLE") is false for "NOT VISIBLE".
  bool Has(std::string_view word) const {
    for (const std::string& w : words_) {
      if (w == word) return true;
    }
    return false;
  }

 private:
  static std::string Normalized(std::string_view word) {
    static constexpr std::array<std::string_view, 10> kPrefixes{
        "WS_", "BS_", "SS_", "ES_", "CBS_", "LVS_", "TVS_", "TBS_", "PBS_", "ACS_"};
    std::string upper = ToUpperCp1252(word);
    // The first matching prefix is removed, and only when something remains after it:
    // "bs_autocheckbox" gives "AUTOCHECKBOX", while "WS_" alone stays "WS_".
    for (std::string_view prefix : kPrefixes) {
      if (upper.size() > prefix.size() && upper.compare(0, prefix.size(), prefix) == 0)
        return upper.substr(prefix.size());
    }
    return upper;
  }
  std::vector<std::string> words_;
};

// What one control's creation leaves for the next ones.
struct BuildState {
  // Radio buttons join this group until a GROUP style clears it. A null value makes the next radio
  // button start a new group.
  QButtonGroup* radioGroup = nullptr;
  // A static with a mnemonic, to be made the buddy of the very next control.
  QLabel* labelAwaitingBuddy = nullptr;
};

Qt::Alignment HorizontalAlignment(const StyleSet& styles) {
  // CENTER is checked before RIGHT when both are given.
  if (styles.Has("CENTER")) return Qt::AlignHCenter;
  if (styles.Has("RIGHT")) return Qt::AlignRight;
  return Qt::AlignLeft;
}

QString WithoutMnemonics(QString text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // "&&" yields one '&', "&x" yields "x", and a lone trailing '&' is dropped: "Save && &Quit&"
    // becomes "Save & Quit".
    if (text[i] == '&' && i + 1 < text.size())
      ++i;
    else if (text[i] == '&')
      continue;
    out += text[i];
  }
  return out;
}

QWidget* MakeButton(const ControlTemplate& control, const StyleSet& styles, QWidget* parent,
                    BuildState& state) {
  const QString text = ToQt(control.text);
  if (styles.Has("GROUPBOX")) {
    auto* box = new QGroupBox(text, parent);
    // Like a Windows group box it lies under the controls it frames and lets clicks through.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    return box;
  }
  if (styles.Has("CHECKBOX") || styles.Has("AUTOCHECKBOX") || styles.Has("3STATE") ||
      styles.Has("AUTO3STATE")) {
    auto* box = new QCheckBox(text, parent);
    box->setTristate(styles.Has("3STATE") || styles.Has("AUTO3STATE"));
    return box;
  }
  if (styles.Has("RADIOBUTTON") || styles.Has("AUTORADIOBUTTON")) {
    auto* radio = new QRadioButton(text, parent);
    // The group is made lazily and parented to the dialog, which owns it.
    if (!state.radioGroup) state.radioGroup = new QButtonGroup(parent);
    state.radioGroup->addButton(radio);
    return radio;
  }
  auto* button = new QPushButton(text, parent);
  button->setDefault(styles.Has("DEFPUSHBUTTON"));
  return button;
}

QWidget* MakeStatic(const ControlTemplate& control, const StyleSet& styles, QWidget* parent,
                    BuildState& state) {
  if (styles.Has("ETCHEDHORZ") || styles.Has("ETCHEDVERT")) {
    auto* line = new QFrame(parent);
    // With both ETCHEDHORZ and ETCHEDVERT, the line is horizontal.
    line->setFrameShape(styles.Has("ETCHEDHORZ") ? QFrame::HLine : QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
  }
  auto* label = new QLabel(ToQt(control.text), parent);
  label->setAlignment(HorizontalAlignment(styles) |
                      (styles.Has("CENTERIMAGE") ? Qt::AlignVCenter : Qt::AlignTop));
  label->setWordWrap(!styles.Has("LEFTNOWORDWRAP") && !styles.Has("SIMPLE"));
  if (styles.Has("SUNKEN")) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Any '&' in the text marks the label, a doubled one included.
  if (!styles.Has("NOPREFIX") && control.text.find('&') != std::string::npos)
    state.labelAwaitingBuddy = label;
  return label;
}

QWidget* MakeEdit(const ControlTemplate& control, const StyleSet& styles, QWidget* parent) {
  const bool framed = styles.Has("BORDER") || styles.Has("CLIENTEDGE");
  if (styles.Has("MULTILINE")) {
    auto* edit = new QPlainTextEdit(ToQt(control.text), parent);
    edit->setReadOnly(styles.Has("READONLY"));
    if (!framed) edit->setFrameShape(QFrame::NoFrame);
    return edit;
  }
  auto* edit = new QLineEdit(ToQt(control.text), parent);
  edit->setReadOnly(styles.Has("READONLY"));
  edit->setFrame(framed);
  edit->setAlignment(HorizontalAlignment(styles) | Qt::AlignVCenter);
  if (styles.Has("PASSWORD")) edit->setEchoMode(QLineEdit::Password);
  return edit;
}

QWidget* MakeListView(const StyleSet& styles, QWidget* parent) {
  auto* list = new QTreeWidget(parent);
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAllColumnsShowFocus(true);
  // Without SINGLESEL the list allows extended selection.
  list->setSelectionMode(styles.Has("SINGLESEL") ? QAbstractItemView::SingleSelection
                                                 : QAbstractItemView::ExtendedSelection);
  list->setHeaderHidden(styles.Has("NOCOLUMNHEADER"));
  // With NOSORTHEADER the header sections do not respond to clicks.
  list->header()->setSectionsClickable(!styles.Has("NOSORTHEADER"));
  return list;
}

QWidget* MakeTreeView(const StyleSet& styles, QWidget* parent) {
  auto* tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setRootIsDecorated(styles.Has("LINESATROOT"));
  return tree;
}

// The built-in widget of a class, or nullptr when the class is not one of them.
QWidget* MakeBuiltIn(const ControlTemplate& control, const StyleSet& styles, QWidget* parent,
                     BuildState& state) {
  // Class names are compared upper-cased, so "Button" and "BUTTON" build the same widget.
  const std::string className = ToUpperCp1252(control.className);
  if (className == "BUTTON") return MakeButton(control, styles, parent, state);
  if (className == "STATIC") return MakeStatic(control, styles, parent, state);
  if (className == "EDIT") return MakeEdit(control, styles, parent);
  if (className == "COMBOBOX") {
    auto* combo = new QComboBox(parent);
    combo->setEditable(!styles.Has("DROPDOWNLIST"));
    return combo;
  }
  if (className == "LISTBOX") return new QListWidget(parent);
  if (className == "SYSLISTVIEW32") return MakeListView(styles, parent);
  if (className == "SYSTREEVIEW32") return MakeTreeView(styles, parent);
  if (className == "MSCTLS_TRACKBAR32") {
    auto* slider = new QSlider(parent);
    SetUpTrackbar(*slider, control);
    return slider;
  }
  if (className == "MSCTLS_PROGRESS32") {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setOrientation(styles.Has("VERTICAL") ? Qt::Vertical : Qt::Horizontal);
    return bar;
  }
  if (className == "SYSANIMATE32") {
    auto* animation = new QLabel(parent);
    animation->setAlignment(styles.Has("CENTER") ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    return animation;
  }
  // BuildInto treats nullptr as an unknown class.
  return nullptr;
}

} // namespace

void SetUpTrackbar(QSlider& slider, const ControlTemplate& control) {
  const StyleSet styles(control.styles);
  // A trackbar reads "VERT", while a progress bar reads "VERTICAL".
  const bool vertical = styles.Has("VERT");
  slider.setOrientation(vertical ? Qt::Vertical : Qt::Horizontal);
  // A Windows trackbar grows downwards when vertical; Qt's grows upwards.
  slider.setInvertedAppearance(vertical);
  // Inverting the controls as well keeps the arrow keys moving the thumb the same way it is drawn.
  slider.setInvertedControls(vertical);
  // Precedence: NOTICKS, then BOTH, then TOP or LEFT, otherwise ticks below.
  if (styles.Has("NOTICKS"))
    slider.setTickPosition(QSlider::NoTicks);
  else if (styles.Has("BOTH"))
    slider.setTickPosition(QSlider::TicksBothSides);
  else if (styles.Has("TOP") || styles.Has("LEFT"))
    slider.setTickPosition(QSlider::TicksAbove);
  else
    slider.setTickPosition(QSlider::TicksBelow);
  // Without AUTOTICKS the interval stays at Qt's default.
  if (styles.Has("AUTOTICKS")) slider.setTickInterval(1);
}

QFont DialogFontOf(const DialogTemplate& dialog) {
  QFont font = QGuiApplication::font();
  static constexpr std::array<std::string_view, 5> kWindowsFaces{
      "MS SHELL DLG", "MS SHELL DLG 2", "MS SANS SERIF", "MICROSOFT SANS SERIF", "TAHOMA"};
  const std::string face = ToUpperCp1252(dialog.fontName);
  // A template with no face name counts as a Windows face and keeps the application's family.
  bool windowsFace = face.empty();
  for (std::string_view known : kWindowsFaces) windowsFace = windowsFace || face == known;
  if (!windowsFace) font.setFamily(ToQt(dialog.fontName));
  // A size of 0 or less keeps the application font's size.
  if (dialog.fontSize > 0) font.setPointSize(dialog.fontSize);
  return font;
}

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  // The base units come from the width of the 52 Latin letters and the font height.
  return BaseUnitsFromMetrics(metrics.horizontalAdvance(QStringLiteral(
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
                              metrics.height());
}

QRect DialogRectToPixels(int x, int y, int cx, int cy, DialogBaseUnits base) {
  return QRect(DialogXToPixels(x, base), DialogYToPixels(y, base), DialogXToPixels(cx, base),
               DialogYToPixels(cy, base));
}

// Registering the same name again, in any case, replaces the earlier factory.
void DialogBuilder::RegisterClass(const std::string& className, ControlFactory factory) {
  factories_[ToUpperCp1252(className)] = std::move(factory);
}

std::unique_ptr<QDialog> DialogBuilder::Build(const DialogTemplate& dialog, QWidget* parent,
                                              std::string* error) const {
  auto widget = std::make_unique<QDialog>(parent);
  widget->setWindowTitle(ToQt(dialog.caption));
  static_cast<void>(BuildInto(dialog, *widget, error)); // the unknown classes are in *error
  const StyleSet styles(dialog.styles);
  // The fixed size is taken from the size BuildInto set, so it must come after that call.
  if (!styles.Has("THICKFRAME")) widget->setFixedSize(widget->size());
  if (styles.Has("MINIMIZEBOX")) widget->setWindowFlag(Qt::WindowMinimizeButtonHint);
  return widget;
}

bool DialogBuilder::BuildInto(const DialogTemplate& dialog, QWidget& host,
                              std::string* error) const {
  // The font must be set before the base units are measured from it, and both before the host is
  // resized.
  host.setFont(DialogFontOf(dialog));
  const DialogBaseUnits base = BaseUnitsOf(host.font());
  host.resize(DialogXToPixels(dialog.cx, base), DialogYToPixels(dialog.cy, base));

  std::string unknown;
  BuildState state;
  for (const ControlTemplate& control : dialog.controls) {
    const StyleSet styles(control.styles);
    // The reset comes before the control is made, so a radio button carrying GROUP starts the new
    // group itself.
    if (styles.Has("GROUP")) state.radioGroup = nullptr;
    // Taking the label and clearing the field means it can only buddy this control; a static made
    // here may set the field again for the next one.
    QLabel* const label = std::exchange(state.labelAwaitingBuddy, nullptr);

    QWidget* widget = nullptr;
    // A factory that returns nullptr falls through to the built-in classes.
    if (const auto factory = factories_.find(ToUpperCp1252(control.className));
        factory != factories_.end())
      widget = factory->second(control, &host);
    if (!widget) widget = MakeBuiltIn(control, styles, &host, state);
    if (!widget) {
      // The message is UTF-8 and joined with ", ", e.g. unknown window class "Foo" (control 12).
      unknown += (unknown.empty() ? "" : ", ") + std::string("unknown window class \"") +
                 Utf8FromCp1252(control.className) + "\" (control " + std::to_string(control.id) +
                 ")";
      widget = new QWidget(&host);
    }
    // The buddy is set even when the control is the empty placeholder.
    if (label) label->setBuddy(widget);

    widget->setProperty(kControlIdProperty, control.id);
    QRect rect = DialogRectToPixels(control.x, control.y, control.cx, control.cy, base);
    // A drop-down's template height includes its list, so only a SIMPLE combo keeps it.
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && !styles.Has("SIMPLE"))
      rect.setHeight(combo->sizeHint().height());
    widget->setGeometry(rect);
    // Lowering puts the group box beneath the controls it frames.
    if (qobject_cast<QGroupBox*>(widget)) widget->lower();
    widget->setEnabled(!styles.Has("DISABLED"));
    // Only hiding is applied; other controls keep Qt's default of showing with their parent.
    if (styles.Has("NOT VISIBLE")) widget->setVisible(false);
  }
  // A mnemonic with no control after it has nothing to move to: show the plain text.
  if (state.labelAwaitingBuddy)
    state.labelAwaitingBuddy->setText(WithoutMnemonics(state.labelAwaitingBuddy->text()));

  // *error is overwritten, so it ends empty when every class was known.
  if (error) *error = unknown;
  return unknown.empty();
}

int ControlIdOf(const QWidget* widget) {
  const QVariant id = widget->property(kControlIdProperty);
  // -1 for a widget without the property.
  return id.isValid() ? id.toInt() : -1;
}

} // namespace platform
