#pragma once

// The agent's registration (RFC 3261 section 10): REGISTER at each
// connection while it is wanted, with the account's digest as the
// transactions answer the registrar's challenge, a refresh ahead of expiry, a
// larger expiry when the registrar asks for one (423), and the
// un-REGISTER of a stop, whose answer the stop waits for.

#include "platform/async/clock.h"
#include "platform/sip/client_tx.h"
#include "platform/sip/message.h"
#include "platform/sip/user_agent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tvy::sip {

// Where a REGISTER goes and what it binds.
struct RegisterAddresses {
    std::string registrar; // the Request-URI
    NameAddr aor;          // To, and From with our tag
    std::string contact;   // the Contact header, without its expiry
};

class Registration {
public:
    // What the registration needs of the agent.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool transportUp() const = 0;
        // Sends a request as a client transaction of the agent's.
        virtual std::shared_ptr<ClientTx> sendRequest(Message req, std::function<void(const Message&)> onResponse,
                                                      std::function<std::uint32_t()> nextCSeq) = 0;
        virtual RegisterAddresses registerAddresses() const = 0;
        // The registration's state changed, told to the listeners.
        virtual void registrationStateChanged(RegistrationState s, const Cause& cause) = 0;
        // The un-REGISTER was answered: a stop that waited for it ends.
        virtual void finishStop() = 0;
    };

    // `settings` are the agent's, as they stand since its last start. No
    // timer acts once `alive` (the agent) has expired.
    Registration(Host& host, const UaSettings& settings, std::weak_ptr<int> alive);

    // The agent starts: it registers at each connection when the settings say so.
    void start() { wanted_ = settings_.registerOnStart; }
    // The transport is up (again): REGISTER, when a registration is wanted.
    void connected();
    // The transport is gone: the binding is lost with it, reported as such.
    void transportLost();
    // REGISTER now, and at each later connection.
    void registerNow();
    // The binding is removed (REGISTER with expiry 0); no refresh follows.
    void unregister();
    // No REGISTER or refresh goes out any more until asked for.
    void stop();

    bool registered() const { return registered_; }
    bool unregistering() const { return unregistering_; }
    // The REGISTER in hand (the latest one sent), whatever its state.
    const std::shared_ptr<ClientTx>& request() const { return tx_; }

private:
    void send(int expires);
    void onResponse(const Message& r, int requested);

    Host& host_;
    const UaSettings& settings_;
    std::weak_ptr<int> alive_;
    std::string callId_, fromTag_;
    std::uint32_t cseq_ = 0;
    bool registered_ = false;
    bool wanted_ = false;
    bool unregistering_ = false;
    Timer refresh_;
    std::shared_ptr<ClientTx> tx_;
};

} // namespace tvy::sip
