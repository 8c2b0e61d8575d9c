#pragma once

// A session's timer (RFC 4028): the interval and refresher the two sides
// agreed on in Session-Expires, and the timer that runs from it. The
// refresher refreshes at half the interval; the other side gives up when no
// refresh came a little before the interval ends. Intervals are in seconds.

#include "platform/async/clock.h"
#include "platform/sip/message.h"

#include <cstdint>
#include <functional>
#include <string>

namespace tvy::sip {

class SessionTimer {
public:
    // `refresh`: it is our turn to refresh the session; `expired`: the far
    // side, the refresher, let the session run out.
    SessionTimer(std::function<void()> refresh, std::function<void()> expired);

    // Our initial INVITE asks for `configured` seconds, refreshed by us
    // (nothing when `configured` is 0).
    static void addOffer(Message& invite, std::int64_t configured);
    // A received initial INVITE: the interval and refresher it asks for, which
    // our 2xx takes and which run once its ACK came.
    void prepareIncoming(const Message& invite, std::int64_t configured);
    // Our 2xx to that INVITE: what was asked for, with "Require: timer" when
    // the far side supports timers.
    void addToInitialAnswer(Message& ok) const;
    // That 2xx got its ACK: the timer runs as agreed in it.
    void startAgreed();

    // A 2xx to our INVITE (`initial`), re-INVITE or UPDATE. Without
    // Session-Expires the initial answer turns timers off (as does
    // `configured` 0) and a later one keeps the interval in force.
    void setup(const Message& r, bool weAreUac, bool initial, std::int64_t configured);
    // A re-INVITE or UPDATE from the far side: its Session-Expires (or the
    // interval in force) starts again, refreshed as it says.
    void restartFromRequest(const Message& req);
    void start(std::int64_t interval, bool weRefresh);

    // Session-Expires of the interval in force, when there is one.
    void addSessionExpires(Message& m, const char* refresher) const;
    // In a response: the refresher as decided.
    void addSessionExpiresAnswer(Message& m) const;

    // Timers are in force (an interval was agreed).
    bool active() const { return interval_ > 0; }
    std::int64_t interval() const { return interval_; }
    bool weRefresh() const { return weRefresh_; }
    bool running() const { return timer_.isActive(); }
    // The timer stops; the agreement stays.
    void stop() { timer_.stop(); }

private:
    std::function<void()> refresh_, expired_;
    Timer timer_;
    std::int64_t interval_ = 0;
    bool weRefresh_ = true;
    // Asked for in a received initial INVITE.
    std::int64_t uasInterval_ = 0;
    std::string uasRefresher_ = "uac";
    bool peerSupportsTimer_ = false;
};

} // namespace tvy::sip
