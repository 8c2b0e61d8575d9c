/*
 * Keeps a list of acknowledgements and drives each through send, retry and removal. add() appends
 * an entry and attempt() starts sendOne(), which erases the entry on an answer or after the last
 * attempt, and otherwise arms that entry's own timer to call attempt() again. The settled() signal
 * after each outcome wakes flush(), which then counts again. Iterators are kept across waits,
 * which works because a std::list leaves them valid when other entries come or go.
 */
#include "bloc/power_dialer/campaign_acks.h"

#include "base/app_logs.h"
#include "platform/async/awaitables.h"

#include <algorithm>

namespace tvy {

namespace {
const LogTag kTag("CampaignAcks");
}

CampaignAcks::CampaignAcks(Send send, QObject* parent) : QObject(parent), send_(std::move(send)) {}

CampaignAcks::~CampaignAcks()
{
    lifetime_.end();
    close();
}

void CampaignAcks::add(std::int64_t campaignRowId, PowerDialerCallCompletionStatus status)
{
    if (closed_)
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
    // One failure gives 1 s, six give 32 s, and seven give 64 s, cut to 60; with eight attempts
    // the pauses add up to 123 s.
    return std::min<Millis>(std::chrono::seconds(1 << shift), kMaxRetryDelay);
}

Task<void> CampaignAcks::flush()
{
    // An entry waiting for its retry timer is not in flight, so a long pause does not hold up the
    // caller.
    while (!closed_ && inFlight() > 0)
        co_await signal(this, &CampaignAcks::settled);
}

void CampaignAcks::close()
{
    if (closed_)
        return;
    closed_ = true;
    lifetime_.end();
    if (!pending_.empty())
        log.w(kTag, "close: " + std::to_string(pending_.size()) + " acknowledgement(s) not delivered");
    pending_.clear();
    // Wakes a waiting flush(), which ends because closed_ is set.
    Q_EMIT settled();
}

void CampaignAcks::attempt(Iter ack)
{
    // Set before the send starts, so inFlight() counts the entry as soon as add() returns.
    ack->sending = true;
    ++ack->attempts;
    // Runs on by itself, not stopped with the handler that asked for it; it
    // ends with this list.
    withStopToken({}, [&] { (void)sendOne(ack); });
}

Task<void> CampaignAcks::sendOne(Iter ack)
{
    co_await bindTo(lifetime_);
    const std::int64_t row = ack->row;
    bool answered = false;
    try {
        const bool taken = co_await send_(row, ack->status);
        answered = true;
        if (taken)
            log.d(kTag, "acknowledgement delivered for campaign row " + std::to_string(row));
        else
            log.w(kTag, "the service did not take the acknowledgement of campaign row " + std::to_string(row));
    } catch (const Cancelled&) {
        // Leaves without touching the entry, since close() may already have cleared the list.
        throw;
    } catch (...) {
        log.e(kTag, "acknowledgement of campaign row " + std::to_string(row) + " failed",
              LogError(std::current_exception()));
    }
    ack->sending = false;
    if (answered) {
        pending_.erase(ack);
    } else if (ack->attempts >= kMaxAttempts) {
        log.e(kTag, "acknowledgement of campaign row " + std::to_string(row) + " given up",
              std::to_string(ack->attempts) + " attempts failed");
        pending_.erase(ack);
    } else {
        ack->retry->startSingleShot(retryDelay(ack->attempts), [this, ack] { attempt(ack); });
    }
    Q_EMIT settled();
}

} // namespace tvy

#include "moc_campaign_acks.cpp"
