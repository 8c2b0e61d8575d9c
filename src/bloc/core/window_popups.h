#pragma once

// The dialogs and sheets open over a window's pages. The call bars treat an
// open one like a page above the main page (no call screen jumps over it),
// and a dial link closes them all before it shows the dial pad.

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

namespace tvy {

class WindowPopups : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Whether a popup is open in the window of `item`.
    Q_INVOKABLE bool anyOpen(QQuickItem* item) const;
    // Closes every open popup in the window of `item`; answers how many.
    Q_INVOKABLE int closeAll(QQuickItem* item) const;
};

} // namespace tvy
