#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tvy::ui {

// Opens the links of buttons and message bars with the system handler, but only
// for the schemes the product uses; anything else is refused. Stands in for the
// shared URI helper of the services layer until that one is wired to the views.
class LinkOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Whether `url` parses and has an allowed scheme.
    static bool isAllowed(const QUrl& url);
    // Opens an allowed link; false when refused or the system could not open it.
    static bool launch(const QString& url);
    // Replaces the system handler (tests).
    static void setHandler(std::function<bool(const QUrl&)> handler);

    Q_INVOKABLE bool open(const QString& url) const { return launch(url); }
    // Web pages only (http or https with a host): for addresses that come
    // from outside, such as CRM records.
    Q_INVOKABLE bool openWeb(const QString& url) const;
    Q_INVOKABLE bool allowed(const QString& url) const { return isAllowed(QUrl(url)); }
};

} // namespace tvy::ui
