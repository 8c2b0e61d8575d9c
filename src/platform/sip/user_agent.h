#pragma once

// A SIP user agent over one reliable transport (SIP over WebSocket): it
// registers, places and receives calls, and carries MESSAGE, INFO, REFER and
// OPTIONS. Everything runs on the thread that owns it (the Qt main thread);
// listener callbacks are called from there.

#include "platform/sip/media_handler.h"
#include "platform/sip/message.h"
#include "platform/sip/transport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tvy::sip {

struct Cause {
    int statusCode = 0;       // SIP status code, 0 when the cause is not a response
    std::string reasonPhrase; // the response's reason phrase, or a short text
    bool operator==(const Cause&) const = default;
};

enum class Direction { Incoming, Outgoing };
enum class Originator { Local, Remote, System };
enum class CallState { Initiation, Progress, Connecting, Confirmed, Stream, Muted, Unmuted, Hold, Unhold, Ended, Failed };
enum class RegistrationState { Registered, Unregistered, Failed };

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

// The dialog a REFER asks the target to replace (RFC 3891).
struct ReplacesTarget {
    std::string callId;
    std::string toTag;
    std::string fromTag;
};

struct ReferOptions {
    std::optional<ReplacesTarget> replaces;
    std::vector<std::string> extraHeaders; // whole lines
};

// The progress of a REFER we sent: the REFER's own answer, then the NOTIFYs.
class ReferSubscriber {
public:
    std::function<void(int status)> requestSucceeded;
    std::function<void(const Cause&)> requestFailed;
    std::function<void(int status, const std::string& reason)> trying;   // 100
    std::function<void(int status, const std::string& reason)> progress; // 1xx
    std::function<void(int status, const std::string& reason)> accepted; // 2xx
    std::function<void(const Cause&)> failed;                             // >= 300
};

class UserAgent;
class Session;

// A REFER the remote side sent us. Accepting answers 202; the owner then
// reports the progress of the new call with notify().
class IncomingRefer {
public:
    virtual ~IncomingRefer() = default;
    virtual const NameAddr& target() const = 0;      // Refer-To (with its Replaces header, if any)
    virtual std::optional<ReplacesTarget> replaces() const = 0;
    virtual const Message& request() const = 0;
    virtual void notify(int status, const std::string& reason) = 0;
};

class Session : public std::enable_shared_from_this<Session> {
public:
    virtual ~Session() = default;

    virtual std::string id() const = 0; // Call-ID + local tag
    virtual Direction direction() const = 0;
    virtual CallState state() const = 0; // the last reported state
    virtual bool isEstablished() const = 0;
    virtual bool isEnded() const = 0;

    // The INVITE that created the session, as received or sent.
    virtual const Message& initialRequest() const = 0;
    // Raw values of a header of the initial request, in order.
    std::vector<std::string> requestHeaderValues(std::string_view name) const
    {
        return initialRequest().headerValues(name);
    }
    virtual std::string callId() const = 0;
    virtual std::string localTag() const = 0;
    virtual std::string remoteTag() const = 0;
    virtual NameAddr localIdentity() const = 0;
    virtual NameAddr remoteIdentity() const = 0;

    // Incoming: answer with 200 and an SDP answer.
    virtual void answer(const CallOptions& options = {}) = 0;
    // Before the answer: a final response (incoming, default 480) or CANCEL
    // (outgoing); afterwards BYE. status 0 takes the default.
    virtual void terminate(int status = 0, const std::string& reason = {}) = 0;
    void hangup() { terminate(); }

    // Hold and unhold by re-INVITE. `answered` runs when the re-INVITE got
    // its final answer. False when no re-INVITE was sent (not established,
    // already in that state, or another re-INVITE is unanswered).
    virtual bool hold(std::function<void()> answered = {}) = 0;
    virtual bool unhold(std::function<void()> answered = {}) = 0;
    virtual HoldState isOnHold() const = 0;

    virtual void mute(bool audio = true) = 0;
    virtual void unmute(bool audio = true) = 0;
    virtual bool isMuted() const = 0;

    // Null when the session cannot be transferred now (not established).
    virtual std::shared_ptr<ReferSubscriber> refer(const std::string& target, const ReferOptions& options = {}) = 0;
    virtual bool sendInfo(const std::string& contentType, const std::string& body,
                          const std::vector<std::string>& extraHeaders = {}) = 0;
    virtual bool sendDtmf(const std::string& tones, DtmfMode mode = DtmfMode::Rfc4733) = 0;
    // Session refresh (UPDATE without SDP); also sent by the session timer.
    virtual bool sendUpdate() = 0;

    virtual MediaHandler* media() const = 0;
    // The session an incoming INVITE with Replaces asks to replace.
    virtual std::shared_ptr<Session> replacedSession() const = 0;
};

class Listener {
public:
    virtual ~Listener() = default;
    virtual void transportStateChanged(TransportState state, const Cause& cause) {}
    virtual void registrationStateChanged(RegistrationState state, const Cause& cause) {}
    virtual void callStateChanged(const std::shared_ptr<Session>& session, const CallStateEvent& event) {}
    virtual void newMessage(const Message& request) {}
    virtual void newInfo(const std::shared_ptr<Session>& session, const Message& request) {}
    virtual void newReinvite(const std::shared_ptr<Session>& session, const Message& request) {}
    virtual void newNotify(const std::shared_ptr<Session>& session, const Message& request) {}
    // Return true to accept (202); the refer object then reports progress.
    virtual bool newRefer(const std::shared_ptr<Session>& session, const std::shared_ptr<IncomingRefer>& refer)
    {
        return false;
    }
};

struct UaSettings {
    std::string uri;         // "sip:user@host:port" (address of record)
    // Our Contact. Empty: the account's user at a random "<token>.invalid"
    // host with the transport's own "transport" parameter, one for the
    // agent's lifetime (RFC 7118 section 5). A Contact naming the proxy's own
    // domain would make the proxy take the far side's requests to us for a
    // strict router's and fail them.
    std::string contactUri;
    std::string authorizationUser;
    std::string password;
    std::string displayName;
    std::string realm;       // empty: taken from the challenge
    std::string userAgent;   // User-Agent header text
    bool registerOnStart = true;
    int registerExpires = 600;
    // Extra Contact URI parameters of REGISTER, in order. A "port" among
    // them is not written: a port is no URI parameter (RFC 3261 19.1.1), and
    // a Contact that needs one names it in its host part.
    std::vector<std::pair<std::string, std::string>> registerContactParams;
    std::string registrarUri; // empty: "sip:" + host[:port] of `uri`
    DtmfMode dtmfMode = DtmfMode::Rfc4733;
    int sessionExpires = 120; // seconds, 0: no session timers
    int recoveryMinSeconds = 5;
    int recoveryMaxSeconds = 5;
    int transactionTimeoutMs = 32000; // Timer B/F over a reliable transport
    CallOptions defaultCallOptions;
    // Called with every message sent ("out") and received ("in"), when set.
    std::function<void(const char* dir, const std::string& data)> traffic;
    // Called with a line for the log whenever the agent refuses or drops
    // something the other side sent, when set.
    std::function<void(const std::string& line)> log;
};

class UserAgent {
public:
    // The media factory makes one media handler per call.
    UserAgent(std::unique_ptr<Transport> transport, MediaHandlerFactory mediaFactory);
    ~UserAgent();
    UserAgent(const UserAgent&) = delete;
    UserAgent& operator=(const UserAgent&) = delete;

    void start(const UaSettings& settings);
    // Ends every call and unregisters; the transport closes once the
    // un-REGISTER is answered, or kUnregisterWaitMs after it went out, and then
    // `closed` runs (at once when there is nothing to wait for). The agent
    // must live until then for the answer to be read.
    void stop(std::function<void()> closed = {});
    static constexpr int kUnregisterWaitMs = 2000;
    bool isStarted() const;

    void addListener(Listener* l);
    void removeListener(Listener* l);

    bool isConnected() const;
    bool isRegistered() const;
    void registerNow();
    void unregister();

    // Places a call; null (and nothing sent) when the transport is down.
    // `target` is a SIP URI or a user part completed with our domain.
    std::shared_ptr<Session> call(const std::string& target, const CallOptions& options = {});
    // Sends a MESSAGE outside any dialog; `done` gets the final answer.
    void sendMessage(const std::string& target, const std::string& body,
                     const std::string& contentType = "text/plain",
                     std::function<void(const Cause&)> done = {});

    const UaSettings& settings() const;
    std::vector<std::shared_ptr<Session>> sessions() const;
    // The target as a full SIP URI.
    std::string normalizeTarget(const std::string& target) const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace tvy::sip
