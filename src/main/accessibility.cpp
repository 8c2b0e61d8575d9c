#include "main/accessibility.h"

#include <QAccessible>

namespace tvy {

namespace {
void noRootObject(QObject*) {}
void noUpdate(QAccessibleEvent*) {}
} // namespace

void excludeFromAccessibility()
{
    QAccessible::installRootObjectHandler(noRootObject);
    QAccessible::installUpdateHandler(noUpdate);
}

bool excludedFromAccessibility()
{
    // Installing returns the handler in place; put it back at once.
    const auto root = QAccessible::installRootObjectHandler(nullptr);
    QAccessible::installRootObjectHandler(root);
    const auto update = QAccessible::installUpdateHandler(nullptr);
    QAccessible::installUpdateHandler(update);
    return root == noRootObject && update == noUpdate;
}

} // namespace tvy
