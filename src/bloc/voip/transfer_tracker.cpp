#include "bloc/voip/transfer_tracker.h"

#include "base/app_config.h"
#include "base/app_logs.h"
#include "base/env/app_stage.h"
#include "bloc/voip/voip_ports.h"
#include "models/calls/call_news.h"
#include "platform/async/awaitables.h"

namespace tvy {

namespace {
constexpr const char* kTransferTrackerTag = "TransferTracker";
}

TransferTracker::TransferTracker(Hooks hooks, Millis timeout) : hooks_(std::move(hooks)), timeout_(timeout) {}

TransferTracker::~TransferTracker()
{
    close();
}

std::optional<ExtendedCall> TransferTracker::partyAfterTransfer(const SetActiveCallNumberAfterTransferEvent& event) const
{
    log.d(kEngineLogTag, "_setActiveCallNumberAfterTransferEvent: number: " + event.number + ", to: " + event.to +
                             ", clientId: " + event.clientId);
    const VoIPState& s = hooks_.state();
    const auto* c = s.activeCall && s.activeCall->number == event.number ? s.calls.find(s.activeCall->id) : nullptr;
    if (!c)
        return std::nullopt;
    ExtendedCall u = *c;
    u.number = event.to;
    u.clientName.reset();
    u.crmCallData.reset();
    return u;
}

void TransferTracker::close()
{
    *alive_ = false;
    for (const auto& [serial, timer] : pending_)
        clock().cancelTimer(timer);
    pending_.clear();
}

Task<void> TransferTracker::attended(std::string otherId)
{
    log.d(kEngineLogTag, "_attendedTransferVoipEvent");
    // The REFER waits for a hold or unhold of either call to be answered
    // (the second call has just held the first one): a far side still
    // completing that re-INVITE refuses it. Bounded: after that it goes
    // anyway and a refusal is reported as usual.
    const auto settling = [&] {
        const auto& active = hooks_.state().activeCall;
        for (const std::string& id : {otherId, active ? active->id : std::string()})
            if (!id.empty() && hooks_.isSettling(id))
                return true;
        return false;
    };
    for (int i = 0; i < 100 && settling(); ++i)
        co_await delay(Millis(50));
    const VoIPState& state = hooks_.state();
    const auto* other = state.calls.find(otherId);
    const auto& active = state.activeCall;
    if (!other || !active || !state.calls.contains(active->id) || active->id == other->id) {
        log.d(kEngineLogTag, "_attendedTransferVoipEvent: needs the active call and another call, id:" + otherId);
        co_return;
    }
    const auto activeSession = state.calls.find(active->id)->call;
    const auto otherSession = other->call;
    if (!activeSession || !otherSession)
        co_return;
    // The party that dialled the agent is asked to replace the other dialog;
    // when the agent dialled the active call, its far side is replaced.
    const bool activeOutgoing = activeSession->direction() == calls::Direction::Outgoing;
    const auto& referring = activeOutgoing ? otherSession : activeSession;
    const auto& replaced = activeOutgoing ? activeSession : otherSession;

    calls::ReferOptions options;
    // Seen from the replaced dialog's far side (RFC 3891): its own tag is the
    // to-tag, the agent's the from-tag.
    options.replaces = calls::ReplacesTarget{replaced->callId(), replaced->remoteTag(), replaced->localTag()};
    options.extraHeaders.push_back("Referred-By:<sip:" + referring->remoteIdentity().user + "@" +
                                   appConfig().stage().sipRealm() + ">");
    const std::string target = replaced->remoteIdentity().user;
    auto subscriber = referring->refer(target, options);
    if (!subscriber) {
        log.w(kEngineLogTag, "_attendedTransferVoipEvent: refer returned null, session not transferable");
        hooks_.failed();
        co_return;
    }
    // Once the far side took over, neither call is the agent's any more.
    watch("_attendedTransferVoipEvent", *subscriber, {active->id, other->id});
}

void TransferTracker::blind(const std::string& number)
{
    const VoIPState& state = hooks_.state();
    const auto& active = state.activeCall;
    const auto* c = active ? state.calls.find(active->id) : nullptr;
    if (!c) {
        log.d(kEngineLogTag, "_blindTransferVoipEvent: no active call");
        return;
    }
    if (!c->call) {
        log.w(kEngineLogTag, "_blindTransferVoipEvent: the active call has no session");
        return;
    }
    // The call stays until the far side reports the transfer done: a refused
    // or failed REFER must not drop the caller.
    log.d(kEngineLogTag, "_blindTransferVoipEvent: waitForAccept: true");
    auto subscriber = c->call->refer(number, {});
    if (!subscriber) {
        log.w(kEngineLogTag, "_blindTransferVoipEvent: refer returned null, session not transferable");
        hooks_.failed();
        return;
    }
    watch("_blindTransferVoipEvent", *subscriber, {c->id});
}

void TransferTracker::watch(const std::string& name, calls::ReferSubscriber& subscriber, std::vector<std::string> endIds)
{
    const std::uint64_t serial = ++next_;
    const std::weak_ptr<bool> alive = alive_;
    const auto open = [alive] {
        auto a = alive.lock();
        return a && *a;
    };
    // The connections end with the subscriber; `open` keeps a closed
    // tracker out of them.
    using calls::ReferSubscriber;
    QObject::connect(&subscriber, &ReferSubscriber::requestSucceeded, [open, name](int status) {
        if (open())
            log.d(kTransferTrackerTag, name + ": on EventReferRequestSucceeded " + std::to_string(status));
    });
    QObject::connect(&subscriber, &ReferSubscriber::trying, [open, name](int status, const std::string& reason) {
        if (open())
            log.d(kTransferTrackerTag, name + ": on EventReferTrying " + std::to_string(status) + " " + reason);
    });
    QObject::connect(&subscriber, &ReferSubscriber::progress, [open, name](int status, const std::string& reason) {
        if (open())
            log.d(kTransferTrackerTag, name + ": on EventReferProgress " + std::to_string(status) + " " + reason);
    });
    QObject::connect(&subscriber, &ReferSubscriber::requestFailed,
                     [this, open, name, serial, endIds](const calls::Cause& cause) {
                         if (open())
                             finish(serial, name,
                                    "on EventReferRequestFailed cause: " + std::to_string(cause.statusCode) + " " +
                                        cause.reasonPhrase,
                                    false, endIds);
                     });
    QObject::connect(&subscriber, &ReferSubscriber::failed, [this, open, name, serial, endIds](const calls::Cause& cause) {
        if (open())
            finish(serial, name, "on EventReferFailed " + std::to_string(cause.statusCode) + " " + cause.reasonPhrase,
                   false, endIds);
    });
    QObject::connect(&subscriber, &ReferSubscriber::accepted,
                     [this, open, name, serial, endIds](int status, const std::string& reason) {
                         if (open())
                             finish(serial, name, "on EventReferAccepted " + std::to_string(status) + " " + reason,
                                    true, endIds);
                     });
    pending_[serial] = clock().startTimer(timeout_, false, [this, open, name, serial, endIds] {
        if (open())
            finish(serial, name,
                   "no verdict within " +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout_).count()) + " s",
                   false, endIds);
    });
}

void TransferTracker::finish(std::uint64_t serial, const std::string& name, const std::string& outcome, bool accepted,
                             const std::vector<std::string>& endIds)
{
    const auto it = pending_.find(serial);
    const bool waiting = it != pending_.end();
    if (waiting) {
        clock().cancelTimer(it->second);
        pending_.erase(it);
    }
    if (accepted) {
        // Also after a time-out: the far side did take the call over.
        log.d(kTransferTrackerTag, name + ": " + outcome);
        for (const auto& id : endIds)
            if (hooks_.hasCall(id))
                hooks_.endCall(id);
        return;
    }
    if (!waiting) {
        log.d(kTransferTrackerTag, name + ": " + outcome + " (already settled)");
        return;
    }
    // A far side that hung up on its own leaves nothing to keep or report.
    bool remains = false;
    for (const auto& id : endIds)
        remains = remains || hooks_.hasCall(id);
    if (!remains) {
        log.d(kTransferTrackerTag, name + ": " + outcome + ", the call has ended meanwhile");
        return;
    }
    log.w(kTransferTrackerTag, name + ": " + outcome + ", the call stays");
    hooks_.failed();
}

} // namespace tvy
