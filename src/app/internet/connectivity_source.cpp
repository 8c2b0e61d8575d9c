#include "app/internet/connectivity_source.h"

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
    return "other";
}

std::string connectivityResultsText(const ConnectivityResults& results)
{
    std::string s = "[";
    for (std::size_t i = 0; i < results.size(); ++i) {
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
        connect(info_, &QNetworkInformation::reachabilityChanged, this, [this] { emit changed(current()); });
        connect(info_, &QNetworkInformation::transportMediumChanged, this, [this] { emit changed(current()); });
    }

    ConnectivityResults current() const override
    {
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
            return {ConnectivityResult::other};
        }
    }

private:
    QNetworkInformation* info_;
};

} // namespace

std::unique_ptr<ConnectivitySource> makePlatformConnectivitySource()
{
    if (QNetworkInformation::loadDefaultBackend()) {
        if (auto* info = QNetworkInformation::instance())
            return std::make_unique<QtConnectivitySource>(info);
    }
    return std::make_unique<ManualConnectivitySource>();
}

} // namespace tvy
