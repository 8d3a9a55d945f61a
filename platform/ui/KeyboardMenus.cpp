#include "platform/ui/KeyboardMenus.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace platform {
namespace {

class KeyboardMenus : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_F10 || key->modifiers() != Qt::ShiftModifier) return false;
    // The key reaches the focused control first; an open menu keeps its own keys.
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || watched != focus || QApplication::activePopupWidget() != nullptr ||
        !focus->isEnabled())
      return false;
    // Where the Menu key puts it: the control's current item, else its corner.
    const QPoint at = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, focus->mapToGlobal(at),
                           key->modifiers());
    QApplication::sendEvent(focus, &menu);
    return true;
  }
};

} // namespace

void OpenMenusFromTheKeyboard() {
  static QPointer<QObject> installed;
  if (installed || !qApp) return;
  installed = new KeyboardMenus(qApp);
  qApp->installEventFilter(installed);
}

} // namespace platform
