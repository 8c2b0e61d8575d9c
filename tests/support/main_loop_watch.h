#pragma once

// Tells when the main thread stops answering its event loop (it waits for
// something that never comes: a streaming thread, a lock). While a watch
// lives, a thread of its own asks the loop for an answer every 100 ms; when
// none came within `bound`, it marks the step then under way as stalled and
// runs `rescue` (from its own thread) once, which should free the main
// thread so that the test can report it. Without a rescue a stalled main
// thread can never get back to the test: the process then ends with the
// step's name, as a failure.
//
//   MainLoopWatch watch;
//   watch.step("unhold");
//   ... drive the step, spinning the event loop ...
//   EXPECT_FALSE(watch.stalled()) << watch.stalledStep();

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace tvy::test {

class MainLoopWatch {
public:
    explicit MainLoopWatch(std::chrono::milliseconds bound = std::chrono::seconds(10), std::function<void()> rescue = {})
        : bound_(bound), rescue_(std::move(rescue)), state_(std::make_shared<State>())
    {
        state_->answered = Clock::now().time_since_epoch().count();
        watcher_ = std::thread([this] { watch(); });
    }
    ~MainLoopWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        watcher_.join();
    }
    MainLoopWatch(const MainLoopWatch&) = delete;
    MainLoopWatch& operator=(const MainLoopWatch&) = delete;

    // Names what the main thread does from now on.
    void step(std::string name)
    {
        std::lock_guard lock(mutex_);
        step_ = std::move(name);
    }
    bool stalled() const { return stalled_.load(); }
    std::string stalledStep() const
    {
        std::lock_guard lock(mutex_);
        return stalled_ ? "the main thread stopped answering during \"" + stalledStep_ + "\"" : std::string();
    }

private:
    using Clock = std::chrono::steady_clock;
    // Outlives the watch: an answer queued late lands here.
    struct State {
        std::atomic<Clock::rep> answered{0};
    };

    void watch()
    {
        std::unique_lock lock(mutex_);
        while (!done_) {
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [state = state_] { state->answered = Clock::now().time_since_epoch().count(); },
                Qt::QueuedConnection);
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; });
            const auto silent = Clock::now() - Clock::time_point(Clock::duration(state_->answered.load()));
            if (done_ || stalled_ || silent < bound_)
                continue;
            stalled_ = true;
            stalledStep_ = step_;
            if (!rescue_) {
                std::fprintf(stderr, "the main thread stopped answering during \"%s\": ending the test run\n",
                             stalledStep_.c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
            lock.unlock();
            rescue_();
            lock.lock();
        }
    }

    const std::chrono::milliseconds bound_;
    const std::function<void()> rescue_;
    std::shared_ptr<State> state_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::string step_;
    std::string stalledStep_;
    std::atomic<bool> stalled_{false};
    std::thread watcher_;
};

} // namespace tvy::test
