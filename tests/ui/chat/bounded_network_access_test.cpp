// The views' network access: no cookies either way, replies above the cap end.
#include "ui/helpers/bounded_network_access.h"

#include "support/event_loop.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace tvy::ui {
namespace {

// Answers every request with `body` of `length` bytes (announced or not) and
// a cookie; keeps each request's head.
struct Server {
    explicit Server(qint64 length, bool announce) : length(length), announce(announce)
    {
        // Port 0 lets the system pick a free port, which url() reads back, so each row's server
        // gets its own.
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* s = server.nextPendingConnection();
            // Each readyRead counts as one whole request: a small GET is expected in one piece,
            // and a split one would add a second entry to heads and a second answer.
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                heads.append(QString::fromLatin1(s->readAll()));
                // The lambda outlives the constructor's parameters of the same names, so the
                // members are read through this.
                QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: image/gif\r\nSet-Cookie: session=secret; Path=/\r\n";
                if (this->announce)
                    head += "Content-Length: " + QByteArray::number(this->length) + "\r\n";
                // Without a Content-Length the closing connection marks the end of the body, so
                // the client learns its size only as bytes arrive.
                head += "Connection: close\r\n\r\n";
                s->write(head);
                s->write(QByteArray(int(this->length), 'g'));
                // Closes only after the queued bytes are written.
                s->disconnectFromHost();
            });
        });
    }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/a.gif").arg(server.serverPort())); }
    QTcpServer server;
    qint64 length;
    bool announce;
    QStringList heads;
};

// The server runs on this same thread, so the wait has to keep events turning for it to answer.
QNetworkReply::NetworkError fetch(QNetworkAccessManager& nam, const QUrl& url, QByteArray* body = nullptr)
{
    QNetworkReply* reply = nam.get(QNetworkRequest(url));
    EXPECT_TRUE(test::spinUntil([&] { return reply->isFinished(); }));
    if (body)
        *body = reply->readAll();
    const auto error = reply->error();
    reply->deleteLater();
    return error;
}

TEST(BoundedNetworkAccessTest, RepliesOverTheCapEndAndNoCookieTravels)
{
    // One manager serves all rows; with a cap of 1000, 900 bytes pass and 5000 fail.
    BoundedNetworkAccess nam(nullptr, 1000);
    struct Row {
        const char* name;
        qint64 length;
        bool announce;
        bool ok;
    } rows[] = {{"small", 900, true, true}, {"announced too big", 5000, true, false}, {"streamed too big", 5000, false, false}};
    for (const Row& row : rows) {
        Server server(row.length, row.announce);
        QByteArray body;
        const auto error = fetch(nam, server.url(), &body);
        EXPECT_EQ(error == QNetworkReply::NoError, row.ok) << row.name;
        if (row.ok)
            EXPECT_EQ(body.size(), row.length) << row.name;
        // The cookie set by the first answer is not sent with the second request.
        fetch(nam, server.url());
        // Stops here on a missing request, since heads[1] would be out of range.
        ASSERT_EQ(server.heads.size(), 2) << row.name;
        EXPECT_FALSE(server.heads[1].contains("Cookie", Qt::CaseInsensitive)) << row.name;
    }
}

} // namespace
} // namespace tvy::ui
