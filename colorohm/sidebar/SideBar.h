#pragma once
// The task-pane side bar of the calculator window: a vertical stack of titled groups that fold,
// each holding text links (which send a command) and small edit fields.
//
//   CSideBar            the control: data, layout, painting, hovering, folding, scrolling
//   SideBarGroup        one group and how it is drawn in the themed (4) and classic (3) styles
//   SideBarLink/Edit    the two item kinds (SideBarItem.h)
//   SideBarMeasures     the toolkit-free arithmetic (shading, row and group heights)
//   SideBarMetrics      the system measures and colours, read from the Qt style and palette
//   CColorohmSideBar    the calculator's variant, which reports typing in its Ohm's-law fields
//   SideBarAccessible   what screen readers see: each header and link an object of its own
//
// Texts cross this interface as Windows-1252 bytes, like every text inside the program; they
// become QString only where they are drawn or put into an edit field. Groups are addressed by
// their index (0 first); an operation on a missing group does nothing and returns false, an
// empty text or 0.
//
// The keyboard walks the bar top to bottom: headers, the links that have a text and the edit
// fields of unfolded groups, in the order they are drawn; Tab leaves the bar after the last.
//
// Layout is computed whenever something changes (content, style, size, scroll position, font),
// so hit rectangles and edit positions are always current, also before the first paint; only
// inside a Batch is it held back, to be computed once as the outermost Batch ends.

#include "colorohm/sidebar/SideBarAccessible.h"
#include "colorohm/sidebar/SideBarGroup.h"

#include <QColor>
#include <QRect>
#include <QWidget>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QLineEdit;
class QScrollBar;

namespace colorohm {

class CSideBar : public QWidget {
  Q_OBJECT

 public:
  // The window class under which dialog templates place the bar.
  static constexpr const char* kWindowClass = "WndDirectUI";

  explicit CSideBar(QWidget* parent = nullptr);
  ~CSideBar() override;

  // A run of changes laid out once at its end rather than after each change: every layout
  // measures every text. Nothing that reads the layout may be asked while one is open.
  class Batch {
   public:
    explicit Batch(CSideBar& bar) : bar_(bar) { ++bar_.batches_; }
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    CSideBar& bar_;
  };

  // Appends an expanded, empty group and returns its index.
  int AddGroup(const std::string& title);
  // Appends a link or an edit field (created at once, holding text) to a group.
  bool AddItem(int group, const std::string& text, int id, SideBarItemKind kind);
  // The text of the last item with that id; empty when there is none.
  std::string GetItemText(int group, int id) const;
  // These three act on every item of the group with that id.
  void SetItemText(int group, int id, const std::string& text);
  void SetItemColors(int group, int id, const QColor& colour, const QColor& secondColour);
  void ResetItemColors(int group, int id);
  // The tooltip shown over a link (empty: none); RemoveAllGroups forgets them.
  void SetItemToolTip(int group, int id, const std::string& text);
  std::string ItemToolTip(int group, int id) const;
  // Unfolds (expand true) or folds a group; true when the group exists.
  bool ExpandGroup(int group, bool expand);
  bool IsGroupCollapsed(int group) const;
  void SetBarStyle(SideBarStyle style);
  SideBarStyle BarStyle() const { return style_; }
  // Deletes every group with its items and their edit fields.
  void RemoveAllGroups();

  int GroupCount() const { return static_cast<int>(groups_.size()); }
  // Header height plus, unfolded, one row per item; 0 for a missing group.
  int GroupHeight(int group) const;
  int HeaderHeight() const;
  int RowHeight() const;
  // Where to point at a group's header or a link's text, in the bar's own coordinates.
  QRect HeaderHitRect(int group) const;
  QRect LinkHitRect(int group, int id) const;
  std::optional<int> HotGroup() const;
  std::optional<int> HotItemId() const;
  // The header (item id empty) or link that has the keyboard's focus inside the bar, if any.
  std::optional<std::pair<int, std::optional<int>>> FocusedElement() const;
  // The edit field of an edit item, or nullptr.
  QLineEdit* EditField(int group, int id) const;
  QScrollBar& VerticalScrollBar() const { return *scrollBar_; }

 signals:
  // A link was clicked. Posted, so that the receiver may rebuild or delete the bar.
  void LinkCommand(int id);
  // The text of an edit field changed, by typing or by SetItemText.
  void EditChanged(int id);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  // The wheel scrolls the bar; the keyboard walks its headers, links and fields (Tab, Shift+Tab,
  // the arrows), Enter or Space follows a link or folds a group.
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  friend class SideBarAccessible;
  friend class SideBarElementAccessible;

  // A place of the keyboard's walk: a group's header (item nullptr), a link or an edit field.
  // The bar's own focus (focus_) is only ever a header or a link; a field has the real focus.
  struct FocusTarget {
    SideBarGroup* group = nullptr;
    SideBarItem* item = nullptr;
    bool operator==(const FocusTarget&) const = default;
    bool IsField() const { return item != nullptr && dynamic_cast<SideBarLink*>(item) == nullptr; }
  };
  // The places of the walk, top to bottom.
  std::vector<FocusTarget> FocusTargets() const;
  // Where the keyboard is in the bar: its focused header or link, or the focused edit field.
  std::optional<FocusTarget> CurrentTarget() const;
  bool MoveFocus(bool next);
  void FocusOn(const FocusTarget& target, Qt::FocusReason reason);
  // Tab past either end: the window's next (or previous) control outside the bar; the bar's own
  // fields are reached only through its walk.
  bool LeaveBar(bool next);
  QRect FocusRect(const FocusTarget& target) const;
  void ScrollIntoView(const QRect& rect);
  SideBarGroup* FindGroup(int group) const;
  int IndexOf(const SideBarGroup& group) const;
  int ScrollPosition() const;
  void OnScrollAction(int action);
  void ToggleGroup(SideBarGroup& group);
  // Posted, as a click sends it.
  void RunLink(const SideBarLink& link);
  void AnnounceFocus();
  // Lays everything out again and invalidates the whole bar.
  void Redraw();
  void Relayout();
  void Hover(const QPoint& position);

  std::vector<std::unique_ptr<SideBarGroup>> groups_;
  std::map<std::pair<int, int>, std::string> toolTips_; // by group and link id
  SideBarStyle style_ = SideBarStyle::Themed;
  SideBarGroup* hotGroup_ = nullptr;
  SideBarLink* hotItem_ = nullptr;
  QScrollBar* scrollBar_;
  FocusTarget focus_;
  int batches_ = 0;
  bool layoutPending_ = false;
  bool contentChanged_ = false;  // groups or items added or removed since the last layout
  bool keepFocusTarget_ = false; // set while the bar takes the focus for a chosen element
  SideBarAccessibleElements accessible_{*this};
};

} // namespace colorohm
