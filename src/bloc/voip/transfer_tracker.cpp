#include "bloc/voip/transfer_tracker.h"

#include "base/app_logs.h"
#include "models/calls/call_session.h"

namespace tvy {

namespace {
constexpr const char* kTransferTrackerTag = "TransferTracker";
}

TransferTracker::TransferTracker(Hooks hooks, Millis timeout) : hooks_(std::move(hooks)), timeout_(timeout) {}

TransferTracker::~TransferTracker()
{
    close();
}

void TransferTracker::close()
{
    *alive_ = false;
    for (const auto& [serial, timer] : pending_)
        clock().cancelTimer(timer);
    pending_.clear();
}

void TransferTracker::watch(const std::string& name, calls::ReferSubscriber& subscriber, std::vector<std::string> endIds)
{
    const std::uint64_t serial = ++next_;
    const std::weak_ptr<bool> alive = alive_;
    const auto open = [alive] {
        auto a = alive.lock();
        return a && *a;
    };
    subscriber.requestSucceeded = [open, name](int status) {
        if (open())
            log.d(kTransferTrackerTag, name + ": on EventReferRequestSucceeded " + std::to_string(status));
    };
    subscriber.trying = [open, name](int status, const std::string& reason) {
        if (open())
            log.d(kTransferTrackerTag, name + ": on EventReferTrying " + std::to_string(status) + " " + reason);
    };
    subscriber.progress = [open, name](int status, const std::string& reason) {
        if (open())
            log.d(kTransferTrackerTag, name + ": on EventReferProgress " + std::to_string(status) + " " + reason);
    };
    subscriber.requestFailed = [this, open, name, serial, endIds](const calls::Cause& cause) {
        if (open())
            finish(serial, name,
                   "on EventReferRequestFailed cause: " + std::to_string(cause.statusCode) + " " + cause.reasonPhrase,
                   false, endIds);
    };
    subscriber.failed = [this, open, name, serial, endIds](const calls::Cause& cause) {
        if (open())
            finish(serial, name, "on EventReferFailed " + std::to_string(cause.statusCode) + " " + cause.reasonPhrase,
                   false, endIds);
    };
    subscriber.accepted = [this, open, name, serial, endIds](int status, const std::string& reason) {
        if (open())
            finish(serial, name, "on EventReferAccepted " + std::to_string(status) + " " + reason, true, endIds);
    };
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
