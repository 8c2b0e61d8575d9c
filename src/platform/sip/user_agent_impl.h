#pragma once

// The inside of the user agent: the transport's life, the dispatch of
// received messages and the sessions (user_agent.cpp, with the public API).
// Its client transactions (client_transactions.h) and its registration
// (registration.h) are parts of their own, each handed what it needs through
// a small host; a session is declared in session_impl.h, and what is written
// into messages and read out of them beyond the parser in message_helpers.h.
//
// Lifetime: the application may keep a Session after the user agent is gone.
// Every timer and callback that reaches the agent goes through `alive` (the
// agent) or a weak session, and the agent's destructor detaches every
// session, so nothing runs into freed memory.

#include "platform/async/clock.h"
#include "platform/sip/client_transactions.h"
#include "platform/sip/random.h"
#include "platform/sip/registration.h"
#include "platform/sip/user_agent.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tvy::sip {

class SessionImpl;

struct UserAgent::Impl : private ClientTransactions::Host, private Registration::Host {
    UserAgent* self = nullptr;
    std::unique_ptr<Transport> transport;
    MediaHandlerFactory mediaFactory;
    UaSettings settings;
    bool started = false;
    bool stopping = false;
    // The transport of this start was up before: the next connection is a
    // reconnection, after which dialogs refresh their target.
    bool everConnected = false;
    std::vector<Listener*> listeners;
    // Dies with the agent; timers and callbacks check it before using `this`.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::string viaHost = randomToken(12) + ".invalid";
    Timer reconnectTimer;
    int reconnectAttempts = 0;
    // BYEs that found no flow to go out on (the transport was down, or went
    // down before their answer): the far side learns that a call ended only
    // from its BYE, so each waits for the next connection and goes out on
    // that new flow (RFC 5626 section 4.4.1, RFC 7118 section 5). stop()
    // drops them.
    std::vector<Message> awaitingFlow;
    // stop() waits for the un-REGISTER's answer before the transport closes.
    bool closePending = false;
    Timer closeTimer;
    std::function<void()> onClosed;

    ClientTransactions transactions{*this, settings, viaHost, alive};
    // dialog key (Call-ID + local tag) -> session; also early incoming
    // sessions and ended ones whose INVITE is still open
    std::map<std::string, std::shared_ptr<SessionImpl>> sessions;
    // every session made, for the teardown
    std::vector<std::weak_ptr<SessionImpl>> madeSessions;
    std::size_t madeSessionsKept = 0;
    // branch of a received INVITE -> session (for CANCEL)
    std::map<std::string, std::weak_ptr<SessionImpl>> serverInvites;

    Registration registration{*this, settings, alive};

    ~Impl();

    // ---- helpers (user_agent.cpp)
    template <class F>
    void forListeners(F f)
    {
        auto copy = listeners;
        for (Listener* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
                f(l);
    }
    Uri aor() const override;
    std::string contactHeader(bool forRegister = false) const;
    std::string fromHeader(const std::string& tag) const;
    std::string normalizeTarget(const std::string& target) const;
    // Whether a Request-URI names this account (its user part, unescaped).
    bool addressedToUs(const Message& req) const;
    void sendRaw(const Message& m) override;
    // A response to `req` with our User-Agent, not yet sent.
    Message makeResponse(const Message& req, int status, std::string_view reason, std::string_view toTag = {}) const;
    void respond(const Message& req, int status, std::string_view reason, std::string_view toTag = {},
                 std::function<void(Message&)> extra = {});
    void emitCallState(const std::shared_ptr<Session>& s, const CallStateEvent& e);
    // A line for the owner's log (settings.log), when it takes one.
    void note(const std::string& line) const override;
    // The transport closes now, at the end of stop().
    void finishStop() override;
    // A BYE goes out now, or on the next connection when there is none.
    void sendBye(Message bye);
    // Sends the BYEs that waited for a connection.
    void sendAwaitingFlow();
    std::shared_ptr<SessionImpl> findDialog(const std::string& callId, const std::string& localTag);
    void track(const std::shared_ptr<SessionImpl>& s);

    // ---- transport events and dispatch (user_agent.cpp)
    void onConnecting();
    void onConnected();
    void onDisconnected(int code, const std::string& reason);
    void onData(const std::string& data);
    void onRequest(const Message& req);
    void onOutOfDialogRequest(const Message& req);

    // ---- the rest of the hosts of the transactions and the registration (user_agent.cpp)
    bool transportUp() const override;
    std::string viaTransport() const override;
    void awaitFlow(Message bye) override;
    std::shared_ptr<ClientTx> sendRequest(Message req, std::function<void(const Message&)> onResponse,
                                          std::function<std::uint32_t()> nextCSeq) override;
    RegisterAddresses registerAddresses() const override;
    void registrationStateChanged(RegistrationState s, const Cause& cause) override;
};

} // namespace tvy::sip
