#pragma once

// What the drawer's "Contact support" and the chat screen ask: whether the
// chat opens in the program or the support page in the browser, the page the
// messenger is injected into, the hosts the chat may navigate to, and the
// script that starts the messenger for the user.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

#ifndef Q_MOC_RUN
#include "services/intercom/intercom_service.h"
#endif

namespace tvy {

class SupportChat : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the shell")
    Q_PROPERTY(QString robotsUrl READ robotsUrl CONSTANT)
    Q_PROPERTY(QString supportUrl READ supportUrl CONSTANT)
    // Where the chat's web profile keeps its data.
    Q_PROPERTY(QString storagePath READ storagePath CONSTANT)
public:
    struct Options {
        QString supportUrl;
        QString robotsUrl;
        IntercomConfig config;
        QString storagePath;
        // Whether the embedded web view can be made.
        std::function<bool()> webViewAvailable;
    };
    explicit SupportChat(Options options, QObject* parent = nullptr);
    ~SupportChat() override;

    QString robotsUrl() const { return options_.robotsUrl; }
    QString supportUrl() const { return options_.supportUrl; }
    QString storagePath() const { return options_.storagePath; }

    // Answers with `resolved`: {"kind": "webView", "userId", "userHash"} or
    // {"kind": "externalUrl", "url"}.
    Q_INVOKABLE void resolve();
    // Navigation stays in the view on the page's and the messenger's hosts;
    // a frame inside the page may also show any other web page.
    Q_INVOKABLE bool staysInChat(const QString& url, bool mainFrame = true) const;
    // Whether a page that does not stay in the chat opens in the system
    // browser: only one the agent asked for (a link clicked, a new window of
    // a click) and only a web page (http or https). Every other is refused
    // and logged: a page must not send itself, or the program's own links,
    // out of the view.
    Q_INVOKABLE bool leavesForBrowser(const QString& url, bool byTheAgent) const;
    Q_INVOKABLE QString bootstrapScript(const QString& userId, const QString& userHash) const;

    // Whether the web view's QML module is installed, by the import paths.
    static bool webEngineInstalled(const QStringList& importPaths);

Q_SIGNALS:
    void resolved(const QVariantMap& action);

private:
    Options options_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

} // namespace tvy
