/*
 * Walks the accessibility tree of a window depth first and collects one line for each visible node
 * that takes focus or exposes a value but has no name or only a generic role. Describe labels each
 * line with the role's enum name, plus the object's class, object name and controlId property when
 * an object backs the node. One visit counter is shared by the whole walk, so a very large or
 * cyclic tree stops after kMaxVisited nodes.
 */
#include "tests/support/AccessibilityCheck.h"

#include <QAccessible>
#include <QMetaEnum>
#include <QWidget>

namespace test_support {
namespace {

// A window holds far fewer controls than this.
constexpr int kMaxVisited = 5000;

bool GenericRole(QAccessible::Role role) {
  return role == QAccessible::Client || role == QAccessible::NoRole || role == QAccessible::Pane;
}

QString Describe(QAccessibleInterface* node) {
  const QString role =
      QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(node->role()));
  QString what = role;
  if (const QObject* object = node->object()) {
    what += QStringLiteral(" %1 '%2'")
                .arg(QString::fromLatin1(object->metaObject()->className()), object->objectName());
    const QVariant id = object->property("controlId");
    if (id.isValid()) what += QStringLiteral(" id %1").arg(id.toInt());
  }
  return what;
}

void Walk(QAccessibleInterface* node, QStringList& faults, int& visited) {
  // The count rises before the visibility check, so invisible nodes count toward the limit too; an
  // invisible node's whole subtree is skipped.
  if (!node || !node->isValid() || ++visited > kMaxVisited) return;
  const QAccessible::State state = node->state();
  if (state.invisible) return;
  // A node counts as a control when it takes the focus or has a value interface, even if it cannot
  // take the focus.
  const bool acts = state.focusable || node->valueInterface() != nullptr;
  if (acts) {
    if (node->text(QAccessible::Name).trimmed().isEmpty())
      faults << QStringLiteral("sans nom : ") + Describe(node);
    if (GenericRole(node->role())) faults << QStringLiteral("rôle générique : ") + Describe(node);
  }
  // The rows of a list are its contents, whatever the data file holds, not controls.
  const QAccessible::Role role = node->role();
  // The container itself was already checked above; only its children are left out.
  if (role == QAccessible::Tree || role == QAccessible::Table || role == QAccessible::List) return;
  for (int i = 0; i < node->childCount(); ++i) Walk(node->child(i), faults, visited);
}

} // namespace

QStringList AccessibilityFaults(QWidget* window) {
  QStringList faults;
  int visited = 0;
  Walk(QAccessible::queryAccessibleInterface(window), faults, visited);
  return faults;
}

} // namespace test_support
