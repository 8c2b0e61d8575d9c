/*
 * Decides whether the internet is reachable by running queued rounds of connection attempts one at
 * a time. Start-up, link changes, refresh commands and the round timer each queue a request; a
 * round probes the first tier and moves to the next only when all of a tier's probes failed. The
 * first success, the last failure or the watchdog ends the round, which updates the verdict,
 * reports it and lets the next request start. Work continues through timer and prober callbacks,
 * so round numbers and probe ids tell current results from stale ones.
 */
#include "isolates/reachability/internet_checker_worker_core.h"

namespace tvy {

std::string describeFailure(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown error";
    }
}

InternetCheckerWorkerCore::InternetCheckerWorkerCore(InternetCheckerConfig config, Clock& clock,
                                                     ReachabilityProber& prober, Sink sink)
    : config_(std::move(config)), clock_(clock), prober_(prober), sink_(std::move(sink)),
      machine_(config_.failureThreshold, config_.wakeGrace)
{
}

InternetCheckerWorkerCore::~InternetCheckerWorkerCore() { dispose(); }

template <class F>
std::function<void()> InternetCheckerWorkerCore::guarded(F f)
{
    // Timer and prober callbacks run through this, so a throw goes to the fatal handler instead of
    // into the code that called them.
    return [this, f = std::move(f)]() mutable {
        try {
            f();
        } catch (...) {
            if (fatal_)
                fatal_(std::current_exception());
        }
    };
}

void InternetCheckerWorkerCore::send(InternetCheckerMessage m)
{
    if (!disposed_ && sink_)
        sink_(std::move(m));
}

void InternetCheckerWorkerCore::log(std::string message, std::optional<std::string> error, bool isDebug)
{
    send(WorkerLogMessage{std::move(message), std::move(error), std::nullopt, isDebug});
}

void InternetCheckerWorkerCore::start()
{
    tiers_.clear();
    // An unusable URL costs only itself. A tier may end up empty; startTier() passes over it, and
    // with no destination left a round reports unreachable.
    std::vector<std::string> urls[2] = {config_.primaryUrls, {}};
    if (!config_.fallbackUrl.empty())
        urls[1].push_back(config_.fallbackUrl);
    for (auto& tierUrls : urls) {
        std::vector<ProbeDestination> tier;
        for (const auto& url : tierUrls) {
            try {
                tier.push_back(ProbeDestination::fromUrl(url));
            } catch (const std::exception& e) {
                log("skipping destination " + url, e.what());
            }
        }
        tiers_.push_back(std::move(tier));
    }
    scheduleImmediateRound();
}

void InternetCheckerWorkerCore::handle(const InternetCheckerCommand& command)
{
    if (disposed_)
        return;
    if (auto* c = std::get_if<ConnectivityChangedCommand>(&command)) {
        // A running round is not stopped, but finishRound() reads hasLink_ at its end, so a link
        // lost midway already counts there.
        hasLink_ = c->hasNetworkInterface;
        scheduleImmediateRound();
    } else if (auto* r = std::get_if<RefreshReachabilityCommand>(&command)) {
        // A refresh answers on its own and leaves the round timer alone.
        enqueue(RoundRequest{false, r->id, false});
    } else if (std::holds_alternative<BeginWakeGraceCommand>(command)) {
        machine_.beginWakeGrace(clock_.steadyNow());
    }
}

void InternetCheckerWorkerCore::dispose()
{
    if (disposed_)
        return;
    // Set first so that send() and enqueue() do nothing from here on. Clearing probes_ destroys
    // the attempts, which aborts them.
    disposed_ = true;
    clock_.cancelTimer(roundTimer_);
    clock_.cancelTimer(watchdog_);
    roundTimer_ = watchdog_ = 0;
    for (auto& [id, p] : probes_)
        clock_.cancelTimer(p.timeout);
    probes_.clear();
    queue_.clear();
    current_.reset();
}

void InternetCheckerWorkerCore::scheduleImmediateRound() { enqueue(RoundRequest{true, std::nullopt, true}); }

void InternetCheckerWorkerCore::enqueue(RoundRequest r)
{
    if (disposed_)
        return;
    queue_.push_back(std::move(r));
    pump();
}

// Rounds never overlap: the next one starts when the running one reported.
void InternetCheckerWorkerCore::pump()
{
    // Without a link runRound() finishes at once and finishRound() calls back here. The flag makes
    // that inner call return, so the loop takes the queued requests in turn instead of nesting.
    if (pumping_)
        return;
    pumping_ = true;
    while (!disposed_ && !current_ && !queue_.empty()) {
        RoundRequest r = queue_.front();
        queue_.pop_front();
        runRound(r);
    }
    pumping_ = false;
}

void InternetCheckerWorkerCore::runRound(const RoundRequest& r)
{
    current_ = r;
    ++round_;
    timings_.clear();
    via_.reset();
    if (!hasLink_) {
        // Without a link there is nothing to probe: offline at once.
        finishRound(false);
        return;
    }
    const int round = round_;
    // A backstop: with the default 3000 ms per probe two tiers time out after about 6000 ms, while
    // this fires at 12000 ms. The round number keeps it from ending a later round.
    watchdog_ = clock_.startTimer(config_.roundWatchdog(), false, guarded([this, round] {
        watchdog_ = 0;
        if (current_ && round_ == round)
            finishRound(false);
    }));
    try {
        startTier(0);
    } catch (...) {
        log("round failed", describeFailure(std::current_exception()));
        if (current_ && round_ == round)
            finishRound(false);
    }
}

void InternetCheckerWorkerCore::startTier(int tier)
{
    for (; tier < int(tiers_.size()); ++tier) {
        if (tiers_[tier].empty())
            continue;
        tier_ = tier;
        // Set before any probe starts, since finishProbe() counts this down to know when the tier
        // has failed.
        tierPending_ = int(tiers_[tier].size());
        for (const auto& d : tiers_[tier])
            startProbe(tier, d);
        return;
    }
    finishRound(false);
}

void InternetCheckerWorkerCore::startProbe(int tier, const ProbeDestination& d)
{
    // Ids are not reused between rounds. The time-out and the prober's callback share one id, and
    // whichever comes first removes the entry, so the other finds nothing.
    const std::uint64_t id = nextProbe_++;
    Probe& p = probes_[id];
    p.round = round_;
    p.tier = tier;
    p.authority = d.authority;
    p.started = clock_.steadyNow();
    p.timeout = clock_.startTimer(config_.probeTimeout, false, guarded([this, id] { finishProbe(id, false); }));
    try {
        p.attempt = prober_.connect(d, [this, id](bool ok) { guarded([this, id, ok] { finishProbe(id, ok); })(); });
    } catch (...) {
        // A probe that throws counts as failed, reported like any other
        // outcome: later, never from within this loop.
        clock_.cancelTimer(p.timeout);
        p.timeout = clock_.startTimer(Millis{0}, false, guarded([this, id] { finishProbe(id, false); }));
    }
}

void InternetCheckerWorkerCore::finishProbe(std::uint64_t id, bool ok)
{
    auto it = probes_.find(id);
    if (it == probes_.end())
        return;
    Probe p = std::move(it->second);
    probes_.erase(it);
    clock_.cancelTimer(p.timeout);
    const auto ms = std::chrono::duration_cast<Millis>(clock_.steadyNow() - p.started).count();
    // A success ends the round while slower probes go on. One of round 4 that returns after the
    // report is logged as late; it cannot finish or fail round 5.
    const bool inRound = current_ && p.round == round_;
    // A late probe keeps its own round number: it never touches the timings
    // or `via` of a later round.
    if (p.round == round_)
        timings_[p.authority] = ms;
    if (ok && inRound && !via_)
        via_ = p.authority;
    if (p.round <= lastReported_)
        log("late timing round:" + std::to_string(p.round) + " " + p.authority + ":" + std::to_string(ms) +
                "ms reachable:" + (ok ? "true" : "false"),
            std::nullopt, true);
    // The attempt goes last: it may be the caller of this function.
    p.attempt.reset();
    if (!inRound || p.tier != tier_)
        return;
    if (ok) {
        finishRound(true);
    } else if (--tierPending_ == 0) {
        startTier(tier_ + 1);
    }
}

void InternetCheckerWorkerCore::finishRound(bool reachable)
{
    if (!current_)
        return;
    const RoundRequest r = *current_;
    current_.reset();
    clock_.cancelTimer(watchdog_);
    watchdog_ = 0;
    lastReported_ = round_;
    const auto change = machine_.registerRound(hasLink_, reachable, clock_.steadyNow());
    send(RoundCompletedMessage{reachable, reachable ? via_ : std::nullopt, timings_, change, r.notify});
    // A refresh is answered with the verdict, not with this round's outcome: online with a
    // threshold of 3, one failed round still gives true. Before any verdict exists the answer is
    // false.
    const bool result = machine_.verdict().value_or(false);
    if (r.refreshId)
        send(RefreshResultMessage{*r.refreshId, result});
    if (r.scheduled)
        rescheduleTimer();
    pump();
}

void InternetCheckerWorkerCore::rescheduleTimer()
{
    if (disposed_)
        return;
    clock_.cancelTimer(roundTimer_);
    // Online with one counted failure is not healthy, so by default the next round comes after
    // 1000 ms instead of 5000 ms.
    const bool healthy = machine_.verdict() == true && machine_.failureCount() == 0;
    roundTimer_ = clock_.startTimer(healthy ? config_.stableInterval : config_.unstableInterval, false,
                                    guarded([this] {
                                        roundTimer_ = 0;
                                        scheduleImmediateRound();
                                    }));
}

} // namespace tvy
