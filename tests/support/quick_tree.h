#pragma once

// Walks over a Qt Quick scene for the tests that drive whole screens. Items
// pushed on a stack or made by a loader are found through the visual tree,
// not always through their QObject parents.

#include <QPointF>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>

#include <functional>

namespace tvy::test {

// The first item of the tree under `item` (itself included, depth first)
// that `match` accepts.
inline QQuickItem* findItem(QQuickItem* item, const std::function<bool(const QQuickItem&)>& match)
{
    if (match(*item))
        return item;
    for (QQuickItem* child : item->childItems())
        if (QQuickItem* found = findItem(child, match))
            return found;
    return nullptr;
}

inline int countItems(QQuickItem* item, const std::function<bool(const QQuickItem&)>& match)
{
    int n = match(*item) ? 1 : 0;
    for (QQuickItem* child : item->childItems())
        n += countItems(child, match);
    return n;
}

// The item of this object name, shown or not.
inline QQuickItem* findNamed(QQuickItem* item, const QString& name)
{
    return findItem(item, [&](const QQuickItem& i) { return i.objectName() == name; });
}
inline QQuickItem* findNamed(QQuickWindow* window, const char* name)
{
    return findNamed(window->contentItem(), QString::fromLatin1(name));
}

// The shown item of this object name (or name prefix).
inline QQuickItem* findVisibleNamed(QQuickItem* item, const QString& name)
{
    return findItem(item, [&](const QQuickItem& i) { return i.objectName() == name && i.isVisible(); });
}
inline QQuickItem* findVisibleWithPrefix(QQuickItem* item, const QString& prefix)
{
    return findItem(item, [&](const QQuickItem& i) { return i.objectName().startsWith(prefix) && i.isVisible(); });
}

// Items of this object name, shown or not.
inline int countNamed(QQuickItem* item, const QString& name)
{
    return countItems(item, [&](const QQuickItem& i) { return i.objectName() == name; });
}

// Whether a shown message bar says `text`.
inline bool barShows(QQuickItem* item, const QString& text)
{
    return findItem(item, [&](const QQuickItem& i) { return i.property("message").toString() == text && i.isVisible(); });
}

// Hides every message bar host of the tree.
inline void hideBars(QQuickItem* item)
{
    if (item->property("isMessageBarHost").toBool())
        QMetaObject::invokeMethod(item, "hide");
    for (QQuickItem* child : item->childItems())
        hideBars(child);
}

// A left click in the middle of `item`.
inline void click(QQuickWindow* window, QQuickItem* item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace tvy::test
