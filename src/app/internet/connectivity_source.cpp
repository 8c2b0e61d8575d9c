/*
 * Turns Qt's network information into lists of link kinds and their text form. The factory hands
 * out a wrapper that answers with an empty list until its timer fires, then builds the Qt-backed
 * source and relays its signal. From there on, a change of reachability or medium makes the inner
 * source read its state afresh, and the new list travels through the wrapper to whoever is
 * connected.
 */
#include "app/internet/connectivity_source.h"

#include "platform/async/clock.h"

#include <QNetworkInformation>

namespace tvy {

std::string_view connectivityResultName(ConnectivityResult r)
{
    switch (r) {
    case ConnectivityResult::bluetooth:
        return "bluetooth";
    case ConnectivityResult::wifi:
        return "wifi";
    case ConnectivityResult::ethernet:
        return "ethernet";
    case ConnectivityResult::mobile:
        return "mobile";
    case ConnectivityResult::none:
        return "none";
    case ConnectivityResult::vpn:
        return "vpn";
    case ConnectivityResult::satellite:
        return "satellite";
    case ConnectivityResult::other:
        return "other";
    }
    // Reached only by a value outside the enumerators, since each of those returns above. Without
    // a default label, compilers can warn when a new enumerator is left out.
    return "other";
}

std::string connectivityResultsText(const ConnectivityResults& results)
{
    std::string s = "[";
    for (std::size_t i = 0; i < results.size(); ++i) {
        // The separator goes before every element but the first, so an empty list gives "[]".
        if (i)
            s += ", ";
        s += connectivityResultName(results[i]);
    }
    return s + "]";
}

namespace {

class QtConnectivitySource final : public ConnectivitySource {
public:
    explicit QtConnectivitySource(QNetworkInformation* info) : info_(info)
    {
        // Both signals lead to a full re-read. A switch that changes both properties can therefore
        // emit twice, possibly with equal lists.
        connect(info_, &QNetworkInformation::reachabilityChanged, this, [this] { emit changed(current()); });
        connect(info_, &QNetworkInformation::transportMediumChanged, this, [this] { emit changed(current()); });
    }

    ConnectivityResults current() const override
    {
        // Tested before the medium, so that a medium still named while disconnected does not count
        // as a link.
        if (info_->reachability() == QNetworkInformation::Reachability::Disconnected)
            return {ConnectivityResult::none};
        if (info_->reachability() == QNetworkInformation::Reachability::Unknown &&
            info_->transportMedium() == QNetworkInformation::TransportMedium::Unknown)
            return {}; // the backend cannot tell: counts as a link
        switch (info_->transportMedium()) {
        case QNetworkInformation::TransportMedium::Ethernet:
            return {ConnectivityResult::ethernet};
        case QNetworkInformation::TransportMedium::WiFi:
            return {ConnectivityResult::wifi};
        case QNetworkInformation::TransportMedium::Cellular:
            return {ConnectivityResult::mobile};
        case QNetworkInformation::TransportMedium::Bluetooth:
            return {ConnectivityResult::bluetooth};
        default:
            // Also taken when the medium is unknown but the reachability is not: Online with an
            // unknown medium gives `other`, not the empty list.
            return {ConnectivityResult::other};
        }
    }

private:
    // Borrowed: Qt owns this instance.
    QNetworkInformation* info_;
};

// The platform's backend is a plugin with a D-Bus or netlink connection of its
// own: it loads a moment after start, off the way to the first frame. Until
// then the links are unknown (an empty list, which counts as a link), as
// without a backend.
class DeferredConnectivitySource final : public ConnectivitySource {
public:
    DeferredConnectivitySource() { timer_.startSingleShot(kLoadDelay, [this] { load(); }); }
    ConnectivityResults current() const override { return platform_ ? platform_->current() : ConnectivityResults{}; }

private:
    static constexpr Millis kLoadDelay{300};

    void load()
    {
        // The timer fires once, so after a failure here platform_ stays null and current() keeps
        // returning the empty list.
        if (!QNetworkInformation::loadDefaultBackend() || !QNetworkInformation::instance())
            return;
        platform_ = std::make_unique<QtConnectivitySource>(QNetworkInformation::instance());
        connect(platform_.get(), &ConnectivitySource::changed, this, &ConnectivitySource::changed);
        // Loading is not a change that Qt signals, so without this emit listeners would hold the
        // empty list until the next real change.
        emit changed(platform_->current());
    }

    std::unique_ptr<ConnectivitySource> platform_;
    Timer timer_;
};

} // namespace

std::unique_ptr<ConnectivitySource> makePlatformConnectivitySource()
{
    return std::make_unique<DeferredConnectivitySource>();
}

} // namespace tvy

#include "moc_connectivity_source.cpp"
