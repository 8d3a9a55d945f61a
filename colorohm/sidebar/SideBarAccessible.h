#pragma once
// What a screen reader meets in the side bar. The bar's interface (role Grouping) has as children,
// in the order they are drawn: each group's header (a button that expands, named by the title),
// then the group's items: its links (role Link, named by their text, described by their tooltip)
// and its edit fields (the fields' own interfaces), and last the bar's scroll bar. A folded
// group's items, a link without text and the hidden scroll bar stay children, marked invisible,
// so that the children's indexes follow the content only.
//
// Headers and links have no QObject: their interfaces are made when first asked for, registered
// with QAccessible, and keep their id until their element is removed (RemoveAllGroups, or the
// bar's end). The "press" action does what a click does; "setFocus" gives the element the bar's
// keyboard focus.

#include <QAccessible>

#include <map>

namespace colorohm {

class CSideBar;
class SideBarLink;
struct SideBarGroup;

// Whether anyone hears the events: a screen reader through the platform (QAccessible active) or
// a tool in the process that installed an update handler. Events cost their interfaces.
bool AccessibilityListening();
// QAccessible::updateAccessibility, and the in-process handler also when no bridge is active.
void SendAccessibilityEvent(QAccessibleEvent& event);

// Makes CSideBar and its variants answer with the interface above; once per process, done by
// the bar's constructor.
void InstallSideBarAccessibility();

// The interfaces of one bar's headers and links, by element.
class SideBarAccessibleElements {
 public:
  explicit SideBarAccessibleElements(CSideBar& bar) : bar_(bar) {}
  ~SideBarAccessibleElements() { ForgetAll(false); }
  SideBarAccessibleElements(const SideBarAccessibleElements&) = delete;
  SideBarAccessibleElements& operator=(const SideBarAccessibleElements&) = delete;

  // The header's interface (link nullptr) or the link's, made on the first call.
  QAccessibleInterface* Get(SideBarGroup& group, SideBarLink* link);
  // The interface if one was made.
  QAccessibleInterface* Find(const void* element) const;
  // Deletes the interfaces, first telling (announce) that their elements are gone.
  void ForgetAll(bool announce);

  // What changed, told while someone listens (AccessibilityListening): the element that
  // has the keyboard's focus; a group folded or unfolded (its header's state, its links hidden
  // or shown); a link's new text, and its showing when it gains or loses its text.
  void SendFocus(SideBarGroup& group, SideBarLink* link);
  void SendFolding(SideBarGroup& group);
  void SendRenamed(SideBarGroup& group, SideBarLink& link, bool wasShown);

 private:
  CSideBar& bar_;
  std::map<const void*, QAccessible::Id> ids_;
};

} // namespace colorohm
