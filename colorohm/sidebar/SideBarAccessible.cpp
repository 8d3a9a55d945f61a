/*
 * Gives the side bar's group headers and links accessibility interfaces of their own, though they
 * have no QObject, and gives the bar an interface that lists them together with its edit fields
 * and scroll bar. SideBarAccessibleElements registers each header or link interface with
 * QAccessible the first time it is asked for, keyed by the element's address, so later calls
 * return the same interface until ForgetAll deletes it. Change events go through
 * SendAccessibilityEvent, and each Send method returns at once unless AccessibilityListening. The
 * factory answers for any object that qobject_cast accepts as a CSideBar.
 */
#include "colorohm/sidebar/SideBarAccessible.h"

#include "colorohm/sidebar/SideBar.h"
#include "platform/ui/QtText.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QWindow>

#include <vector>

namespace colorohm {

// A group's header (link nullptr) or one of its links.
class SideBarElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // The bar is held in a QPointer, so every query can notice when the bar has been destroyed; link
  // is nullptr for the group's header.
  SideBarElementAccessible(CSideBar& bar, SideBarGroup& group, SideBarLink* link)
      : bar_(&bar), group_(group), link_(link) {}

  bool isValid() const override { return !bar_.isNull(); }
  // None: an event built from this interface then names it by its id, not the bar by its object.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return bar_ ? bar_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    // The bar's interface comes from SideBarFactory, so it is a SideBarAccessible.
    return QAccessible::queryAccessibleInterface(bar_.data());
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  // Texts are converted from the program's Windows-1252 bytes. The description is the link's
  // tooltip, looked up by the group's index and the link's id; a header has none.
  QString text(QAccessible::Text type) const override {
    if (!bar_) return {};
    if (type == QAccessible::Name)
      return platform::ToQt(link_ != nullptr ? link_->GetText() : group_.title);
    if (type == QAccessible::Description && link_ != nullptr)
      return platform::ToQt(bar_->ItemToolTip(bar_->IndexOf(group_), link_->Id()));
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  // Rectangles are kept in content coordinates, so the scroll position is subtracted before
  // mapping to the screen. For example, a header at y 300 with the bar scrolled by 120 sits at y
  // 180 in the bar. A hidden element has an empty rect.
  QRect rect() const override {
    if (!bar_ || !Shown()) return {};
    const QRect area = (link_ != nullptr ? link_->HitRect() : group_.header)
                           .translated(0, -bar_->ScrollPosition());
    return QRect(bar_->mapToGlobal(area.topLeft()), area.size());
  }

  QAccessible::Role role() const override {
    return link_ != nullptr ? QAccessible::Link : QAccessible::Button;
  }

  // A hidden element reports only invisible. A shown one is focusable, and it counts as focused
  // only while the bar has focus on exactly this (group, link) pair. It is offscreen when it has
  // been scrolled out of the bar's rect.
  QAccessible::State state() const override {
    QAccessible::State state;
    if (!bar_ || !Shown()) {
      state.invisible = true;
      return state;
    }
    state.focusable = true;
    state.focused = bar_->hasFocus() && bar_->focus_ == CSideBar::FocusTarget{&group_, link_};
    if (link_ != nullptr) {
      state.hotTracked = link_->Hot();
    } else {
      state.hotTracked = group_.hot;
      state.expandable = true;
      state.expanded = !group_.collapsed;
      state.collapsed = group_.collapsed;
    }
    const QRect area = (link_ != nullptr ? link_->HitRect() : group_.header)
                           .translated(0, -bar_->ScrollPosition());
    state.offscreen = !bar_->rect().intersects(area);
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                : nullptr;
  }

  QStringList actionNames() const override {
    return {QAccessibleActionInterface::pressAction(),
            QAccessibleActionInterface::setFocusAction()};
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == QAccessibleActionInterface::pressAction())
      return {QStringLiteral("Return"), QStringLiteral("Space")};
    return {};
  }
  // Press does what a click does: a link sends its command, a header folds or unfolds its group.
  void doAction(const QString& name) override {
    // An element that is not shown ignores every action, so the links of a folded group cannot be
    // pressed.
    if (!bar_ || !Shown()) return;
    if (name == QAccessibleActionInterface::pressAction()) {
      if (link_ != nullptr)
        bar_->RunLink(*link_);
      else
        bar_->ToggleGroup(group_);
    } else if (name == QAccessibleActionInterface::setFocusAction()) {
      bar_->FocusOn({&group_, link_}, Qt::OtherFocusReason);
    }
  }

 private:
  // A header always; a link in an unfolded group, when it has a text.
  bool Shown() const {
    // A header counts as shown whenever the bar is visible; a link also needs its group unfolded
    // and a non-empty text.
    if (!bar_->isVisible()) return false;
    return link_ == nullptr || (!group_.collapsed && !link_->GetText().empty());
  }

  QPointer<CSideBar> bar_;
  // Held by reference: the interface must be deleted (ForgetAll) before its group goes away.
  SideBarGroup& group_;
  SideBarLink* link_;
};

// The bar: its children are its elements in the order they are drawn, then the scroll bar.
class SideBarAccessible : public QAccessibleWidget {
 public:
  explicit SideBarAccessible(CSideBar& bar) : QAccessibleWidget(&bar, QAccessible::Grouping) {}

  // The scroll bar is always counted as the last child. Two groups of two items each give 6
  // elements and 7 children.
  int childCount() const override { return static_cast<int>(Children().size()) + 1; }

  // Children is rebuilt on each call, so an index always refers to the current content. The index
  // equal to the element count names the scroll bar.
  QAccessibleInterface* child(int index) const override {
    const std::vector<Element> children = Children();
    if (index < 0 || index > static_cast<int>(children.size())) return nullptr;
    if (index == static_cast<int>(children.size()))
      return QAccessible::queryAccessibleInterface(&Bar().VerticalScrollBar());
    return InterfaceOf(children[static_cast<std::size_t>(index)]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const std::vector<Element> children = Children();
    for (std::size_t i = 0; i < children.size(); ++i) {
      const Element& element = children[i];
      // An edit is matched through its QLineEdit, since its interface is the field's own.
      if (const auto* edit = dynamic_cast<const SideBarEdit*>(element.item)) {
        if (child->object() == &edit->Field()) return static_cast<int>(i);
      } else if (child->object() == nullptr &&
                 Bar().accessible_.Find(element.item != nullptr
                                            ? static_cast<const void*>(element.item)
                                            : element.group) == child) {
        return static_cast<int>(i);
      }
    }
    if (child->object() == &Bar().VerticalScrollBar()) return static_cast<int>(children.size());
    return -1;
  }

  // Coordinates are on the screen, as rect() reports them. The first child that is not invisible
  // and contains the point wins. Asking for a header or link child creates its interface.
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int i = 0; i < childCount(); ++i) {
      QAccessibleInterface* candidate = child(i);
      if (candidate != nullptr && !candidate->state().invisible && candidate->rect().contains(x, y))
        return candidate;
    }
    return nullptr;
  }

  // While the bar holds focus on a header or link, that element's interface is the focus child;
  // otherwise the widget's default answer is used.
  QAccessibleInterface* focusChild() const override {
    CSideBar& bar = Bar();
    if (bar.hasFocus() && bar.focus_.group != nullptr)
      return bar.accessible_.Get(*bar.focus_.group, dynamic_cast<SideBarLink*>(bar.focus_.item));
    return QAccessibleWidget::focusChild();
  }

 private:
  using Element = CSideBar::FocusTarget;

  CSideBar& Bar() const { return *static_cast<CSideBar*>(widget()); }

  // Each group's header comes first and then every one of its items, including folded items and
  // empty links, in drawing order.
  std::vector<Element> Children() const {
    std::vector<Element> children;
    for (const auto& group : Bar().groups_) {
      children.push_back({group.get(), nullptr});
      for (const auto& item : group->items) children.push_back({group.get(), item.get()});
    }
    return children;
  }

  QAccessibleInterface* InterfaceOf(const Element& element) const {
    if (const auto* edit = dynamic_cast<const SideBarEdit*>(element.item))
      return QAccessible::queryAccessibleInterface(&edit->Field());
    return Bar().accessible_.Get(*element.group, dynamic_cast<SideBarLink*>(element.item));
  }
};

namespace {

// Returning nullptr for other objects leaves them to Qt's other factories.
QAccessibleInterface* SideBarFactory(const QString&, QObject* object) {
  if (auto* bar = qobject_cast<CSideBar*>(object)) return new SideBarAccessible(*bar);
  return nullptr;
}

// QAccessible offers no getter for the handler. Installing nullptr returns the current handler,
// which is put back at once.
QAccessible::UpdateHandler InstalledUpdateHandler() {
  const QAccessible::UpdateHandler handler = QAccessible::installUpdateHandler(nullptr);
  QAccessible::installUpdateHandler(handler);
  return handler;
}

} // namespace

bool AccessibilityListening() {
  return QAccessible::isActive() || InstalledUpdateHandler() != nullptr;
}

// Qt hands events to an installed update handler only while a platform bridge is active, which
// the offscreen and minimal platforms never are: the handler of a tool in the process is then
// called here.
void SendAccessibilityEvent(QAccessibleEvent& event) {
  if (QAccessible::isActive()) {
    QAccessible::updateAccessibility(&event);
  } else if (const QAccessible::UpdateHandler handler = InstalledUpdateHandler()) {
    handler(&event);
  }
}

void InstallSideBarAccessibility() {
  // Installing a factory again changes nothing: Qt keeps each one once.
  QAccessible::installFactory(SideBarFactory);
}

// A link is keyed by its own address and a header by its group's. The registry owns the interface
// and hands back an id.
QAccessibleInterface* SideBarAccessibleElements::Get(SideBarGroup& group, SideBarLink* link) {
  const void* element = link != nullptr ? static_cast<const void*>(link) : &group;
  if (QAccessibleInterface* known = Find(element)) return known;
  auto* made = new SideBarElementAccessible(bar_, group, link);
  ids_[element] = QAccessible::registerAccessibleInterface(made);
  return made;
}

QAccessibleInterface* SideBarAccessibleElements::Find(const void* element) const {
  const auto found = ids_.find(element);
  // The map keeps ids, not pointers, so a lookup returns nullptr if the registry no longer knows
  // the id.
  return found == ids_.end() ? nullptr : QAccessible::accessibleInterface(found->second);
}

void SideBarAccessibleElements::ForgetAll(bool announce) {
  // The loop works on a local copy, so the map is already empty and stays valid if an event
  // handler calls Get or Find.
  const auto ids = std::move(ids_);
  ids_.clear();
  for (const auto& [element, id] : ids) {
    if (announce && AccessibilityListening()) {
      // The event is sent before the delete because it needs the live interface. The destructor
      // passes announce false, so nothing is sent.
      if (QAccessibleInterface* gone = QAccessible::accessibleInterface(id)) {
        QAccessibleEvent event(gone, QAccessible::ObjectDestroyed);
        SendAccessibilityEvent(event);
      }
    }
    QAccessible::deleteAccessibleInterface(id);
  }
}

void SideBarAccessibleElements::SendFocus(SideBarGroup& group, SideBarLink* link) {
  if (!AccessibilityListening()) return;
  QAccessibleEvent event(Get(group, link), QAccessible::Focus);
  SendAccessibilityEvent(event);
}

// Marking both expanded and collapsed as changed makes listeners reread the header's state. Links
// without text are skipped, since they are hidden either way; edits fail the cast.
void SideBarAccessibleElements::SendFolding(SideBarGroup& group) {
  if (!AccessibilityListening()) return;
  QAccessible::State changed;
  changed.expanded = true;
  changed.collapsed = true;
  QAccessibleStateChangeEvent folding(Get(group, nullptr), changed);
  SendAccessibilityEvent(folding);
  for (const auto& item : group.items) {
    auto* link = dynamic_cast<SideBarLink*>(item.get());
    if (link == nullptr || link->GetText().empty()) continue;
    QAccessibleEvent showing(Get(group, link),
                             group.collapsed ? QAccessible::ObjectHide : QAccessible::ObjectShow);
    SendAccessibilityEvent(showing);
  }
}

// The caller records wasShown before the text changes; shown follows the same rule as Shown,
// leaving out the bar's visibility. For example, renaming from "" to "Open" in an open group sends
// NameChanged and then ObjectShow.
void SideBarAccessibleElements::SendRenamed(SideBarGroup& group, SideBarLink& link, bool wasShown) {
  if (!AccessibilityListening()) return;
  QAccessibleInterface* element = Get(group, &link);
  QAccessibleEvent renamed(element, QAccessible::NameChanged);
  SendAccessibilityEvent(renamed);
  const bool shown = !group.collapsed && !link.GetText().empty();
  if (shown == wasShown) return;
  QAccessibleEvent showing(element, shown ? QAccessible::ObjectShow : QAccessible::ObjectHide);
  SendAccessibilityEvent(showing);
}

} // namespace colorohm
