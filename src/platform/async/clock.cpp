#include "platform/async/clock.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <vector>

namespace tvy {

namespace {
RealClock& realClock()
{
    static RealClock c;
    return c;
}
Clock* g_clock = nullptr;
} // namespace

Clock& clock() { return g_clock ? *g_clock : realClock(); }
void setClock(Clock* c) { g_clock = c; }

// ---- RealClock --------------------------------------------------------------

struct RealClock::Impl {
    // Timers live in the thread that started them; the map is touched only
    // from the thread that owns each entry, and ids are unique process-wide.
    std::atomic<TimerId> nextId{1};
};

namespace {
// Every timer of a thread hangs off a per-thread registry so a cancel from the
// same thread finds it.
struct ThreadTimers {
    std::map<Clock::TimerId, QTimer*> timers;
    ~ThreadTimers()
    {
        for (auto& [id, t] : timers)
            delete t;
    }
};
ThreadTimers& threadTimers()
{
    thread_local ThreadTimers t;
    return t;
}
} // namespace

RealClock::RealClock() : impl_(std::make_unique<Impl>()) {}
RealClock::~RealClock() = default;

SteadyTime RealClock::steadyNow() const { return std::chrono::steady_clock::now(); }
SystemTime RealClock::systemNow() const { return std::chrono::system_clock::now(); }

namespace {
// A QTimer counts in int milliseconds (about 24.8 days).
constexpr Millis::rep kLongestQtInterval = std::numeric_limits<int>::max();

// A one-shot timer leaves the table before its callback runs, so the
// callback may start a new timer or cancel others freely; the QTimer
// itself is deleted later because it is still inside its own signal.
void forgetFiredTimer(Clock::TimerId id)
{
    auto& map = threadTimers().timers;
    auto it = map.find(id);
    if (it != map.end()) {
        it->second->deleteLater();
        map.erase(it);
    }
}

// A timer longer than a QTimer can count runs in steps until it is due.
void startLongTimer(Clock::TimerId id, QTimer* timer, Millis interval, bool repeat, std::function<void()> callback)
{
    auto due = std::make_shared<SteadyTime>(std::chrono::steady_clock::now() + interval);
    auto arm = [timer, due] {
        const auto left = std::chrono::duration_cast<Millis>(*due - std::chrono::steady_clock::now()).count();
        timer->start(static_cast<int>(std::clamp<Millis::rep>(left, 0, kLongestQtInterval)));
    };
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, timer, [id, repeat, interval, due, arm, cb = std::move(callback)]() {
        if (std::chrono::steady_clock::now() < *due) {
            arm();
            return;
        }
        if (repeat) {
            *due += interval;
            arm();
        } else {
            forgetFiredTimer(id);
        }
        cb();
    });
    threadTimers().timers.emplace(id, timer);
    arm();
}
} // namespace

Clock::TimerId RealClock::startTimer(Millis interval, bool repeat, std::function<void()> callback)
{
    const TimerId id = impl_->nextId.fetch_add(1);
    auto* timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    if (interval.count() > kLongestQtInterval) {
        startLongTimer(id, timer, interval, repeat, std::move(callback));
        return id;
    }
    timer->setSingleShot(!repeat);
    timer->setInterval(static_cast<int>(std::max<Millis::rep>(0, interval.count())));
    QObject::connect(timer, &QTimer::timeout, timer, [id, repeat, cb = std::move(callback)]() {
        if (!repeat)
            forgetFiredTimer(id);
        cb();
    });
    threadTimers().timers.emplace(id, timer);
    timer->start();
    return id;
}

void RealClock::cancelTimer(TimerId id)
{
    auto& map = threadTimers().timers;
    auto it = map.find(id);
    if (it == map.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    map.erase(it);
}

// ---- FakeClock --------------------------------------------------------------

FakeClock::FakeClock(SystemTime wallStart) : system_(wallStart) {}

Clock::TimerId FakeClock::startTimer(Millis interval, bool repeat, std::function<void()> callback)
{
    const TimerId id = nextId_++;
    if (interval.count() < 0)
        interval = Millis{0};
    timers_.emplace(id, Entry{steady_ + interval, interval, repeat,
                              std::make_shared<std::function<void()>>(std::move(callback))});
    return id;
}

void FakeClock::cancelTimer(TimerId id) { timers_.erase(id); }

void FakeClock::advance(Millis d)
{
    const SteadyTime target = steady_ + d;
    for (;;) {
        // The earliest due timer within the step; ties fire in start order.
        auto next = timers_.end();
        for (auto it = timers_.begin(); it != timers_.end(); ++it) {
            if (it->second.due <= target && (next == timers_.end() || it->second.due < next->second.due))
                next = it;
        }
        if (next == timers_.end())
            break;
        const auto step = next->second.due - steady_;
        steady_ = next->second.due;
        system_ += std::chrono::duration_cast<SystemTime::duration>(step);
        auto cb = next->second.callback;
        if (next->second.repeat) {
            // A 0 ms periodic timer would spin forever inside one step.
            next->second.due += std::max(next->second.interval, Millis{1});
        } else {
            timers_.erase(next);
        }
        (*cb)();
    }
    const auto rest = target - steady_;
    steady_ = target;
    system_ += std::chrono::duration_cast<SystemTime::duration>(rest);
}

// ---- Timer ------------------------------------------------------------------

void Timer::startSingleShot(Millis interval, std::function<void()> callback)
{
    stop();
    id_ = clock().startTimer(interval, false, [this, cb = std::move(callback)]() {
        id_ = 0;
        cb();
    });
}

void Timer::startPeriodic(Millis interval, std::function<void()> callback)
{
    stop();
    id_ = clock().startTimer(interval, true, std::move(callback));
}

void Timer::stop()
{
    if (id_ != 0) {
        clock().cancelTimer(id_);
        id_ = 0;
    }
}

} // namespace tvy
