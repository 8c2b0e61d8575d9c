#include "platform/webrtc/candidate_gathering.h"

#include "platform/async/clock.h"
#include "platform/webrtc/ice_servers.h"
#include "platform/webrtc/open_waits.h"

namespace tvy::webrtc {

namespace {

// In relay-only mode an offer or answer without a relayed candidate is of no
// use: it waits past the gathering time-out for the first one (a relay over
// TLS takes a TCP and a TLS handshake more), up to this long.
constexpr std::chrono::milliseconds kRelayWaitLimit{10000};
// webrtcbin 1.22 can report gathering complete before it hands over the
// last candidate: a description still short of the candidates wanted then
// waits this long more for it.
constexpr std::chrono::milliseconds kLateCandidateLimit{1000};

} // namespace

CandidateGathering::CandidateGathering(const MediaSessionConfig& config, const IceServers& servers, OpenWaits& waits)
    : config_(config), servers_(servers), waits_(waits)
{
}

void CandidateGathering::add(unsigned mline, std::string candidate)
{
    candidates_.emplace_back(mline, std::move(candidate));
    if (enough())
        release();
}

void CandidateGathering::setComplete(bool complete)
{
    complete_ = complete;
    if (complete)
        release();
}

void CandidateGathering::clear()
{
    candidates_.clear();
    complete_ = false;
}

bool CandidateGathering::enough() const
{
    bool host = false, relay = false;
    for (const auto& [mline, c] : candidates_) {
        host |= c.find(" typ host") != std::string::npos;
        relay |= c.find(" typ relay") != std::string::npos;
    }
    if (config_.iceTransportPolicy == IceTransportPolicy::Relay)
        return relay;
    return host && (relay || !servers_.hasTurnServers());
}

void CandidateGathering::release()
{
    auto waiters = std::move(waiters_);
    waiters_.clear();
    for (auto& w : waiters)
        w.complete(true);
}

// Resumes when the candidates are enough or gathering ended (true), or
// after `limit` (false).
Task<bool> CandidateGathering::news(std::chrono::milliseconds limit)
{
    Completer<bool> p;
    waiters_.push_back(p);
    Timer timer;
    timer.startSingleShot(limit, [p]() mutable { p.complete(false); });
    auto done = waits_.add(p);
    co_return co_await p;
}

Task<void> CandidateGathering::wait()
{
    if (enough())
        co_return;
    // Released by the candidates wanted or by the end of gathering.
    bool complete = complete_ || co_await news(config_.iceGatheringTimeout);
    if (enough())
        co_return;
    if (!complete && config_.iceTransportPolicy == IceTransportPolicy::Relay) {
        // Relay-only and the time-out passed without a relayed candidate:
        // the description would be useless; wait on (bounded) for a late
        // one, such as a relay over TLS.
        complete = co_await news(kRelayWaitLimit);
        if (enough())
            co_return;
    }
    // webrtcbin may say gathering is done just before it hands over the last
    // candidate (the relayed one, whose allocation ends the gathering): a
    // description sent without it gets no checks through our relay, and
    // with a relay-only far side none at all.
    if (complete)
        co_await news(kLateCandidateLimit);
}

} // namespace tvy::webrtc
