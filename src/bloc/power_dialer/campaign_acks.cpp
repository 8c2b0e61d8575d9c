#include "bloc/power_dialer/campaign_acks.h"

#include "app/app_logs.h"
#include "platform/async/awaitables.h"

#include <algorithm>

namespace tvy {

namespace {
const LogTag kTag("CampaignAcks");
}

CampaignAcks::CampaignAcks(Send send, QObject* parent) : QObject(parent), send_(std::move(send)) {}

CampaignAcks::~CampaignAcks()
{
    close();
}

void CampaignAcks::add(std::int64_t campaignRowId, PowerDialerCallCompletionStatus status)
{
    if (!*alive_)
        return;
    pending_.push_back(Ack{campaignRowId, status});
    attempt(std::prev(pending_.end()));
}

std::size_t CampaignAcks::inFlight() const
{
    return std::size_t(std::count_if(pending_.begin(), pending_.end(), [](const Ack& a) { return a.sending; }));
}

Millis CampaignAcks::retryDelay(int failedAttempts)
{
    const int shift = std::clamp(failedAttempts - 1, 0, 6);
    return std::min<Millis>(std::chrono::seconds(1 << shift), kMaxRetryDelay);
}

Task<void> CampaignAcks::flush()
{
    while (*alive_ && inFlight() > 0)
        co_await signal(this, &CampaignAcks::settled);
}

void CampaignAcks::close()
{
    if (!*alive_)
        return;
    *alive_ = false;
    if (!pending_.empty())
        log.w(kTag, "close: " + std::to_string(pending_.size()) + " acknowledgement(s) not delivered");
    pending_.clear();
    Q_EMIT settled();
}

void CampaignAcks::attempt(Iter ack)
{
    ack->sending = true;
    ++ack->attempts;
    // Runs on by itself, not stopped with the handler that asked for it;
    // `alive` tells it whether the list is still there.
    withStopToken({}, [&] { (void)sendOne(this, alive_, ack); });
}

Task<void> CampaignAcks::sendOne(CampaignAcks* self, std::shared_ptr<bool> alive, Iter ack)
{
    const std::int64_t row = ack->row;
    bool answered = false;
    try {
        const bool taken = co_await self->send_(row, ack->status);
        answered = true;
        if (taken)
            log.d(kTag, "acknowledgement delivered for campaign row " + std::to_string(row));
        else
            log.w(kTag, "the service did not take the acknowledgement of campaign row " + std::to_string(row));
    } catch (...) {
        if (*alive)
            log.e(kTag, "acknowledgement of campaign row " + std::to_string(row) + " failed",
                  LogError(std::current_exception()));
    }
    if (!*alive)
        co_return;
    ack->sending = false;
    if (answered) {
        self->pending_.erase(ack);
    } else if (ack->attempts >= kMaxAttempts) {
        log.e(kTag, "acknowledgement of campaign row " + std::to_string(row) + " given up after " +
                        std::to_string(ack->attempts) + " attempts");
        self->pending_.erase(ack);
    } else {
        ack->retry->startSingleShot(retryDelay(ack->attempts), [self, ack] { self->attempt(ack); });
    }
    Q_EMIT self->settled();
}

} // namespace tvy
