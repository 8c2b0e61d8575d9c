/*
 * Checks whether a call's sent packet count grows and restarts its capture when it does not.
 * check() starts a run per call id, run() keeps runs of one call from overlapping, and sample()
 * does the measuring. All of them share one stop source, which close() triggers for good.
 */
#include "bloc/voip/capture_watchdog.h"

#include "base/app_logs.h"
#include "platform/async/awaitables.h"

namespace tvy {

namespace {
constexpr const char* kCaptureWatchdogTag = "CaptureWatchdog";
}

CaptureWatchdog::CaptureWatchdog(Ports ports) : ports_(std::move(ports)) {}

CaptureWatchdog::~CaptureWatchdog()
{
    close();
}

void CaptureWatchdog::close()
{
    stop_.request_stop();
}

void CaptureWatchdog::check(const std::string& id)
{
    if (closed())
        return;
    // The vector owns the running coroutines; finished ones are cleared out here, on the next
    // check.
    std::erase_if(tasks_, [](const Task<void>& t) { return t.isDone(); });
    // run() takes the id by value, so the coroutine keeps its own copy after the caller's string
    // is gone.
    tasks_.push_back(withStopToken(stop_.get_token(), [&] { return run(id); }));
}

Task<void> CaptureWatchdog::run(std::string id)
{
    if (running_.contains(id)) {
        // The set holds an id once, so several requests during a run lead to one follow-up.
        requestedAgain_.insert(id);
        co_return;
    }
    running_.insert(id);
    try {
        co_await sample(id);
    } catch (const Cancelled&) {
        co_return;
    } catch (const std::exception& e) {
        if (closed())
            co_return;
        log.e(kCaptureWatchdogTag, "_restartCaptureIfStalled: id:" + id, e);
    }
    if (closed())
        co_return;
    // Cleared before check(), or the follow-up would find the id still running and only queue
    // itself again.
    running_.erase(id);
    if (requestedAgain_.erase(id))
        check(id);
}

Task<void> CaptureWatchdog::sample(std::string id)
{
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        const std::string n = std::to_string(attempt);
        std::optional<std::int64_t> first, second;
        first = co_await ports_.packetsSent(id);
        // Asked again after each wait, as the watchdog may have been closed meanwhile.
        if (closed())
            co_return;
        co_await delay(kSampleInterval);
        if (closed())
            co_return;
        if (first)
            second = co_await ports_.packetsSent(id);
        if (closed())
            co_return;
        if (!first || !second) {
            log.w(kCaptureWatchdogTag, "_restartCaptureIfStalled id:" + id + ": no outbound stats, attempt " + n);
            co_return;
        }
        // 100→125 means the audio flows and ends the check; 100→100 counts as stalled.
        if (*second > *first) {
            log.d(kCaptureWatchdogTag, "_restartCaptureIfStalled id:" + id + ": capture flows after unhold: " +
                            std::to_string(*first) + "→" + std::to_string(*second) + ", attempt " + n);
            co_return;
        }
        // Asked right before the restart, because the call may have been held or muted during the
        // sampling.
        if (!ports_.mayRestart(id))
            co_return;
        log.w(kCaptureWatchdogTag, "_restartCaptureIfStalled id:" + id + ": outbound RTP stalled after unhold (" +
                        std::to_string(*first) + "→" + std::to_string(*second) + "), restarting capture, attempt " +
                        n);
        ports_.restart(id);
    }
    log.w(kCaptureWatchdogTag, "_restartCaptureIfStalled id:" + id + ": capture still stalled after " + std::to_string(kAttempts) +
                    " restarts");
}

} // namespace tvy
