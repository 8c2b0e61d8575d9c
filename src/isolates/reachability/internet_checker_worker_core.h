#pragma once

// The reachability worker's logic without a thread: rounds of probes, the
// round chain and timer, and the verdict. It runs on whatever thread owns it,
// takes its time and timers from the given clock, connects through the given
// prober and hands every outgoing message to `sink`. The worker thread wraps
// it with a real clock and TCP prober; tests drive it with a FakeClock.

#include "isolates/reachability/internet_checker_messages.h"
#include "isolates/reachability/internet_checker_state_machine.h"

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvy {

class ReachabilityProber {
public:
    // One connection attempt; destroying it aborts the attempt and its
    // callback never runs.
    class Attempt {
    public:
        virtual ~Attempt() = default;
    };
    virtual ~ReachabilityProber() = default;
    // Opens a bare TCP connection (no TLS, nothing sent) and closes it at
    // once. `done` runs later on the calling thread, at most once, with
    // whether the connection was made.
    virtual std::unique_ptr<Attempt> connect(const ProbeDestination& destination, std::function<void(bool)> done) = 0;
};

class InternetCheckerWorkerCore {
public:
    using Sink = std::function<void(InternetCheckerMessage)>;
    using FatalHandler = std::function<void(std::exception_ptr)>;

    InternetCheckerWorkerCore(InternetCheckerConfig config, Clock& clock, ReachabilityProber& prober, Sink sink);
    ~InternetCheckerWorkerCore();
    InternetCheckerWorkerCore(const InternetCheckerWorkerCore&) = delete;
    InternetCheckerWorkerCore& operator=(const InternetCheckerWorkerCore&) = delete;

    // Starts the first round (the handshake is the shell's).
    void start();
    void handle(const InternetCheckerCommand& command);
    // Stops every timer and probe; nothing is sent afterwards.
    void dispose();

    // Called when one of the core's own callbacks throws: the worker is then
    // in an unknown state and its thread ends.
    void setFatalHandler(FatalHandler h) { fatal_ = std::move(h); }

    std::optional<bool> verdict() const { return machine_.verdict(); }
    int failureCount() const { return machine_.failureCount(); }
    int roundNumber() const { return round_; }
    bool isRoundRunning() const { return current_.has_value(); }
    bool hasNetworkInterface() const { return hasLink_; }

private:
    struct RoundRequest {
        bool notify = true;
        std::optional<int> refreshId;
        bool scheduled = false; // moves the round timer when done
    };
    struct Probe {
        int round = 0;
        int tier = 0;
        std::string authority;
        SteadyTime started;
        Clock::TimerId timeout = 0;
        std::unique_ptr<ReachabilityProber::Attempt> attempt;
    };

    void send(InternetCheckerMessage m);
    void log(std::string message, std::optional<std::string> error = {}, bool isDebug = false);
    template <class F>
    std::function<void()> guarded(F f);

    void scheduleImmediateRound();
    void enqueue(RoundRequest r);
    void pump();
    void runRound(const RoundRequest& r);
    void startTier(int tier);
    void startProbe(int tier, const ProbeDestination& d);
    void finishProbe(std::uint64_t id, bool ok);
    void finishRound(bool reachable);
    void rescheduleTimer();

    InternetCheckerConfig config_;
    Clock& clock_;
    ReachabilityProber& prober_;
    Sink sink_;
    FatalHandler fatal_;
    InternetCheckerStateMachine machine_;
    std::vector<std::vector<ProbeDestination>> tiers_;

    std::deque<RoundRequest> queue_;
    std::optional<RoundRequest> current_;
    bool pumping_ = false;
    int round_ = 0;
    int lastReported_ = 0;
    int tier_ = 0;
    int tierPending_ = 0;
    std::optional<std::string> via_;
    std::map<std::string, std::int64_t> timings_;
    std::map<std::uint64_t, Probe> probes_;
    std::uint64_t nextProbe_ = 1;
    Clock::TimerId roundTimer_ = 0;
    Clock::TimerId watchdog_ = 0;
    bool hasLink_ = true;
    bool disposed_ = false;
};

} // namespace tvy
