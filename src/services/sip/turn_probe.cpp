#include "services/sip/turn_probe.h"

#include "base/app_logs.h"
#include "services/sip/ice_config.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QUdpSocket>

#include <coroutine>
#include <memory>
#include <optional>
#include <random>

namespace tvy::sipconfig {

namespace {

// Resumes a coroutine once with the first value given, or with `fallback`
// after the time-out.
template <class T>
struct FirstOf {
    struct State {
        std::optional<T> value;
        std::coroutine_handle<> handle;
        Timer timer;
        bool done = false;
        void complete(T v)
        {
            if (done)
                return;
            done = true;
            timer.stop();
            value = std::move(v);
            if (handle)
                handle.resume();
        }
    };
    FirstOf(T fb, Millis t) : fallback(std::move(fb)), timeout(t) {}
    std::shared_ptr<State> st = std::make_shared<State>();
    T fallback;
    Millis timeout;

    bool await_ready() const noexcept { return st->done; }
    void await_suspend(std::coroutine_handle<> h)
    {
        st->handle = h;
        std::weak_ptr<State> w = st;
        T fb = fallback;
        st->timer.startSingleShot(timeout, [w, fb] {
            if (auto s = w.lock())
                s->complete(fb);
        });
    }
    T await_resume() { return *st->value; }
};

Task<std::optional<QHostAddress>> resolve(std::string host)
{
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    QHostAddress literal;
    if (literal.setAddress(QString::fromStdString(host)))
        co_return literal;
    FirstOf<std::optional<QHostAddress>> wait(std::nullopt, kProbeStepTimeout);
    auto st = wait.st;
    auto* ctx = new QObject;
    QHostInfo::lookupHost(QString::fromStdString(host), ctx, [st](const QHostInfo& info) {
        std::optional<QHostAddress> pick;
        for (const auto& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                pick = a;
                break;
            }
        if (!pick && !info.addresses().isEmpty())
            pick = info.addresses().first();
        st->complete(pick);
    });
    auto result = co_await wait;
    ctx->deleteLater();
    co_return result;
}

// The probe resumes inside the socket's own signal and ends there: the socket
// must outlive that emission, so the event loop deletes it.
template <class S>
std::shared_ptr<S> laterDeleted(S* socket)
{
    return std::shared_ptr<S>(socket, [](S* s) { s->deleteLater(); });
}

Task<bool> tcpProbe(QHostAddress address, int port)
{
    auto socket = laterDeleted(new QTcpSocket);
    FirstOf<bool> wait(false, kProbeStepTimeout);
    auto st = wait.st;
    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [st] { st->complete(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(), [st](auto) { st->complete(false); });
    socket->connectToHost(address, quint16(port));
    bool ok = co_await wait;
    socket->disconnect();
    socket->abort();
    co_return ok;
}

Task<bool> udpStunProbe(QHostAddress address, int port)
{
    auto socket = laterDeleted(new QUdpSocket);
    if (!socket->bind(QHostAddress::AnyIPv4, 0))
        co_return false;
    FirstOf<bool> wait(false, kProbeStepTimeout);
    auto st = wait.st;
    QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [st] { st->complete(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(), [st](auto) { st->complete(false); });
    auto request = stunBindingRequest();
    if (socket->writeDatagram(reinterpret_cast<const char*>(request.data()), qint64(request.size()), address,
                              quint16(port)) != qint64(request.size())) {
        socket->close();
        co_return false;
    }
    bool ok = co_await wait;
    socket->disconnect();
    socket->close();
    co_return ok;
}

} // namespace

std::array<std::uint8_t, 20> stunBindingRequest()
{
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::array<std::uint8_t, 20> m{};
    m[0] = 0x00;
    m[1] = 0x01; // Binding Request
    m[2] = m[3] = 0x00; // length 0
    m[4] = 0x21;
    m[5] = 0x12;
    m[6] = 0xA4;
    m[7] = 0x42; // magic cookie
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 8; i < 20; ++i)
        m[i] = std::uint8_t(byte(rng));
    return m;
}

Task<bool> isTurnServerReachable(std::string url)
{
    try {
        auto target = probeTarget(url);
        if (!target)
            co_return false;
        auto address = co_await resolve(target->host);
        if (!address)
            co_return false;
        if (target->tcp)
            co_return co_await tcpProbe(*address, target->port);
        co_return co_await udpStunProbe(*address, target->port);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
        co_return false;
    }
}

Task<std::vector<std::string>> filterReachableTurnServers(std::vector<std::string> urls)
{
    std::vector<Task<bool>> probes;
    probes.reserve(urls.size());
    for (const auto& u : urls)
        probes.push_back(isTurnServerReachable(u)); // all start at once
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < urls.size(); ++i)
        if (co_await probes[i])
            kept.push_back(urls[i]);
    log.d("SIPUARepository", "_filterReachableTurnServers: " + std::to_string(kept.size()) + "/" +
                                 std::to_string(urls.size()) + " reachable");
    co_return kept;
}

} // namespace tvy::sipconfig
