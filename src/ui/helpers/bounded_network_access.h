#pragma once

// The network access of the views' own loads (pictures by address, such as a
// client's GIF link): no cookies are kept or sent, and a reply larger than the
// cap is aborted, so an address from outside cannot make a view download
// without bound or carry the agent's cookies.

#include <QNetworkAccessManager>
#include <QQmlNetworkAccessManagerFactory>

namespace tvy::ui {

class BoundedNetworkAccess : public QNetworkAccessManager {
public:
    static constexpr qint64 kMaxReplyBytes = 16 * 1024 * 1024;

    explicit BoundedNetworkAccess(QObject* parent = nullptr, qint64 maxBytes = kMaxReplyBytes);

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override;

private:
    qint64 maxBytes_;
};

class BoundedNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override { return new BoundedNetworkAccess(parent); }
};

} // namespace tvy::ui
