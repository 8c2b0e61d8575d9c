#include "isolates/reachability/tcp_prober.h"

#include "platform/async/awaitables.h"
#include "platform/async/lifetime.h"

#include <QNetworkProxy>
#include <QTcpSocket>

namespace tvy {

namespace {

class TcpAttempt final : public ReachabilityProber::Attempt {
public:
    TcpAttempt(const ProbeDestination& d, std::function<void(bool)> done) : done_(std::move(done))
    {
        socket_ = new QTcpSocket();
        socket_->setProxy(QNetworkProxy::NoProxy);
        QObject::connect(socket_, &QTcpSocket::connected, socket_, [this] { finish(true); });
        QObject::connect(socket_, &QTcpSocket::errorOccurred, socket_, [this](QAbstractSocket::SocketError) {
            finish(false);
        });
        socket_->connectToHost(QString::fromStdString(d.host), quint16(d.port));
    }
    ~TcpAttempt() override { release(); }

private:
    // The outcome is always delivered from the event loop, never from within
    // connectToHost (a refused loopback connection can fail at once).
    void finish(bool ok)
    {
        if (!done_)
            return;
        auto done = std::move(done_);
        done_ = nullptr;
        release();
        detail::postTo(detail::threadContext(), lifetime_.guard([done = std::move(done), ok] { done(ok); }));
    }
    void release()
    {
        if (!socket_)
            return;
        QObject::disconnect(socket_, nullptr, nullptr, nullptr);
        socket_->abort();
        // Deleted later: the socket may be the one calling us right now.
        socket_->deleteLater();
        socket_ = nullptr;
    }

    QTcpSocket* socket_ = nullptr;
    std::function<void(bool)> done_;
    Lifetime lifetime_; // the last member
};

} // namespace

std::unique_ptr<ReachabilityProber::Attempt> TcpProber::connect(const ProbeDestination& destination,
                                                                 std::function<void(bool)> done)
{
    return std::make_unique<TcpAttempt>(destination, std::move(done));
}

} // namespace tvy
