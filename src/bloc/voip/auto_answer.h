#pragma once

// The auto-answer countdown: which ringing call it may run for, its progress
// ticks, the beep a second before it ends, and the pause after the last
// conversation. The engine turns its callbacks into its own events.

#include "bloc/voip/voip_state.h"
#include "platform/async/clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tvy {

struct AutoAnswerSettings;
struct EffectiveAutoAnswerSettings;

class AutoAnswer {
public:
    struct Hooks {
        // The countdown moved on (0..1, below 1).
        std::function<void(double progress)> progress;
        // The countdown of `id` ran out.
        std::function<void(const std::string& id)> complete;
        // A second before the end.
        std::function<void()> beep;
    };
    static constexpr Millis kTick{50};

    explicit AutoAnswer(Hooks hooks);
    AutoAnswer(const AutoAnswer&) = delete;
    AutoAnswer& operator=(const AutoAnswer&) = delete;

    // The queued incoming call (ringing, not answered) that began first.
    static std::optional<std::string> firstQueuedIncomingCallId(const CallMap& calls);
    // Whether a countdown may run for `id`: it is the one under countdown, or,
    // with none under countdown, the first queued incoming call.
    static bool shouldStartForCall(const std::optional<std::string>& autoAnswerCallId, const CallMap& calls,
                                   const std::string& id);
    // Whether the agent may be answered for: enabled, Online, no other call in
    // conversation, and the pause after the last conversation is over.
    static bool canStart(const AppStatus& status, const CallMap& calls, const std::string& id,
                         std::optional<SteadyTime> lastConversationEnd, SteadyTime now,
                         const EffectiveAutoAnswerSettings& settings);
    // A ringing call that waits for its answer.
    static bool isQueued(const ExtendedCall& call);

    // Whether a countdown for `id` may start now, by the rules above.
    bool mayStart(const AppStatus& status, const CallMap& calls, const std::string& id,
                  const EffectiveAutoAnswerSettings& settings) const;
    // Starts (or starts over) the countdown of the queued call `id` when the
    // agent's own settings, the managed ones and the rules above allow it
    // and no other call's countdown runs; false when it did not start.
    bool begin(const VoIPState& state, const AutoAnswerSettings& local, const std::string& id);
    // The countdown as the call screen shows it; each gives the state `s`
    // becomes, none when it stays.
    // Begins the countdown of `id` as `begin` allows it, shown from 0.
    std::optional<VoIPState> started(const VoIPState& s, const AutoAnswerSettings& local, const std::string& id);
    // A tick: late ticks of a countdown that has ended are dropped, and a
    // change under a hundredth is not shown (the end always is).
    static std::optional<VoIPState> progressed(const VoIPState& s, double progress);
    // The countdown stops and is shown no more.
    std::optional<VoIPState> stopped(const VoIPState& s);
    // Starts (or starts over) the countdown of `id`.
    void start(const std::string& id, std::int64_t delaySeconds);
    // Stops the countdown's ticks and beep.
    void cancel();
    bool isRunning() const { return progressTimer_.isActive(); }
    // A call that was in conversation left the table: the pause starts now.
    void noteConversationEnded() { lastConversationEnd_ = clock().steadyNow(); }
    std::optional<SteadyTime> lastConversationEnd() const { return lastConversationEnd_; }
    void close() { cancel(); }

private:
    Hooks hooks_;
    Timer progressTimer_;
    Timer beepTimer_;
    SteadyTime start_{};
    std::int64_t delaySeconds_ = 0;
    // When the last call that was in conversation left the table.
    std::optional<SteadyTime> lastConversationEnd_;
};

} // namespace tvy
