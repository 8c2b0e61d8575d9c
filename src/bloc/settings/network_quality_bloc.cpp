/*
 * Grades the connection from recent backend calls and publishes that grade together with the link
 * kinds. emitLinks() writes the link fields and snapshot() recomputes the grade from the sources;
 * both start from the current state, so neither wipes what the other wrote. A probe hands no
 * result back here: its timing lands in the records, and the snapshot after it reads them. Start
 * arms the periodic timer and refresh stops it, while start, timer ticks, link changes and quality
 * changes request a probe only with the link up.
 */
#include "bloc/settings/network_quality_bloc.h"

#include "base/app_logs.h"

#include <algorithm>

namespace tvy {

namespace {

constexpr std::size_t kSample = 10;
// Failures tolerated within the last kSample records: 2 still count as stable, 3 as unstable.
constexpr int kMostFailures = 2;

// `none` leaves the switch and shares the final return with a value outside the enum. A new kind
// needs a case here, and a place in linkText()'s order unless it may go last.
const char* label(ConnectivityResult r)
{
    switch (r) {
    case ConnectivityResult::ethernet: return "LAN (Ethernet)";
    case ConnectivityResult::wifi: return "Wi-Fi";
    case ConnectivityResult::mobile: return "Cellular";
    case ConnectivityResult::vpn: return "VPN";
    case ConnectivityResult::bluetooth: return "Bluetooth";
    case ConnectivityResult::other: return "Other";
    case ConnectivityResult::satellite: return "Satellite";
    case ConnectivityResult::none: break;
    }
    return "No interface";
}

} // namespace

NetworkQualityBloc::NetworkQualityBloc(Sources sources, QObject* parent)
    : Bloc(NetworkQualityState{}, parent), sources_(std::move(sources)), timer_(addTimer())
{
    on<NetworkQualityTestStarted>(&NetworkQualityBloc::_onStart);
    on<NetworkQualityRefreshRequested>(&NetworkQualityBloc::_onRefresh);
    on<NetworkQualityUpdated>(&NetworkQualityBloc::_onUpdated);
    on<ConnectivityUpdated>(&NetworkQualityBloc::_onConnectivity);
    // A request that comes while a probe is still awaited is dropped, so ticks, link changes and
    // quality changes cannot pile up probes.
    on<ProbeConnectivityRequested>(&NetworkQualityBloc::_onProbe, EventTransformer::Droppable);
}

std::string NetworkQualityBloc::linkText(const ConnectivityResults& results)
{
    static const std::vector<ConnectivityResult> order = {ConnectivityResult::ethernet, ConnectivityResult::wifi,
                                                          ConnectivityResult::mobile,   ConnectivityResult::vpn,
                                                          ConnectivityResult::bluetooth, ConnectivityResult::other};
    ConnectivityResults kinds;
    // Repeats and `none` are left out: {vpn, none, wifi, vpn} becomes {vpn, wifi}, which the sort
    // below turns into "Wi-Fi · VPN".
    for (ConnectivityResult r : results)
        if (r != ConnectivityResult::none && std::find(kinds.begin(), kinds.end(), r) == kinds.end())
            kinds.push_back(r);
    if (kinds.empty())
        return label(ConnectivityResult::none);
    // A kind missing from `order`, such as satellite, gets rank 6 and goes last; the stable sort
    // keeps such kinds in the order they came.
    auto rank = [](ConnectivityResult r) {
        const auto it = std::find(order.begin(), order.end(), r);
        return it == order.end() ? order.size() : std::size_t(it - order.begin());
    };
    std::stable_sort(kinds.begin(), kinds.end(), [&](auto a, auto b) { return rank(a) < rank(b); });
    std::string text;
    for (ConnectivityResult r : kinds)
        text += (text.empty() ? "" : " · ") + std::string(label(r));
    return text;
}

NetworkQualityState NetworkQualityBloc::grade(NetworkQualityState state, const std::vector<ApiCallRecord>& records,
                                              bool linkUp, const std::string& pingUrl)
{
    // With 25 records the count starts at index 15. With 10 or fewer it covers them all, so 3
    // failures in 3 calls are already unstable.
    const std::size_t from = records.size() > kSample ? records.size() - kSample : 0;
    const auto failures = std::count_if(records.begin() + std::ptrdiff_t(from), records.end(),
                                        [](const ApiCallRecord& r) { return r.isError || r.isTimeout; });
    state.isConnectionUnstable = failures > kMostFailures;
    state.lastResponseMs.reset();
    // Goes newest first through all the records, not just the last 10. The URL only has to begin
    // with pingUrl, so one with a query behind it matches too; an empty pingUrl is ruled out
    // because it would be a prefix of every URL.
    for (auto it = records.rbegin(); it != records.rend(); ++it)
        if (!pingUrl.empty() && it->url.rfind(pingUrl, 0) == 0) {
            state.lastResponseMs = it->durationMs;
            break;
        }
    // The order is the precedence: a lost link hides instability, and instability hides slowness.
    // A time of 1500 ms is still good, 1501 is slow, and no timed probe counts as good.
    if (!linkUp)
        state.currentQuality = NetworkQualityType::absent;
    else if (state.isConnectionUnstable)
        state.currentQuality = NetworkQualityType::unstable;
    else if (state.lastResponseMs && *state.lastResponseMs > kSlowMs)
        state.currentQuality = NetworkQualityType::slow;
    else
        state.currentQuality = NetworkQualityType::good;
    return state;
}

void NetworkQualityBloc::snapshot(Emitter<NetworkQualityState>& emitter)
{
    emitter(grade(state(), sources_.recentCalls(), sources_.linkUp(), sources_.pingUrl));
}

void NetworkQualityBloc::emitLinks(const ConnectivityResults& results, Emitter<NetworkQualityState>& emitter)
{
    NetworkQualityState next = state();
    next.connectivityResults = results;
    next.connectionTypeLabel = linkText(results);
    emitter(std::move(next));
}

void NetworkQualityBloc::requestProbeIfUp()
{
    if (sources_.linkUp())
        add(ProbeConnectivityRequested{});
}

Task<void> NetworkQualityBloc::_onStart(const NetworkQualityTestStarted&, Emitter<NetworkQualityState>& emitter)
{
    log.d(this, "_onStarted");
    emitLinks(sources_.links(), emitter);
    snapshot(emitter);
    if (sources_.linkUp()) {
        // A repeated start leaves a running timer and its rhythm alone. The first tick comes a
        // full interval later, hence the separate request below.
        if (!timer_.isActive()) {
            auto g = guard();
            timer_.startPeriodic(kProbeInterval, [this, g] {
                if (g.isOpen())
                    requestProbeIfUp();
            });
        }
        add(ProbeConnectivityRequested{});
    }
    co_return;
}

Task<void> NetworkQualityBloc::_onRefresh(const NetworkQualityRefreshRequested&, Emitter<NetworkQualityState>& emitter)
{
    log.d(this, "_onRefreshRequested");
    // Offline: no probe until the internet is back online.
    timer_.stop();
    emitLinks(sources_.links(), emitter);
    snapshot(emitter);
    co_return;
}

Task<void> NetworkQualityBloc::_onUpdated(const NetworkQualityUpdated&, Emitter<NetworkQualityState>& emitter)
{
    // The new grade goes out at once; the probe requested next brings its own snapshot when it
    // ends.
    snapshot(emitter);
    requestProbeIfUp();
    co_return;
}

Task<void> NetworkQualityBloc::_onConnectivity(const ConnectivityUpdated& event, Emitter<NetworkQualityState>& emitter)
{
    emitLinks(event.results, emitter);
    requestProbeIfUp();
    co_return;
}

Task<void> NetworkQualityBloc::_onProbe(const ProbeConnectivityRequested&, Emitter<NetworkQualityState>& emitter)
{
    // The link is read again because it may have dropped since the request was queued. The
    // snapshot at the end is emitted even when no probe ran.
    if (sources_.linkUp() && sources_.probe) {
        try {
            co_await sources_.probe();
        } catch (const Cancelled&) {
            // Leaves before the snapshot, so a cancelled probe emits no state.
            throw;
        } catch (const std::exception&) {
            // A failed probe shows only through the monitor's records.
        }
    }
    snapshot(emitter);
}

} // namespace tvy

#include "moc_network_quality_bloc.cpp"
