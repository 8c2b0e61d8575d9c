#pragma once

// The application's one source of truth about the network: the reachability
// worker's verdicts, the platform's network links, the public address, and the
// listener records of the controllers.

#include "app/internet/connectivity_source.h"
#include "app/internet_connection_listeners.h"
#include "isolates/reachability/internet_checker_messages.h"

#include <QObject>

#ifndef Q_MOC_RUN // moc cannot read the coroutine headers
#include "base/app.h"
#include "platform/async/lifetime.h"
#endif

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tvy {

class InternetCheckerIsolateHost;

class AppInternetConnectionChecker final : public QObject, public App {
    Q_OBJECT
public:
    struct Dependencies {
        InternetCheckerConfig config;
        std::function<std::unique_ptr<ConnectivitySource>()> makeConnectivitySource;
        // The public address as the backend sees it, none when it has none.
        // Unset: the address is not fetched (and never reported as changed).
        std::function<Task<std::optional<std::string>>()> getClientIp;
        // What runs on the worker thread; unset means the real worker.
        std::function<void(InternetCheckerSpawnPayload)> workerEntry;
        // Where the controllers' records are; unset means the process-wide
        // registry.
        InternetConnectionListeners* listeners = nullptr;

        static Dependencies production();
    };

    static AppInternetConnectionChecker& instance();
    explicit AppInternetConnectionChecker(Dependencies deps, QObject* parent = nullptr);
    ~AppInternetConnectionChecker() override;
    // Stops the worker and the platform subscription (at shutdown).
    void dispose() override;

    // The backend's client-address service, given by the start-up before
    // initialisation (the backend layer sits above this one).
    void setClientIpFetcher(std::function<Task<std::optional<std::string>>()> fetch)
    {
        deps_.getClientIp = std::move(fetch);
    }
    bool hasClientIpFetcher() const { return bool(deps_.getClientIp); }

    void addListener(std::shared_ptr<InternetConnectionListener> listener);
    void removeListener(const std::shared_ptr<InternetConnectionListener>& listener);
    void beginWakeGrace();
    // The worker's verdict after one extra round, else the last known verdict
    // (false before any).
    Task<bool> refreshReachability();

    std::optional<bool> lastVerdict() const { return lastVerdict_; }
    ConnectivityResults currentConnectivityResults() const { return current_; }
    const InternetCheckerConfig& config() const { return deps_.config; }
    InternetCheckerIsolateHost* host() const { return host_.get(); }

    // An empty report counts as a link (the platform could not tell).
    static bool hasAnyNetworkInterface(const ConnectivityResults& results);

signals:
    // Each reachability verdict that differs from the last one published.
    void networkLinkChanged(bool reachable);
    // Every connectivity report.
    void connectivityChanged(const tvy::ConnectivityResults& results);

protected:
    Task<bool> initialization() override;
    std::string_view appName() const override { return "AppInternetConnectionChecker"; }

private:
    void emitInitialConnectivityResults();
    void emitConnectivityResults(const ConnectivityResults& results);
    void onPlatformReport(const ConnectivityResults& results);
    Task<void> onConnectivityPlatformChanged(ConnectivityResults results);
    void onRoundCompleted(const RoundCompletedMessage& m);
    void onWorkerLog(const WorkerLogMessage& m);
    void emitReachabilityIfChanged(bool verdict);
    void notifyReachabilityChange(bool verdict);

    Dependencies deps_;
    InternetConnectionListeners& listeners_;
    std::optional<bool> lastVerdict_;
    ConnectivityResults current_{ConnectivityResult::none};
    std::optional<ConnectivityResults> lastPlatformReport_;
    std::unique_ptr<InternetCheckerIsolateHost> host_;
    std::unique_ptr<ConnectivitySource> source_;
    std::optional<std::string> previousIp_, currentIp_;
    Lifetime lifetime_; // the last member
};

// The process-wide checker: appInternetChecker->refreshReachability().
struct AppInternetCheckerHandle {
    AppInternetConnectionChecker* operator->() const { return &AppInternetConnectionChecker::instance(); }
    AppInternetConnectionChecker& operator*() const { return AppInternetConnectionChecker::instance(); }
};
inline constexpr AppInternetCheckerHandle appInternetChecker{};

} // namespace tvy
