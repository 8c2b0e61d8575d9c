#pragma once

// The user agent's client transactions over a reliable transport (RFC 3261
// section 17.1 with RFC 6026): each request we send, matched with its
// answers by our Via's branch; timers B and F, the "accepted" state of an
// INVITE answered with 2xx, CANCEL (section 9.1), the ACK of a failure, and
// the same request sent again with credentials (section 22) or a larger
// session interval (RFC 4028).

#include "platform/sip/client_tx.h"
#include "platform/sip/message.h"
#include "platform/sip/user_agent.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace tvy::sip {

class ClientTransactions {
public:
    // What the transactions need of the agent.
    class Host {
    public:
        virtual ~Host() = default;
        virtual bool transportUp() const = 0;
        // The transport's name in a Via ("WSS").
        virtual std::string viaTransport() const = 0;
        // A message goes out as it stands.
        virtual void sendRaw(const Message& m) = 0;
        // The account's address of record.
        virtual Uri aor() const = 0;
        // A BYE that may have died with the flow: it goes out on the next one.
        virtual void awaitFlow(Message bye) = 0;
        // A line for the owner's log.
        virtual void note(const std::string& line) const = 0;
    };

    // `settings` are the agent's, as they stand since its last start;
    // `viaHost` names us in every Via. No timer of a transaction acts once
    // `alive` (the agent) has expired.
    ClientTransactions(Host& host, const UaSettings& settings, std::string viaHost, std::weak_ptr<int> alive);

    // Sends `req` with our Via as a new transaction. Without a transport it
    // fails with a local 503 on the next turn.
    std::shared_ptr<ClientTx> send(Message req, std::function<void(const Message&)> onResponse,
                                   std::function<std::uint32_t()> nextCSeq = {});
    // An ACK (not a transaction): stamps our Via and sends it; returns it as sent.
    Message sendAck(Message ack);
    // A received response: to the transaction it answers, if it is ours.
    void onResponse(const Message& resp);
    // Cancels an INVITE that got no final answer yet (once).
    void cancel(const std::shared_ptr<ClientTx>& inviteTx);
    // Ends a transaction with an answer made here, unless it has ended.
    void finishWithLocalResponse(const std::shared_ptr<ClientTx>& tx, int status, const char* reason);
    // The transport is gone: requests in flight get a local 503, except the
    // initial INVITEs that their sessions cancel after the reconnection.
    void onTransportLost();
    // The agent starts again: the realm learned from the registrar is forgotten.
    void forgetRealm() { learnedRealm_.clear(); }
    // The agent is going away: no transaction runs or calls anyone any more.
    void detach();

private:
    // Timer B or F: no final answer in time. A re-INVITE that got a
    // provisional answer and nothing more is cancelled instead, and its owner
    // gets a local 487 at once: the dialog goes on as it was.
    void onTimeout(const std::shared_ptr<ClientTx>& tx);
    void end(const std::shared_ptr<ClientTx>& tx);
    void sendAckForFailure(const ClientTx& tx, const Message& resp);
    bool retryWithCredentials(const std::shared_ptr<ClientTx>& tx, const Message& resp);
    bool retryWithMinSe(const std::shared_ptr<ClientTx>& tx, const Message& resp);
    void resendWith(const std::shared_ptr<ClientTx>& tx, Message req, int authTries);
    // The realm whose challenges get the account's digest.
    std::string accountRealm() const;

    Host& host_;
    const UaSettings& settings_;
    const std::string viaHost_;
    std::weak_ptr<int> alive_;
    // by branch + method
    std::map<std::string, std::shared_ptr<ClientTx>> txs_;
    // The realm of the account's digest when the settings name none: the registrar's.
    std::string learnedRealm_;
};

} // namespace tvy::sip
