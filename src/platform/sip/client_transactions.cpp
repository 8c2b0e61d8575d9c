#include "platform/sip/client_transactions.h"

#include "platform/sip/digest.h"
#include "platform/sip/message_helpers.h"
#include "platform/sip/random.h"

#include <algorithm>
#include <utility>

namespace tvy::sip {

ClientTransactions::ClientTransactions(Host& host, const UaSettings& settings, std::string viaHost,
                                       std::weak_ptr<int> alive)
    : host_(host), settings_(settings), viaHost_(std::move(viaHost)), alive_(std::move(alive))
{
}

std::shared_ptr<ClientTx> ClientTransactions::send(Message req, std::function<void(const Message&)> onResponse,
                                                   std::function<std::uint32_t()> nextCSeq)
{
    auto tx = std::make_shared<ClientTx>();
    const std::string branch = "z9hG4bK" + randomToken(16);
    req.prependHeader("Via", "SIP/2.0/" + host_.viaTransport() + " " + viaHost_ + ";branch=" + branch);
    if (!req.hasHeader("Max-Forwards"))
        req.addHeader("Max-Forwards", "70");
    if (!settings_.userAgent.empty() && !req.hasHeader("User-Agent"))
        req.addHeader("User-Agent", settings_.userAgent);
    tx->request = std::move(req);
    tx->onResponse = std::move(onResponse);
    tx->nextCSeq = std::move(nextCSeq);
    tx->key = branch + tx->request.method;
    txs_[tx->key] = tx;
    std::weak_ptr<ClientTx> weak = tx;
    std::weak_ptr<int> guard = alive_;
    // Timer B (INVITE) or F: no final answer within 64*T1. An initial
    // INVITE stops waiting for it at its first provisional answer.
    tx->timer.startSingleShot(Millis{settings_.transactionTimeoutMs}, [this, weak, guard] {
        if (auto t = weak.lock(); t && !guard.expired())
            onTimeout(t);
    });
    if (!host_.transportUp()) {
        // A transport error is a 503 (RFC 3261 8.1.3.1), told on the next turn.
        tx->timer.startSingleShot(Millis{0}, [this, weak, guard] {
            if (auto t = weak.lock(); t && !guard.expired())
                finishWithLocalResponse(t, 503, "Service Unavailable");
        });
        return tx;
    }
    tx->sent = true;
    host_.sendRaw(tx->request);
    return tx;
}

Message ClientTransactions::sendAck(Message ack)
{
    ack.prependHeader("Via", "SIP/2.0/" + host_.viaTransport() + " " + viaHost_ + ";branch=z9hG4bK" + randomToken(16));
    if (!ack.hasHeader("Max-Forwards"))
        ack.addHeader("Max-Forwards", "70");
    host_.sendRaw(ack);
    return ack;
}

namespace {
// Takes a transaction out of the agent; its onDone is left to the caller.
void removeTx(std::map<std::string, std::shared_ptr<ClientTx>>& txs, const std::shared_ptr<ClientTx>& tx)
{
    tx->state = ClientTx::State::Done;
    tx->timer.stop();
    auto it = txs.find(tx->key);
    if (it != txs.end() && it->second == tx)
        txs.erase(it);
}
void runDone(const std::shared_ptr<ClientTx>& tx)
{
    if (auto done = std::exchange(tx->onDone, nullptr))
        done();
}
// An INVITE within a dialog (a re-INVITE): its To names the far side's tag.
bool isReinvite(const Message& request)
{
    if (request.method != "INVITE")
        return false;
    auto to = parseNameAddr(request.headerOr("To"));
    return to && !to->tag().empty();
}
// An answer made here, not by a peer: it has no Via.
Message localResponse(const Message& request, int status, const char* reason)
{
    Message r = responseTo(request, status, reason);
    r.removeHeader("Via");
    return r;
}
// CANCEL, and the ACK of a failure: requests of the INVITE's own
// transaction, with its Via (branch), route, From, Call-ID and CSeq number.
Message inviteTransactionRequest(const Message& inv, const char* method, const std::string& to)
{
    Message m;
    m.method = method;
    m.uri = inv.uri;
    m.addHeader("Via", *inv.header("Via"));
    for (const auto& h : inv.headers)
        if (h.name == "Route")
            m.headers.push_back(h);
    m.addHeader("Max-Forwards", "70");
    m.addHeader("From", *inv.header("From"));
    m.addHeader("To", to);
    m.addHeader("Call-ID", *inv.header("Call-ID"));
    m.addHeader("CSeq", std::to_string(parseCSeq(*inv.header("CSeq"))->number) + " " + method);
    return m;
}
} // namespace

void ClientTransactions::end(const std::shared_ptr<ClientTx>& tx)
{
    removeTx(txs_, tx);
    runDone(tx);
}

void ClientTransactions::finishWithLocalResponse(const std::shared_ptr<ClientTx>& tx, int status, const char* reason)
{
    if (tx->state == ClientTx::State::Done)
        return;
    const bool accepted = tx->state == ClientTx::State::Accepted;
    removeTx(txs_, tx);
    if (!accepted) { // an accepted INVITE had its answer
        if (auto onResponse = tx->onResponse)
            onResponse(localResponse(tx->request, status, reason));
    }
    runDone(tx);
}

void ClientTransactions::onTimeout(const std::shared_ptr<ClientTx>& tx)
{
    if (tx->state == ClientTx::State::Proceeding && isReinvite(tx->request) && !tx->cancelled) {
        // The far side (or a proxy) took the re-INVITE and never decided:
        // the change is given up rather than left to block every other one
        // until a proxy's own timer ends it. The CANCEL ends the transaction
        // (its 487 gets its ACK as usual).
        host_.note("re-INVITE unanswered after " + std::to_string(settings_.transactionTimeoutMs) + " ms: cancelled");
        cancel(tx);
        if (auto onResponse = tx->onResponse)
            onResponse(localResponse(tx->request, 487, "Request Terminated"));
        return;
    }
    finishWithLocalResponse(tx, 408, "Request Timeout");
}

void ClientTransactions::onResponse(const Message& resp)
{
    const std::string topVia = resp.headerOr("Via");
    auto vias = splitList(topVia);
    auto via = vias.empty() ? std::nullopt : parseVia(vias.front());
    auto cs = parseCSeq(resp.headerOr("CSeq"));
    if (!via || !cs || via->host != viaHost_)
        return;
    auto it = txs_.find(via->branch() + cs->method);
    if (it == txs_.end())
        return;
    auto tx = it->second;
    using State = ClientTx::State;
    const bool invite = tx->request.method == "INVITE";
    if (tx->state == State::Accepted) {
        // Retransmissions of the 2xx and 2xx of other forks: each gets its ACK.
        if (resp.status >= 200 && resp.status < 300 && tx->onResponse)
            tx->onResponse(resp);
        return;
    }
    if (resp.status < 200) {
        if (invite && tx->state == State::Calling) {
            // Proceeding: an initial INVITE now waits for its answer as long
            // as the far side rings (or until it is cancelled); nothing rings
            // for a re-INVITE, which keeps its timer.
            tx->state = State::Proceeding;
            if (!tx->cancelled && !isReinvite(tx->request))
                tx->timer.stop();
        } else if (tx->state == State::Calling) {
            tx->state = State::Proceeding; // timer F keeps running
        }
        if (tx->onResponse)
            tx->onResponse(resp);
        return;
    }
    if (invite && resp.status < 300) {
        tx->state = State::Accepted;
        std::weak_ptr<ClientTx> weak = tx;
        std::weak_ptr<int> guard = alive_;
        // Timer M: 2xx may still come for 64*T1.
        tx->timer.startSingleShot(Millis{settings_.transactionTimeoutMs}, [this, weak, guard] {
            if (auto t = weak.lock(); t && !guard.expired())
                end(t);
        });
        if (tx->onResponse)
            tx->onResponse(resp);
        return;
    }
    removeTx(txs_, tx);
    if (invite)
        sendAckForFailure(*tx, resp);
    if ((resp.status == 401 || resp.status == 407) && retryWithCredentials(tx, resp))
        return;
    if (resp.status == 422 && retryWithMinSe(tx, resp))
        return;
    if (auto onResponse = tx->onResponse)
        onResponse(resp);
    runDone(tx);
}

void ClientTransactions::cancel(const std::shared_ptr<ClientTx>& inviteTx)
{
    if (!inviteTx || inviteTx->state == ClientTx::State::Done || inviteTx->state == ClientTx::State::Accepted ||
        inviteTx->cancelled)
        return;
    inviteTx->cancelled = true;
    const Message& inv = inviteTx->request;
    Message c = inviteTransactionRequest(inv, "CANCEL", *inv.header("To"));
    if (!settings_.userAgent.empty())
        c.addHeader("User-Agent", settings_.userAgent);
    // CANCEL is a transaction of its own with the INVITE's branch.
    auto tx = std::make_shared<ClientTx>();
    tx->request = c;
    auto via = parseVia(*inv.header("Via"));
    tx->key = (via ? via->branch() : std::string{}) + "CANCEL";
    txs_[tx->key] = tx;
    std::weak_ptr<ClientTx> weak = tx;
    std::weak_ptr<ClientTx> weakInvite = inviteTx;
    std::weak_ptr<int> guard = alive_;
    tx->timer.startSingleShot(Millis{settings_.transactionTimeoutMs}, [this, weak, guard] {
        if (auto t = weak.lock(); t && !guard.expired())
            end(t);
    });
    // The INVITE gives up 64*T1 after the CANCEL when no final answer came
    // (RFC 3261 9.1).
    inviteTx->timer.startSingleShot(Millis{settings_.transactionTimeoutMs}, [this, weakInvite, guard] {
        if (auto t = weakInvite.lock(); t && !guard.expired())
            finishWithLocalResponse(t, 408, "Request Timeout");
    });
    tx->sent = host_.transportUp();
    host_.sendRaw(c);
}

void ClientTransactions::sendAckForFailure(const ClientTx& tx, const Message& resp)
{
    host_.sendRaw(inviteTransactionRequest(tx.request, "ACK", resp.headerOr("To")));
}

std::string ClientTransactions::accountRealm() const
{
    if (!settings_.realm.empty())
        return settings_.realm;
    if (!learnedRealm_.empty())
        return learnedRealm_;
    return host_.aor().host;
}

void ClientTransactions::resendWith(const std::shared_ptr<ClientTx>& tx, Message req, int authTries)
{
    req.headers.erase(req.headers.begin()); // our Via: a new transaction gets a new branch
    auto cs = parseCSeq(*req.header("CSeq"));
    std::uint32_t n = tx->nextCSeq ? tx->nextCSeq() : cs->number + 1;
    req.setHeader("CSeq", std::to_string(n) + " " + cs->method);
    auto next = send(std::move(req), tx->onResponse, tx->nextCSeq);
    next->authTries = authTries;
    next->minSeTries = tx->minSeTries;
    next->onRetry = tx->onRetry;
    next->onDone = std::exchange(tx->onDone, nullptr);
    next->survivesReconnect = tx->survivesReconnect;
    if (next->onRetry)
        next->onRetry(next);
}

bool ClientTransactions::retryWithCredentials(const std::shared_ptr<ClientTx>& tx, const Message& resp)
{
    // The account's digest answers its own realm only, and only where the
    // account's own servers can have asked: the registrar's challenge to a
    // REGISTER (a 401, or a 407 of a proxy on the way to it), and the
    // proxy's 407 to a request outside any dialog. A 401 to any other
    // request comes from the far party itself (RFC 3261 22.1), and inside a
    // dialog the proxy never challenges: any challenge there is the far
    // party's too. It has no business with our password, whatever realm it
    // names: a digest for a nonce of its choosing would give it something to
    // guess the password from offline. The request fails with the challenge.
    // A REGISTER's realm is the account's unless the settings name one.
    const bool isRegister = tx->request.method == "REGISTER";
    const auto to = parseNameAddr(tx->request.headerOr("To"));
    const bool inDialog = to && !to->tag().empty();
    const std::string realm = accountRealm();
    std::optional<DigestChallenge> chosen;
    bool refusedOurs = false;
    for (auto& c : supportedChallenges(resp)) {
        const bool ours = c.realm == realm || (isRegister && settings_.realm.empty());
        if (!ours)
            continue;
        if (!isRegister && (resp.status != 407 || inDialog)) {
            refusedOurs = true;
            continue;
        }
        chosen = std::move(c);
        break;
    }
    if (refusedOurs && !chosen)
        host_.note(tx->request.method + " challenged by the far party with " + std::to_string(resp.status) +
                   " naming our realm: no credentials sent");
    if (!chosen)
        return false;
    if (tx->authTries >= 1 && !(chosen->stale && tx->authTries < 3))
        return false;
    if (isRegister && settings_.realm.empty())
        learnedRealm_ = chosen->realm;
    Message req = tx->request;
    DigestCredentials cred{settings_.authorizationUser.empty() ? host_.aor().user : settings_.authorizationUser,
                           settings_.password};
    DigestAnswer answer = answerChallenge(*chosen, cred, req.method, req.uri, 1, randomToken(16));
    req.removeHeader("Authorization");
    req.removeHeader("Proxy-Authorization");
    req.addHeader(answer.headerName, answer.headerValue);
    resendWith(tx, std::move(req), tx->authTries + 1);
    return true;
}

bool ClientTransactions::retryWithMinSe(const std::shared_ptr<ClientTx>& tx, const Message& resp)
{
    const std::string* se = tx->request.header("Session-Expires");
    const std::string* minSeText = resp.header("Min-SE");
    if (!se || !minSeText || tx->minSeTries >= 2)
        return false;
    auto minSe = deltaSeconds(*minSeText);
    auto current = deltaSeconds(*se);
    if (!minSe || !current || *minSe <= *current)
        return false;
    // The same request with the interval the far side can take (RFC 4028 7.4).
    std::string refresher;
    if (std::size_t semi = se->find(';'); semi != std::string::npos)
        refresher = se->substr(semi);
    Message req = tx->request;
    req.setHeader("Session-Expires", std::to_string(*minSe) + refresher);
    req.setHeader("Min-SE", std::to_string(*minSe));
    ++tx->minSeTries;
    // A new request: a proxy may challenge it again.
    resendWith(tx, std::move(req), 0);
    return true;
}

void ClientTransactions::onTransportLost()
{
    auto txs = txs_;
    std::weak_ptr<int> guard = alive_;
    for (auto& [k, tx] : txs) {
        if (guard.expired())
            return;
        using State = ClientTx::State;
        if (tx->state == State::Accepted || tx->request.method == "CANCEL")
            continue;
        if (tx->survivesReconnect && (tx->state == State::Calling || tx->state == State::Proceeding))
            continue; // its session cancels it once the transport is back
        if (tx->request.method == "BYE") {
            // It may have died with the flow: it goes out again on the next.
            Message bye = tx->request;
            bye.removeHeader("Via");
            end(tx);
            host_.awaitFlow(std::move(bye));
            continue;
        }
        finishWithLocalResponse(tx, 503, "Service Unavailable");
    }
}

void ClientTransactions::detach()
{
    for (auto& [k, tx] : txs_) {
        tx->timer.stop();
        tx->onResponse = nullptr;
        tx->onDone = nullptr;
        tx->onRetry = nullptr;
    }
    txs_.clear();
}

} // namespace tvy::sip
