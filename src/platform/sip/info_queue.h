#pragma once

// The INFO requests of one dialog, one in flight at a time: the next leaves
// once the one before got its final answer, so that the far side sees them
// in order (key presses sent as INFO, for one).

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace tvy::sip {

class InfoQueue {
public:
    struct Info {
        std::string type, body;
        std::vector<std::string> extra; // header lines
    };

    // `canSend`: whether the dialog carries INFO now (when it does not, the
    // queue stops and waits); `send`: sends one, whose final answer the owner
    // passes on to answered().
    InfoQueue(std::function<bool()> canSend, std::function<void(const Info&)> send);

    void push(Info info);
    // The INFO in flight got its final answer: the next one leaves.
    void answered();
    // Forgets what waits.
    void clear() { queue_.clear(); }
    bool inFlight() const { return inFlight_; }
    std::size_t waiting() const { return queue_.size(); }

private:
    void sendNext();

    std::function<bool()> canSend_;
    std::function<void(const Info&)> send_;
    std::deque<Info> queue_;
    bool inFlight_ = false;
};

} // namespace tvy::sip
