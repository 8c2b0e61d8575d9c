/*
 * Tests whether a server can be reached, by connecting over TCP or by waiting for a reply to a UDP
 * request. isTurnServerReachable splits the URL, resolves the host and hands the address to
 * tcpProbe or udpStunProbe. Each step sets a Qt callback against a timer on one Completer, which
 * the coroutine awaits. Resolution and probe have separate timers, so one URL can take about 4 s.
 * Failures become false, but cancellation passes through to the caller.
 */
#include "services/sip/turn_probe.h"

#include "base/app_logs.h"
#include "platform/async/completer.h"
#include "services/sip/ice_config.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QTcpSocket>
#include <QUdpSocket>

#include <memory>
#include <optional>
#include <random>

namespace tvy::sipconfig {

namespace {

// Settles `done` with `fallback` when no answer came within a probe step.
template <class T>
void fallBackAfterStep(Timer& timer, const Completer<T>& done, T fallback)
{
    // done is copied into the callback because the parameter refers to a local of the calling
    // coroutine.
    timer.startSingleShot(kProbeStepTimeout, [done, fallback] { done.complete(fallback); });
}

Task<std::optional<QHostAddress>> resolve(std::string host)
{
    // The brackets that hostOf keeps are URL syntax, not part of the address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    QHostAddress literal;
    if (literal.setAddress(QString::fromStdString(host)))
        co_return literal;
    Completer<std::optional<QHostAddress>> found;
    Timer step;
    fallBackAfterStep(step, found, std::optional<QHostAddress>());
    // Deleting this context object drops a lookup reply that comes after the time-out.
    auto* ctx = new QObject;
    QHostInfo::lookupHost(QString::fromStdString(host), ctx, [found](const QHostInfo& info) {
        std::optional<QHostAddress> pick;
        // The first IPv4 address is preferred, matching the IPv4 socket the UDP probe binds;
        // without one the first address is taken.
        for (const auto& a : info.addresses())
            if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                pick = a;
                break;
            }
        if (!pick && !info.addresses().isEmpty())
            pick = info.addresses().first();
        found.complete(pick);
    });
    auto result = co_await found;
    ctx->deleteLater();
    co_return result;
}

// A probe may end while one of its socket's signals is still queued or being
// emitted: the event loop deletes the socket.
template <class S>
std::shared_ptr<S> laterDeleted(S* socket)
{
    return std::shared_ptr<S>(socket, [](S* s) { s->deleteLater(); });
}

Task<bool> tcpProbe(QHostAddress address, int port)
{
    auto socket = laterDeleted(new QTcpSocket);
    Completer<bool> reached;
    Timer step;
    fallBackAfterStep(step, reached, false);
    QObject::connect(socket.get(), &QTcpSocket::connected, socket.get(), [reached] { reached.complete(true); });
    // A refused connection ends the wait at once instead of after the full 2 s.
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(),
                     [reached](auto) { reached.complete(false); });
    socket->connectToHost(address, quint16(port));
    bool ok = co_await reached;
    // This is QObject's disconnect: it detaches the handlers above, not the connection, which
    // abort() then drops.
    socket->disconnect();
    socket->abort();
    co_return ok;
}

Task<bool> udpStunProbe(QHostAddress address, int port)
{
    auto socket = laterDeleted(new QUdpSocket);
    // Port 0 lets the system pick a free local port.
    if (!socket->bind(QHostAddress::AnyIPv4, 0))
        co_return false;
    Completer<bool> answered;
    Timer step;
    fallBackAfterStep(step, answered, false);
    // The first datagram to arrive settles the probe; its content is not read.
    QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [answered] { answered.complete(true); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(),
                     [answered](auto) { answered.complete(false); });
    auto request = stunBindingRequest();
    // A failed send returns -1, which also differs from 20, so the probe answers without waiting
    // for the timer.
    if (socket->writeDatagram(reinterpret_cast<const char*>(request.data()), qint64(request.size()), address,
                              quint16(port)) != qint64(request.size())) {
        socket->close();
        co_return false;
    }
    bool ok = co_await answered;
    socket->disconnect();
    socket->close();
    co_return ok;
}

} // namespace

std::array<std::uint8_t, 20> stunBindingRequest()
{
    // One generator per thread, seeded once, because mt19937 does no locking of its own.
    static thread_local std::mt19937 rng{std::random_device{}()};
    std::array<std::uint8_t, 20> m{};
    m[0] = 0x00;
    m[1] = 0x01; // Binding Request
    m[2] = m[3] = 0x00; // length 0
    m[4] = 0x21;
    m[5] = 0x12;
    m[6] = 0xA4;
    m[7] = 0x42; // magic cookie
    // The distribution works on int because the standard does not define it for 8-bit types.
    std::uniform_int_distribution<int> byte(0, 255);
    // Bytes 8 to 19 are the 12-byte transaction id.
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
        // Swallowed here, a cancellation would look like an unreachable server.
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
    // Awaiting in list order keeps the result in that order. The probes overlap, so three silent
    // UDP servers given as literal addresses cost about 2 s, not 6.
    for (std::size_t i = 0; i < urls.size(); ++i)
        if (co_await probes[i])
            kept.push_back(urls[i]);
    log.d("SIPUARepository", "_filterReachableTurnServers: " + std::to_string(kept.size()) + "/" +
                                 std::to_string(urls.size()) + " reachable");
    co_return kept;
}

} // namespace tvy::sipconfig
