#pragma once

// The STUN server a call uses: the ICE agent takes only one, so of the
// configured list the session gets one that answers a STUN Binding Request.
// Answers are remembered for a while, so a call normally takes a server
// known to answer at once; the agent warms the list when it starts.

#include "platform/async/lifetime.h"
#include "platform/async/task.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy::sipconfig {

// "stun:host:port" URLs in order of preference; a probe answers true when
// the server answered.
using StunProbe = std::function<Task<bool>(std::string url)>;

class StunChoice {
public:
    explicit StunChoice(StunProbe probe = {});
    ~StunChoice();
    StunChoice(const StunChoice&) = delete;
    StunChoice& operator=(const StunChoice&) = delete;

    // The first server of `urls` known to answer; when none is known yet,
    // the first to answer a probe now (none when no server answers within
    // the probe's time-out). Servers not recently probed are probed again in
    // the background.
    Task<std::optional<std::string>> choose(std::vector<std::string> urls);
    // Probes the servers not recently probed, without waiting.
    void warm(const std::vector<std::string>& urls);

    // How long an answer (or its absence) is trusted.
    static constexpr std::chrono::seconds kFresh{300};

private:
    struct Known {
        bool answers = false;
        std::chrono::steady_clock::time_point at;
    };
    std::optional<std::string> knownAnswering(const std::vector<std::string>& urls) const;
    bool fresh(const std::string& url) const;
    Task<void> probe(std::string url);

    StunProbe probe_;
    std::map<std::string, Known> known_;
    std::map<std::string, Task<void>> running_;
    std::map<std::string, std::vector<std::function<void(bool)>>> waiters_;
    // Probes still running when the choice is gone find this false.
    Lifetime lifetime_; // the last member: a probe answering after the choice is gone stops
};

// The process's choice, over the UDP STUN probe of the TURN servers.
StunChoice& stunChoice();

} // namespace tvy::sipconfig
