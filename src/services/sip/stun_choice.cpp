/*
 * Finds an answering STUN server by probing a list in parallel and remembering each outcome.
 * choose() lets warm() start the missing probes, then returns a remembered server or waits on the
 * running ones. A probe writes its outcome to known_ and then calls the callbacks left in
 * waiters_. running_ holds the probe tasks, so a URL has one probe at a time.
 */
#include "services/sip/stun_choice.h"

#include "base/app_logs.h"
#include "platform/async/clock.h"
#include "platform/async/completer.h"
#include "platform/webrtc/main_thread.h"
#include "services/sip/turn_probe.h"

namespace tvy::sipconfig {

namespace {
constexpr const char* kStunChoiceTag = "SIPUARepository";
}

StunChoice::StunChoice(StunProbe probe) : probe_(std::move(probe))
{
    // probeTarget strips only a turn prefix, so the scheme is swapped: "stun:a:3478" is probed as
    // "turn:a:3478".
    if (!probe_)
        probe_ = [](std::string url) {
            // The TURN probe's UDP Binding Request, to the STUN server's host and port.
            std::string hostPort = url.rfind("stun:", 0) == 0 ? url.substr(5) : url;
            return isTurnServerReachable("turn:" + hostPort);
        };
}

StunChoice::~StunChoice() = default;

bool StunChoice::fresh(const std::string& url) const
{
    auto it = known_.find(url);
    return it != known_.end() && clock().steadyNow() - it->second.at < kFresh;
}

std::optional<std::string> StunChoice::knownAnswering(const std::vector<std::string>& urls) const
{
    for (const auto& u : urls)
        if (auto it = known_.find(u); it != known_.end() && it->second.answers && fresh(u))
            return u;
    return std::nullopt;
}

Task<void> StunChoice::probe(std::string url)
{
    // A probe may outlive its choice (a test's, say): it then ends at its
    // wait, as cancelled, and touches nothing.
    co_await bindTo(lifetime_);
    bool answers = false;
    try {
        // A probe that fails counts as no answer, while a cancelled one leaves known_ as it was.
        answers = co_await probe_(url);
    } catch (const Cancelled&) {
        throw;
    } catch (...) {
    }
    known_[url] = {answers, clock().steadyNow()};
    // Taken out of the map first, so a callback that adds a waiter cannot change the vector being
    // walked.
    auto waiting = std::move(waiters_[url]);
    waiters_.erase(url);
    for (auto& w : waiting)
        w(answers);
}

void StunChoice::warm(const std::vector<std::string>& urls)
{
    // A finished task left in the map would block a new probe of its URL.
    std::erase_if(running_, [](const auto& r) { return r.second.isDone(); });
    for (const auto& u : urls)
        if (!fresh(u) && !running_.count(u))
            running_.emplace(u, probe(u));
}

Task<std::optional<std::string>> StunChoice::choose(std::vector<std::string> urls)
{
    warm(urls);
    if (auto known = knownAnswering(urls))
        co_return known;
    // Nothing known to answer: the first server to answer now.
    struct Race {
        Completer<std::optional<std::string>> done;
        std::size_t left = 0;
    };
    // Shared with the callbacks, which outlive this call when one server answers ahead of the
    // others.
    auto race = std::make_shared<Race>();
    for (const auto& u : urls) {
        auto r = running_.find(u);
        if (r == running_.end() || r->second.isDone())
            continue;
        ++race->left;
        waiters_[u].push_back([race, u](bool answers) {
            // With two servers, a yes followed by a no calls complete twice, so done has to accept
            // repeats.
            --race->left;
            if (answers)
                race->done.complete(u);
            else if (race->left == 0)
                race->done.complete(std::nullopt);
        });
    }
    // No probe is left to wait for, as when each server was found silent within kFresh.
    if (race->left == 0)
        co_return std::nullopt;
    auto chosen = co_await race->done;
    log.d(kStunChoiceTag, "chooseStunServer: " + chosen.value_or("none answered"));
    co_return chosen;
}

StunChoice& stunChoice()
{
    static StunChoice* c = new StunChoice();
    return *c;
}

} // namespace tvy::sipconfig
