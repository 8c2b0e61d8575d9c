#pragma once

// Which network links the computer has, as the platform reports them.

#include <QObject>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tvy {

// One kind of network link; `none` means no link at all.
enum class ConnectivityResult { bluetooth, wifi, ethernet, mobile, none, vpn, satellite, other };

std::string_view connectivityResultName(ConnectivityResult r);
using ConnectivityResults = std::vector<ConnectivityResult>;
// "[wifi, vpn]"
std::string connectivityResultsText(const ConnectivityResults& results);

class ConnectivitySource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // The links right now.
    virtual ConnectivityResults current() const = 0;

signals:
    // Every report of the platform, equal ones included.
    void changed(const tvy::ConnectivityResults& results);
    // The platform's report could not be read.
    void failed(const QString& error);
};

// A source whose reports are set by hand: the stand-in when the platform has
// no connectivity service, and the tests' source.
class ManualConnectivitySource final : public ConnectivitySource {
    Q_OBJECT
public:
    explicit ManualConnectivitySource(ConnectivityResults initial = {}, QObject* parent = nullptr)
        : ConnectivitySource(parent), results_(std::move(initial))
    {
    }
    ConnectivityResults current() const override { return results_; }
    void report(ConnectivityResults results)
    {
        results_ = std::move(results);
        emit changed(results_);
    }

private:
    ConnectivityResults results_;
};

// The platform's connectivity service (QNetworkInformation's default
// backend), loaded a moment after the call. Until then, and for good without
// a backend, it reports an unknown link (an empty list, which counts as
// having a link) so that probing still runs.
std::unique_ptr<ConnectivitySource> makePlatformConnectivitySource();

} // namespace tvy
