/*
 * Joins two sources of network state, the platform's connectivity reports and the probe rounds of
 * a worker, into signals and listener calls. A platform report is published, passed to the worker
 * as "has a link or not", and followed by a fetch of the client address to tell listeners whether
 * it changed. A completed round may carry a verdict, which is kept in lastVerdict_ and announced
 * when it differs. initialization() must create the worker host before the connectivity source,
 * because the first report is handed to the host.
 */
#include "app/internet/app_internet_connection_checker.h"

#include "base/app_config.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"

#include <QUrl>
#include "isolates/reachability/internet_checker_isolate_host.h"

#include <algorithm>

namespace tvy {

namespace {

// The host of the platform's ping endpoint: the configuration value, which
// may also be written as a whole URL.
std::string pingHost()
{
    if (!appConfig().hasStage())
        return "localhost"; // no stage (tools, tests): nothing outside is probed
    const std::string value = appConfig().stage().pingKelvora();
    const QUrl url(QString::fromStdString(value));
    // A scheme is required before the parsed host is used, since QUrl can read the name in a bare
    // "h:8443" as a scheme. A full URL with host h, port 8443 and a path gives "h:8443"; without a
    // port it gives "h". A bare value is returned as written.
    if (value.find("://") != std::string::npos && !url.host().isEmpty())
        return url.host().toStdString() + (url.port() > 0 ? ":" + std::to_string(url.port()) : "");
    return value;
}

const char* boolText(std::optional<bool> b) { return !b ? "null" : *b ? "true" : "false"; }

std::string timingsText(const std::map<std::string, std::int64_t>& t)
{
    std::string s = "{";
    bool first = true;
    // The map iterates in key order, so the text reads like {a: 12, b: 30}; an empty map gives {}.
    for (const auto& [k, v] : t) {
        if (!first)
            s += ", ";
        first = false;
        s += k + ": " + std::to_string(v);
    }
    return s + "}";
}

} // namespace

AppInternetConnectionChecker::Dependencies AppInternetConnectionChecker::Dependencies::production()
{
    Dependencies d;
    d.config = InternetCheckerConfig::production(pingHost());
    d.makeConnectivitySource = &makePlatformConnectivitySource;
    return d;
}

AppInternetConnectionChecker& AppInternetConnectionChecker::instance()
{
    static auto* checker = new AppInternetConnectionChecker(Dependencies::production()); // lives for the process
    return *checker;
}

AppInternetConnectionChecker::AppInternetConnectionChecker(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)),
      listeners_(deps_.listeners ? *deps_.listeners : internetConnectionListeners())
{
}

AppInternetConnectionChecker::~AppInternetConnectionChecker() = default;

void AppInternetConnectionChecker::dispose()
{
    log.d(this, "dispose");
    // The source goes first so that no new report arrives while the host is being ended.
    // Forgetting the last report lets the first one after a new initialization through, even if it
    // is equal.
    source_.reset();
    lastPlatformReport_.reset();
    host_.reset(); // ends the worker thread and waits for it
    App::dispose();
}

bool AppInternetConnectionChecker::hasAnyNetworkInterface(const ConnectivityResults& results)
{
    // An empty list tells nothing about the links and counts as having one. Only a list made up
    // entirely of `none` gives false.
    if (results.empty())
        return true;
    return std::any_of(results.begin(), results.end(), [](auto r) { return r != ConnectivityResult::none; });
}

Task<bool> AppInternetConnectionChecker::initialization()
{
    log.d(this, "initialization");
    // Host and source are each made only when missing, so a repeated call leaves existing ones
    // alone. The signals are connected before start(), so nothing sent during the start is missed.
    if (!host_) {
        host_ = std::make_unique<InternetCheckerIsolateHost>(deps_.config, deps_.workerEntry);
        connect(host_.get(), &InternetCheckerIsolateHost::roundCompleted, this,
                &AppInternetConnectionChecker::onRoundCompleted);
        connect(host_.get(), &InternetCheckerIsolateHost::logged, this, &AppInternetConnectionChecker::onWorkerLog);
        co_await host_->start();
    }
    if (!source_ && deps_.makeConnectivitySource) {
        source_ = deps_.makeConnectivitySource();
        connect(source_.get(), &ConnectivitySource::changed, this, &AppInternetConnectionChecker::onPlatformReport);
        connect(source_.get(), &ConnectivitySource::failed, this, [this](const QString& error) {
            log.e(this, "AppInternetConnectionChecker:onConnectivityChanged stream", error.toStdString());
        });
        emitInitialConnectivityResults();
    }
    co_return true;
}

void AppInternetConnectionChecker::emitInitialConnectivityResults()
{
    try {
        // This reading does not set lastPlatformReport_, so a first platform report with the same
        // content is still handled in full. It asks for no client address and calls no listeners.
        const ConnectivityResults results = source_->current();
        emitConnectivityResults(results);
        host_->notifyConnectivity(hasAnyNetworkInterface(results));
    } catch (const std::exception& e) {
        log.e(this, "AppInternetConnectionChecker:initialConnectivityResults", e);
    }
}

void AppInternetConnectionChecker::emitConnectivityResults(const ConnectivityResults& results)
{
    current_ = results;
    emit connectivityChanged(current_);
}

void AppInternetConnectionChecker::onPlatformReport(const ConnectivityResults& results)
{
    // Consecutive equal reports are one report.
    if (lastPlatformReport_ == results)
        return;
    lastPlatformReport_ = results;
    detach(onConnectivityPlatformChanged(results));
}

Task<void> AppInternetConnectionChecker::onConnectivityPlatformChanged(ConnectivityResults results)
{
    // Ties the coroutine to lifetime_. Cancellation is rethrown by both handlers below, so no
    // member is touched after it.
    co_await bindTo(lifetime_);
    try {
        log.d(this, "onNetworkChange: status:" + connectivityResultsText(results));
        emitConnectivityResults(results);
        const bool hasLink = hasAnyNetworkInterface(results);
        if (host_)
            host_->notifyConnectivity(hasLink);
        // Taken before the fetch. If the fetch fails or there is no link, currentIp_ keeps its old
        // value and both are equal, so no change is reported. With A known, losing the link leaves
        // A and A; coming back with B gives A and B, a change.
        previousIp_ = currentIp_;
        if (hasLink && deps_.getClientIp) {
            try {
                currentIp_ = co_await deps_.getClientIp();
                log.d(this, "AppInternetConnectionChecker:onConnectivityChanged:getCurrentIPAddress: " +
                                currentIp_.value_or("null"));
            } catch (const Cancelled&) {
                throw;
            } catch (const std::exception& e) {
                log.e(this, "AppInternetConnectionChecker:onConnectivityChanged:getCurrentIPAddress", e);
            }
        } else if (!hasLink) {
            log.d(this, "AppInternetConnectionChecker:skip getClientIp (no network interface)");
        }
        // The address is compared only at link changes: the first fetch has
        // nothing to compare with.
        const bool ipChanged = previousIp_ && currentIp_ && *previousIp_ != *currentIp_;
        // Listeners hear of every handled report, with false when the address stayed the same or
        // is unknown.
        listeners_.notifyNetworkChanged(ipChanged);
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(this, "onNetworkChange", e);
    }
}

void AppInternetConnectionChecker::onWorkerLog(const WorkerLogMessage& m)
{
    const std::string text = "InternetCheckerWorker: " + m.message;
    if (m.error)
        log.e(this, text, *m.error, m.stackTrace.value_or(""));
    else if (m.isDebug)
        log.d(this, text);
    else
        log.w(this, text);
}

void AppInternetConnectionChecker::onRoundCompleted(const RoundCompletedMessage& m)
{
    if (log.isEnabled()) {
        std::string text = std::string("round: reachable:") + (m.reachable ? "true" : "false") +
                           " via:" + m.via.value_or("none (all destinations unreachable)") +
                           " timingsMs:" + timingsText(m.timingsMs);
        if (m.verdict)
            text += std::string(" verdict:") + boolText(m.verdict);
        log.d(this, text);
    }
    // A round without a verdict is only logged; the last known verdict stays.
    if (!m.verdict)
        return;
    // Both branches publish a changed verdict through the signal; only the first may also call the
    // listeners.
    if (m.shouldNotifyListeners)
        notifyReachabilityChange(*m.verdict);
    else
        emitReachabilityIfChanged(*m.verdict);
}

void AppInternetConnectionChecker::emitReachabilityIfChanged(bool verdict)
{
    // An empty lastVerdict_ equals neither true nor false, so the first verdict is emitted
    // whichever it is.
    if (lastVerdict_ == verdict)
        return;
    lastVerdict_ = verdict;
    emit networkLinkChanged(verdict);
}

void AppInternetConnectionChecker::notifyReachabilityChange(bool verdict)
{
    // Read before the call below overwrites lastVerdict_; afterwards the comparison would always
    // find them equal. Going from none to true only emits the signal, true to false also calls the
    // listeners, and false to false does neither.
    const std::optional<bool> previous = lastVerdict_;
    emitReachabilityIfChanged(verdict);
    // The first verdict after start is published but not dispatched.
    if (!previous || *previous == verdict)
        return;
    listeners_.notifyReachability(verdict);
}

void AppInternetConnectionChecker::addListener(std::shared_ptr<InternetConnectionListener> listener)
{
    listeners_.addListener(std::move(listener));
}

void AppInternetConnectionChecker::removeListener(const std::shared_ptr<InternetConnectionListener>& listener)
{
    listeners_.removeListener(listener);
}

void AppInternetConnectionChecker::beginWakeGrace()
{
    log.d(this, "beginWakeGrace");
    if (host_)
        host_->beginWakeGrace();
}

Task<bool> AppInternetConnectionChecker::refreshReachability()
{
    log.d(this, "refreshReachability");
    // Stays empty when there is no host or the host has no answer. The last verdict is then
    // returned, or false if there has been none, so an unknown state counts as offline.
    std::optional<bool> result;
    if (host_)
        result = co_await host_->refreshReachability();
    if (result)
        co_return *result;
    log.w(this, std::string("refreshReachability: no verdict from worker, keeping last known:") +
                    boolText(lastVerdict_));
    co_return lastVerdict_.value_or(false);
}

} // namespace tvy

#include "moc_app_internet_connection_checker.cpp"
