/*
 * Sends a status and keeps a refused one going round on a single timer: `report` arms it, its
 * expiry calls `retryDue`, and `retry` sends again and rearms it. The generation ties a round to
 * one choice of status, so an outdated round ends by itself.
 */
#include "bloc/core/status_report.h"

#include "base/app_logs.h"

#include <algorithm>

namespace tvy {

std::uint64_t StatusReport::restart()
{
    retry_.stop();
    delay_ = kRetryFirst;
    return ++generation_;
}

Task<bool> StatusReport::report(AppStatus status, std::uint64_t generation)
{
    const bool ok = co_await ports_.send(customIdOf(status));
    if (ok || status.isCustom() || closed_)
        co_return ok;
    // The backend must learn the agent's presence: the agent is told, and the
    // report goes again until it succeeds or another status replaces it.
    if (isCurrent(generation)) {
        log.w("CoreBloc", "reportStatus: failed, retrying");
        ports_.failed(status);
        scheduleRetry(generation);
    }
    co_return false;
}

Task<void> StatusReport::retry(AppStatus status, std::uint64_t generation)
{
    if (!isCurrent(generation) || closed_)
        co_return;
    log.d("CoreBloc", "_retryStatusReport");
    const bool ok = co_await ports_.send(customIdOf(status));
    // Checked again after the send, since a newer status or a close may have come during the wait.
    if (ok || !isCurrent(generation) || closed_)
        co_return;
    scheduleRetry(generation);
}

void StatusReport::scheduleRetry(std::uint64_t generation)
{
    const auto wait = delay_;
    // The waits run 5, 10, 20, 40, 80, 160 and then 300 s, as 320 would pass the cap.
    delay_ = std::min(delay_ * 2, std::chrono::seconds(kRetryMax));
    retry_.startSingleShot(wait, [this, generation] {
        if (!closed_)
            ports_.retryDue(generation);
    });
}

void StatusReport::close()
{
    closed_ = true;
    retry_.stop();
}

} // namespace tvy
