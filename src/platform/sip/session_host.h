#pragma once

// What every part of a session that acts of its own accord (the modification
// by re-INVITE, the answers to our INVITE) may ask of the session. Each part
// adds what only it needs in its own Host.

#include "platform/sip/media_handler.h"
#include "platform/sip/user_agent.h"

#include <cstdint>
#include <memory>

namespace tvy::sip {

class SessionHost {
public:
    virtual ~SessionHost() = default;
    // The session lives on while the handle is held (over a wait for the media).
    virtual std::shared_ptr<void> keepAlive() = 0;
    // The agent is gone: nothing more may be done.
    virtual bool gone() const = 0;
    virtual bool confirmed() const = 0;
    virtual bool ended() const = 0;
    virtual MediaHandler* media() const = 0;
    // The session interval we are set up for (0: no session timers).
    virtual std::int64_t configuredSessionExpires() const = 0;
    // A change of the call, told to the listeners.
    virtual void report(CallState s, Originator o, Cause c) = 0;
};

} // namespace tvy::sip
