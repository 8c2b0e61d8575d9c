#include "bloc/core/window_popups.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace tvy {

namespace {

// Popups are QObject children of the item they are declared in, wherever
// in the window that is. A tool tip is left out: it shows while the pointer
// merely rests on a button, and must not keep an incoming call's screen
// from coming up.
QList<QObject*> openPopups(QQuickItem* item)
{
    QList<QObject*> out;
    if (!item || !item->window())
        return out;
    const QList<QObject*> all = item->window()->findChildren<QObject*>();
    for (QObject* o : all)
        if (o->inherits("QQuickPopup") && !o->inherits("QQuickToolTip") && o->property("opened").toBool())
            out.append(o);
    return out;
}

} // namespace

bool WindowPopups::anyOpen(QQuickItem* item) const { return !openPopups(item).isEmpty(); }

int WindowPopups::closeAll(QQuickItem* item) const
{
    const QList<QObject*> popups = openPopups(item);
    for (QObject* p : popups)
        QMetaObject::invokeMethod(p, "close");
    return int(popups.size());
}

} // namespace tvy

#include "moc_window_popups.cpp"
