/*
 * Tracks whether the event channel counts as connected and times what follows a loss or a failed
 * connect. When a timer runs out, it only calls a port; connecting again is up to the owner.
 * close() sets closed_ for good, which silences both timer callbacks.
 */
#include "bloc/core/channel_keeper.h"

#include "base/app_logs.h"

namespace tvy {

namespace {
constexpr const char* kChannelTag = "CoreBloc";
}

Task<bool> ChannelKeeper::reachable()
{
    try {
        co_return co_await ports_.rt.connectivity.refreshReachability();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kChannelTag, "_coreCheckInternetConnectionEvent", e);
    }
    co_return false;
}

void ChannelKeeper::lost()
{
    if (closed_ || offlineDebounce_.isActive())
        return;
    offlineDebounce_.startSingleShot(kOfflineDebounce, [this] {
        if (!closed_)
            ports_.offlineDue();
    });
}

Task<ChannelKeeper::Connect> ChannelKeeper::connect()
{
    if (connected_) {
        log.d(kChannelTag, "_internetConnected: events already connected — skip reconnect burst");
        co_return Connect::already;
    }
    // Set before the wait, so that a second connect() arriving meanwhile returns `already` and
    // does not open the channel twice.
    connected_ = true;
    log.d(kChannelTag, "_runEvents");
    bool ok = false;
    try {
        co_await ports_.rt.channel.connect();
        ok = true;
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kChannelTag, "_runEvents", e);
    }
    retry_.stop();
    if (ok)
        co_return Connect::connected;
    connected_ = false;
    if (!closed_)
        retry_.startSingleShot(kRetry, [this] {
            if (!closed_ && !connected_)
                ports_.retryDue();
        });
    co_return Connect::failed;
}

void ChannelKeeper::disconnect()
{
    connected_ = false;
    retry_.stop();
    log.d(kChannelTag, "_closeEvents");
    ports_.rt.channel.dispose();
}

void ChannelKeeper::inactive()
{
    // Only the first report counts; a repeated one would otherwise shorten the measured absence.
    if (!inactiveSince_)
        inactiveSince_ = clock().steadyNow();
}

void ChannelKeeper::resumed()
{
    // The mark is emptied as it is read, so one absence is judged once. 29 s away gives no grace,
    // 30 s does.
    const auto since = std::exchange(inactiveSince_, std::nullopt);
    if (closed_)
        return;
    if (since && clock().steadyNow() - *since >= kWakeGraceAfterInactive)
        ports_.rt.connectivity.beginWakeGrace();
}

void ChannelKeeper::wokeUp()
{
    if (closed_)
        return;
    ports_.rt.connectivity.beginWakeGrace();
}

void ChannelKeeper::close()
{
    closed_ = true;
    log.d(kChannelTag, "_destroyEvents");
    connected_ = false;
    ports_.rt.channel.destroy();
    offlineDebounce_.stop();
    retry_.stop();
}

} // namespace tvy
