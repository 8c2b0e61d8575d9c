/*
 * Decides after a registration or a reconnect whether the local status goes to the backend or the
 * backend's is to be taken. It changes no status itself: the answers go back to the caller, which
 * acts on them. The status in force is asked for through the ports at each step.
 */
#include "bloc/core/presence_sync.h"

#include "base/app_logs.h"
#include "bloc/core/core_ports.h"

namespace tvy {

namespace {
constexpr const char* kSyncTag = "CoreBloc";
}

bool PresenceSync::registrationCompleted(bool registered)
{
    // True only on the change to registered, and none counts as not registered: the states true,
    // true, false, true answer true, false, false, true.
    const bool completed = registered && lastRegistered_ != true;
    lastRegistered_ = registered;
    return completed;
}

Task<bool> PresenceSync::sendLocal()
{
    const bool ok = co_await ports_.users.sendZqwSipStatus(StatusReport::customIdOf(ports_.status()));
    // A refused fixed status still answers true; only a custom one counts as refused. The status
    // is read again here because it may have changed during the wait.
    co_return ok || !ports_.status().isCustom();
}

Task<bool> PresenceSync::afterRegistration()
{
    const AppStatus status = ports_.status();
    log.d(kSyncTag, "_onKamailioRegistered: appStatus:" + status.name);
    if (status.id == AppStatus::online().id) {
        log.d(kSyncTag, "_onKamailioRegistered: status is online, skipping — Kamailio handles it on registration");
        co_return true;
    }
    log.d(kSyncTag, "_onKamailioRegistered: syncing DnD status to backend");
    co_return co_await sendLocal();
}

Task<PresenceSync::Actual> PresenceSync::actual()
{
    log.d(kSyncTag, "_getActualSipStatus");
    Actual out;
    try {
        const auto actual = co_await ports_.users.getActualSipStatus();
        // Without an answer or an initiator, or with one that is not external, the local status
        // wins and is sent.
        if (actual && actual->changeStatusInitiator && isExternalInitiator(*actual->changeStatusInitiator)) {
            log.d(kSyncTag, "_getActualSipStatus: applying server status");
            out.statuses = ports_.customStatuses();
            if (!out.statuses)
                out.statuses = co_await ports_.presence.loadStatuses();
            out.take = Presence::fromServer(actual->statusType, actual->customStatusId, out.statuses);
            co_return out;
        }
        log.d(kSyncTag, "_getActualSipStatus: syncing local status to backend");
        out.refused = !co_await sendLocal();
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        // `refused` stays false here, so a failed request does not cost the agent a custom status.
        log.e(kSyncTag, "_getActualSipStatus", e);
    }
    co_return out;
}

Task<void> PresenceSync::postStatistics()
{
    log.d(kSyncTag, "SetTVYCallStatisticRedisEvent");
    try {
        const auto answer = co_await ports_.users.setTVYCallStatisticRedis();
        log.d(kSyncTag, std::string("SetTVYCallStatisticRedisEvent: ") +
                            (answer ? (*answer ? "true" : "false") : "none"));
    } catch (const Cancelled&) {
        throw;
    } catch (const std::exception& e) {
        log.e(kSyncTag, "SetTVYCallStatisticRedisEvent", e);
    }
}

} // namespace tvy
