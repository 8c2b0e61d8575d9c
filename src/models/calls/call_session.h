#pragma once

// A call of the SIP user agent as the call engine drives it. The SIP agent's
// data provider implements it over its SIP sessions, and tells what the agent
// reports through CallNews (call_news.h); the engine and the repositories see
// nothing of SIP itself.

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tvy::calls {

struct Cause {
    int statusCode = 0;       // SIP status code, 0 when the cause is not a response
    std::string reasonPhrase; // the response's reason phrase, or a short text
    bool operator==(const Cause&) const = default;
};

enum class Direction { Incoming, Outgoing };
enum class Originator { Local, Remote, System };
enum class CallState { Initiation, Progress, Connecting, Confirmed, Stream, Muted, Unmuted, Hold, Unhold, Ended, Failed };
enum class RegistrationState { Registered, Unregistered, Failed };
enum class TransportState { Connecting, Connected, Disconnected };

// The names the log gives them ("CONFIRMED", "REGISTRATION_FAILED", ...).
const char* toString(CallState s);
const char* toString(RegistrationState s);
const char* toString(TransportState s);

struct CallStateEvent {
    CallState state = CallState::Initiation;
    Originator originator = Originator::System;
    Cause cause;
    bool audio = true; // Muted / Unmuted concern audio
};

struct HoldState {
    bool local = false;
    bool remote = false;
    bool operator==(const HoldState&) const = default;
};

enum class DtmfMode { Info, Rfc4733 };

// The dialog a transfer asks the target to replace.
struct ReplacesTarget {
    std::string callId;
    std::string toTag;
    std::string fromTag;
};

struct ReferOptions {
    std::optional<ReplacesTarget> replaces;
    std::vector<std::string> extraHeaders; // whole lines
};

// The progress of a transfer we asked for (call_news.h).
class ReferSubscriber;

// The far side of a call: the user part of its address and its display name.
struct CallParty {
    std::string user;
    std::string displayName;
};

struct AnswerOptions {
    std::vector<std::string> extraHeaders; // whole lines: "X-Name: value"
    nlohmann::ordered_json mediaOptions = nlohmann::ordered_json::object();
};

// A MESSAGE outside or inside a call's dialog, as far as the engine reads it.
struct CallMessage {
    std::string method;
    std::string callId;  // its Call-ID header, "" without one
    std::string toTag;   // the tags of its To and From headers, "" without
    std::string fromTag;
    std::string body;
};

class CallSession {
public:
    virtual ~CallSession() = default;

    virtual std::string id() const = 0; // Call-ID + local tag
    virtual Direction direction() const = 0;
    virtual CallState state() const = 0; // the last reported state
    virtual bool isEstablished() const = 0;
    virtual bool isEnded() const = 0;

    // Raw values of a header of the request that opened the call, in order.
    virtual std::vector<std::string> requestHeaderValues(std::string_view name) const = 0;
    virtual std::string callId() const = 0;
    virtual std::string localTag() const = 0;
    virtual std::string remoteTag() const = 0;
    virtual CallParty remoteIdentity() const = 0;

    // Incoming: answers it.
    virtual void answer(const AnswerOptions& options) = 0;
    // Before the answer: a final response (incoming, default 480) or a
    // cancel (outgoing); afterwards a hang-up. status 0 takes the default.
    virtual void terminate(int status = 0, const std::string& reason = {}) = 0;
    void hangup() { terminate(); }

    // `answered` runs when the far side answered the change. False when no
    // change was sent (not established, already so, or another change is
    // unanswered).
    virtual bool hold(std::function<void()> answered = {}) = 0;
    virtual bool unhold(std::function<void()> answered = {}) = 0;
    virtual HoldState isOnHold() const = 0;

    virtual void mute(bool audio = true) = 0;
    virtual void unmute(bool audio = true) = 0;
    virtual bool isMuted() const = 0;

    // Null when the call cannot be transferred now (not established).
    virtual std::shared_ptr<ReferSubscriber> refer(const std::string& target, const ReferOptions& options = {}) = 0;
    virtual bool sendDtmf(const std::string& tones, DtmfMode mode = DtmfMode::Rfc4733) = 0;

    // The call's audio; false when the call has no media.
    // Received audio played (true) or silenced.
    virtual bool setInboundAudioEnabled(bool enabled) = 0;
    // The sent audio switched off and at once on again, which restarts its
    // capture.
    virtual bool restartOutboundAudio() = 0;
    // Why the media cannot answer the offer of an incoming call (the engine
    // refuses it before it rings); nothing when it can.
    virtual std::optional<std::string> whyOfferIsUnanswerable() const = 0;
};

} // namespace tvy::calls
