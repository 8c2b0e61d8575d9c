#pragma once

// One client transaction of the user agent (RFC 3261 section 17.1): the
// request as sent and what its answers go to. The agent's transactions
// (client_transactions.h) run it; a session keeps its INVITE's to cancel it
// or to know whether it is still open.

#include "platform/async/clock.h"
#include "platform/sip/message.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tvy::sip {

// A response is passed to `onResponse` (provisional ones too); an INVITE
// answered with 2xx stays open for 64*T1 in the "accepted" state, passing on
// every further 2xx (retransmissions, forks) so that each gets its ACK
// (RFC 3261 13.2.2.4, RFC 6026).
struct ClientTx {
    enum class State { Calling, Proceeding, Accepted, Done };

    Message request; // as sent, with our Via
    std::function<void(const Message&)> onResponse;
    // The next CSeq, for the same request sent again with credentials or a
    // larger Session-Expires.
    std::function<std::uint32_t()> nextCSeq;
    // Called with the transaction that took over after such a retry.
    std::function<void(const std::shared_ptr<ClientTx>&)> onRetry;
    // Called once the transaction has left the agent.
    std::function<void()> onDone;
    State state = State::Calling;
    // The request went out on a connection (a CANCEL may follow it).
    bool sent = false;
    // An initial INVITE: it stays open over a transport loss, so that the
    // session can cancel it once the transport is back.
    bool survivesReconnect = false;
    bool cancelled = false;
    int authTries = 0;
    int minSeTries = 0;
    std::string key; // branch + method
    Timer timer;
};

} // namespace tvy::sip
