#pragma once

// The support chat's world for the chat screen's tests: the fake platform
// serving the messenger's pages on loopback, the support chat's settings
// pointing at it, and the identity the sign-in would hand over.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

Q_MOC_INCLUDE("bloc/core/support_chat.h")

namespace tvy {
class SupportChat;
} // namespace tvy

class SupportChatFixture : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tvy::SupportChat* chat READ chat NOTIFY reset)
    Q_PROPERTY(QString baseUrl READ baseUrl NOTIFY reset)
public:
    explicit SupportChatFixture(QObject* parent = nullptr);
    ~SupportChatFixture() override;

    tvy::SupportChat* chat() const;
    QString baseUrl() const;

    // A fresh world: nobody signed in, the web view available.
    Q_INVOKABLE void start(bool webView = true);
    Q_INVOKABLE void login(const QString& hash);
    Q_INVOKABLE void logout();
    // The next request to the platform is dropped.
    Q_INVOKABLE void dropNextRequest();
    // The messenger never reports itself shown.
    Q_INVOKABLE void silentMessenger();
    Q_INVOKABLE int requests(const QString& path) const;
    // The links handed to the system's opener since start(), none opened.
    Q_INVOKABLE QStringList opened() const;
    Q_INVOKABLE QString screenshotPath(const QString& name) const;

Q_SIGNALS:
    void reset();

private:
    struct World;
    std::unique_ptr<World> world_;
};
