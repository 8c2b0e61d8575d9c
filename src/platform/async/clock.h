#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace tvy {

using Millis = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;
using SystemTime = std::chrono::system_clock::time_point;

// The one source of time and timers of the program. Intervals use the steady
// clock, wall-clock values the system clock. Tests install a FakeClock so that
// timers run without sleeping.
class Clock {
public:
    using TimerId = std::uint64_t;

    virtual ~Clock() = default;
    virtual SteadyTime steadyNow() const = 0;
    virtual SystemTime systemNow() const = 0;

    // Calls `callback` on the calling thread's event loop after `interval`;
    // again every `interval` when `repeat` is true, until cancelled. The id is
    // never 0.
    virtual TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) = 0;
    // Cancelling an unknown or finished timer does nothing.
    virtual void cancelTimer(TimerId id) = 0;
};

// The clock in force (the real one unless a test installed another).
Clock& clock();
// Installs `c` (not owned) or, with nullptr, the real clock again.
void setClock(Clock* c);

// Real time on the Qt event loop of the thread that starts each timer.
class RealClock final : public Clock {
public:
    RealClock();
    ~RealClock() override;
    SteadyTime steadyNow() const override;
    SystemTime systemNow() const override;
    TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) override;
    void cancelTimer(TimerId id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Time that moves only when told. Timers fire inside advance(), in due order,
// with the clock set to each timer's due time while it runs.
class FakeClock final : public Clock {
public:
    explicit FakeClock(SystemTime wallStart = SystemTime{std::chrono::hours(24 * 365 * 56)});
    SteadyTime steadyNow() const override { return steady_; }
    SystemTime systemNow() const override { return system_; }
    TimerId startTimer(Millis interval, bool repeat, std::function<void()> callback) override;
    void cancelTimer(TimerId id) override;

    // Moves time forward by `d`, firing every timer that falls due on the way
    // (also those started by callbacks, when due within the step).
    void advance(Millis d);
    // Fires the timers due now (0 ms timers) without moving time.
    void runDue() { advance(Millis{0}); }
    // Sets the wall clock alone (the steady clock never goes back).
    void setSystemTime(SystemTime t) { system_ = t; }
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    struct Entry {
        SteadyTime due;
        Millis interval;
        bool repeat;
        std::shared_ptr<std::function<void()>> callback;
    };
    SteadyTime steady_{};
    SystemTime system_;
    TimerId nextId_ = 1;
    std::map<TimerId, Entry> timers_;
};

// A timer owned by a C++ object: stops when destroyed or restarted. It is
// neither copied nor moved, since its callback may refer to its owner.
class Timer {
public:
    Timer() = default;
    ~Timer() { stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void startSingleShot(Millis interval, std::function<void()> callback);
    void startPeriodic(Millis interval, std::function<void()> callback);
    void stop();
    bool isActive() const { return id_ != 0; }

private:
    Clock::TimerId id_ = 0;
};

} // namespace tvy
