#include "ui/helpers/bounded_network_access.h"

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>

namespace tvy::ui {

namespace {

// Keeps nothing and offers nothing.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

} // namespace

BoundedNetworkAccess::BoundedNetworkAccess(QObject* parent, qint64 maxBytes)
    : QNetworkAccessManager(parent), maxBytes_(maxBytes)
{
    setCookieJar(new NoCookies(this));
}

QNetworkReply* BoundedNetworkAccess::createRequest(Operation op, const QNetworkRequest& original, QIODevice* data)
{
    QNetworkRequest request(original);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, data);
    const qint64 cap = maxBytes_;
    auto check = [reply, cap](qint64 received) {
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (reply->isRunning() && (received > cap || announced > cap || reply->bytesAvailable() > cap))
            reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [check] { check(0); });
    connect(reply, &QNetworkReply::readyRead, reply, [check] { check(0); });
    connect(reply, &QNetworkReply::downloadProgress, reply, [check](qint64 received, qint64) { check(received); });
    return reply;
}

} // namespace tvy::ui
