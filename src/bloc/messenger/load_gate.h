#pragma once

// When the dialog list's full load may run. One runs at a time: a load asked
// for by the view while one runs is dropped, a real-time load waits and runs
// once after it, the newest one standing for all that came meanwhile. And the
// generation the three loads of the agent's own list share (the full load,
// the tab's reload and its page fetch): an answer older than the newest
// request of the three is dropped.

#include <cstdint>
#include <optional>
#include <utility>

namespace tvy {

template <class Load>
class LoadGate {
public:
    // A load asked for by the view: true when it may run now.
    bool tryStart()
    {
        if (busy_)
            return false;
        busy_ = true;
        return true;
    }
    // A real-time load: true when it may run now, else it waits as the
    // newest one.
    bool startOrDefer(Load load)
    {
        if (busy_) {
            pending_ = std::move(load);
            return false;
        }
        busy_ = true;
        return true;
    }
    // The running load ended: the one that waited, to be started now.
    std::optional<Load> finish()
    {
        busy_ = false;
        return std::exchange(pending_, std::nullopt);
    }
    bool busy() const { return busy_; }

    // A request of the agent's own list starts.
    std::uint64_t nextGeneration() { return ++generation_; }
    bool isNewest(std::uint64_t generation) const { return generation == generation_; }

private:
    bool busy_ = false;
    std::optional<Load> pending_;
    std::uint64_t generation_ = 0;
};

} // namespace tvy
