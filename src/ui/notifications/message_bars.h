#pragma once

#include "ui/notifications/snack_bar_type.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <QQuickItem>

namespace tvy::ui {

// Shows the two message bars on the host of the page that holds `context`:
//   SnackBars.info(item, qsTr("Copied"))
//   SnackBars.alert(item, text, { action: { label, color, callback }, autoHide,
//                                 link, linkText, showCloseIcon })
// The host is a MessageBarHost among the children of the item's ancestors, else
// the last host of the item's window, else the last host made. Showing a bar
// hides the one shown before, at once. Both answer the bar shown (or null).
class MessageBars : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(SnackBars)
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void registerHost(QQuickItem* host);
    Q_INVOKABLE void unregisterHost(QQuickItem* host);
    Q_INVOKABLE QQuickItem* hostFor(QQuickItem* context) const;

    Q_INVOKABLE QObject* info(QQuickItem* context, const QString& message);
    Q_INVOKABLE QObject* alert(QQuickItem* context, const QString& message, const QVariantMap& options = {});
    // A controller's message by its type.
    Q_INVOKABLE QObject* show(QQuickItem* context, int type, const QString& message);

private:
    QList<QPointer<QQuickItem>> hosts_;
};

} // namespace tvy::ui
