#include "platform/sip/user_agent.h"

#include "platform/async/clock.h"
#include "platform/async/lifetime.h"
#include "platform/sip/digest.h"
#include "platform/sip/sdp.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <random>

namespace tvy::sip {

const char* toString(CallState s)
{
    switch (s) {
    case CallState::Initiation: return "CALL_INITIATION";
    case CallState::Progress: return "PROGRESS";
    case CallState::Connecting: return "CONNECTING";
    case CallState::Confirmed: return "CONFIRMED";
    case CallState::Stream: return "STREAM";
    case CallState::Muted: return "MUTED";
    case CallState::Unmuted: return "UNMUTED";
    case CallState::Hold: return "HOLD";
    case CallState::Unhold: return "UNHOLD";
    case CallState::Ended: return "ENDED";
    case CallState::Failed: return "FAILED";
    }
    return "?";
}
const char* toString(RegistrationState s)
{
    switch (s) {
    case RegistrationState::Registered: return "REGISTERED";
    case RegistrationState::Unregistered: return "UNREGISTERED";
    case RegistrationState::Failed: return "REGISTRATION_FAILED";
    }
    return "?";
}
const char* toString(TransportState s)
{
    switch (s) {
    case TransportState::Connecting: return "CONNECTING";
    case TransportState::Connected: return "CONNECTED";
    case TransportState::Disconnected: return "DISCONNECTED";
    }
    return "?";
}

namespace {

constexpr const char* kAllow = "INVITE, ACK, CANCEL, BYE, UPDATE, INFO, MESSAGE, OPTIONS, REFER, NOTIFY";

std::string randomToken(std::size_t n)
{
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char* chars = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(n, ' ');
    for (auto& c : s)
        c = chars[rng() % 36];
    return s;
}

std::string percentEncode(std::string_view s)
{
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '!' || c == '*' || c == '(' ||
            c == ')' || c == '@') {
            out += char(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

std::string percentDecode(std::string_view s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() + 0 && i + 2 <= s.size() - 1) {
            auto hex = [](char c) { return std::isdigit((unsigned char)c) ? c - '0' : (std::tolower(c) - 'a' + 10); };
            if (std::isxdigit((unsigned char)s[i + 1]) && std::isxdigit((unsigned char)s[i + 2])) {
                out += char(hex(s[i + 1]) * 16 + hex(s[i + 2]));
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// "callid;to-tag=a;from-tag=b"
std::optional<ReplacesTarget> parseReplaces(std::string_view text)
{
    text = trim(text);
    std::size_t semi = text.find(';');
    if (semi == std::string_view::npos || semi == 0)
        return std::nullopt;
    ReplacesTarget r;
    r.callId = std::string(trim(text.substr(0, semi)));
    std::string_view rest = text.substr(semi + 1);
    while (!rest.empty()) {
        std::size_t e = rest.find(';');
        std::string_view p = trim(rest.substr(0, e));
        std::size_t eq = p.find('=');
        if (eq != std::string_view::npos) {
            auto n = p.substr(0, eq);
            auto v = p.substr(eq + 1);
            if (iequals(n, "to-tag"))
                r.toTag = std::string(v);
            else if (iequals(n, "from-tag"))
                r.fromTag = std::string(v);
        }
        if (e == std::string_view::npos)
            break;
        rest = rest.substr(e + 1);
    }
    if (r.toTag.empty() || r.fromTag.empty())
        return std::nullopt;
    return r;
}

Message responseTo(const Message& req, int status, std::string_view reason, std::string_view toTag = {})
{
    Message r;
    r.isRequest = false;
    r.status = status;
    r.reason = std::string(reason);
    for (const auto& h : req.headers) {
        if (h.name == "Via" || h.name == "From" || h.name == "Call-ID" || h.name == "CSeq")
            r.headers.push_back(h);
        else if (h.name == "To") {
            std::string to = h.value;
            if (!toTag.empty() && status > 100) {
                auto na = parseNameAddr(to);
                if (na && na->tag().empty())
                    to += ";tag=" + std::string(toTag);
            }
            r.headers.push_back(Header{"To", to});
        } else if (h.name == "Record-Route" && status > 100 && status < 300) {
            r.headers.push_back(h);
        }
    }
    return r;
}

// "SIP/2.0 200 OK" of a message/sipfrag body
std::pair<int, std::string> parseSipfrag(std::string_view body)
{
    std::size_t e = body.find('\r');
    if (e == std::string_view::npos)
        e = body.find('\n');
    std::string_view line = body.substr(0, e);
    if (line.substr(0, 8) != "SIP/2.0 " || line.size() < 11)
        return {0, {}};
    int code = 0;
    for (int i = 8; i < 11; ++i) {
        if (!std::isdigit((unsigned char)line[i]))
            return {0, {}};
        code = code * 10 + (line[i] - '0');
    }
    return {code, std::string(line.size() > 12 ? line.substr(12) : std::string_view{})};
}

} // namespace

// ---------------------------------------------------------------------------

struct ClientTx {
    Message request;
    std::function<void(const Message&)> onResponse;
    std::function<std::uint32_t()> nextCSeq; // for a new request after a challenge
    std::function<void(const std::shared_ptr<ClientTx>&)> onRetry;
    bool final = false;
    bool provisional = false;
    int authTries = 0;
    std::string key;
    Timer timer;
};

class SessionImpl;

struct UserAgent::Impl {
    UserAgent* self = nullptr;
    std::unique_ptr<Transport> transport;
    MediaHandlerFactory mediaFactory;
    UaSettings settings;
    bool started = false;
    bool stopping = false;
    std::vector<Listener*> listeners;
    // The calls' coroutines end (as cancelled) with the user agent.
    Lifetime lifetime;
    std::string viaHost = randomToken(12) + ".invalid";
    Timer reconnectTimer;
    int reconnectAttempts = 0;

    std::map<std::string, std::shared_ptr<ClientTx>> clientTxs;
    // dialog key (Call-ID + local tag) -> session; also early incoming sessions
    std::map<std::string, std::shared_ptr<SessionImpl>> sessions;
    // branch of a received INVITE -> session (for CANCEL)
    std::map<std::string, std::weak_ptr<SessionImpl>> serverInvites;

    // Registration
    struct Reg {
        std::string callId = randomToken(20);
        std::string fromTag = randomToken(10);
        std::uint32_t cseq = 0;
        bool registered = false;
        bool wanted = false;
        bool unregistering = false;
        int expires = 600;
        Timer refresh;
        std::shared_ptr<ClientTx> tx;
    } reg;

    // ---- helpers
    template <class F>
    void forListeners(F f)
    {
        auto copy = listeners;
        for (Listener* l : copy)
            if (std::find(listeners.begin(), listeners.end(), l) != listeners.end())
                f(l);
    }

    Uri aor() const { return parseUri(settings.uri).value_or(Uri{}); }
    std::string contactHeader(bool forRegister = false) const
    {
        std::string c = "<" + settings.contactUri;
        if (forRegister)
            for (const auto& [k, v] : settings.registerContactParams)
                if (k != "transport" || settings.contactUri.find(";transport=") == std::string::npos)
                    c += ";" + k + "=" + v;
        c += ">";
        return c;
    }
    std::string fromHeader(const std::string& tag) const
    {
        NameAddr na;
        na.displayName = settings.displayName;
        na.uri = aor();
        na.setParam("tag", tag);
        return na.toString();
    }

    void sendRaw(const Message& m)
    {
        std::string data = m.serialize();
        if (settings.traffic)
            settings.traffic("out", data);
        transport->send(data);
    }

    void respond(const Message& req, int status, std::string_view reason, std::string_view toTag = {},
                 std::function<void(Message&)> extra = {})
    {
        Message r = responseTo(req, status, reason, toTag);
        if (!settings.userAgent.empty())
            r.addHeader("User-Agent", settings.userAgent);
        if (extra)
            extra(r);
        sendRaw(r);
    }

    std::shared_ptr<ClientTx> sendRequest(Message req, std::function<void(const Message&)> onResponse,
                                          std::function<std::uint32_t()> nextCSeq = {})
    {
        auto tx = std::make_shared<ClientTx>();
        std::string branch = "z9hG4bK" + randomToken(16);
        req.prependHeader("Via", "SIP/2.0/" + transport->viaTransport() + " " + viaHost + ";branch=" + branch);
        if (!req.hasHeader("Max-Forwards"))
            req.addHeader("Max-Forwards", "70");
        if (!settings.userAgent.empty() && !req.hasHeader("User-Agent"))
            req.addHeader("User-Agent", settings.userAgent);
        tx->request = std::move(req);
        tx->onResponse = std::move(onResponse);
        tx->nextCSeq = std::move(nextCSeq);
        tx->key = branch + tx->request.method;
        if (tx->request.method == "ACK") {
            sendRaw(tx->request);
            return tx;
        }
        clientTxs[tx->key] = tx;
        std::weak_ptr<ClientTx> weak = tx;
        tx->timer.startSingleShot(Millis{settings.transactionTimeoutMs}, [this, weak] {
            if (auto t = weak.lock())
                finishWithLocalResponse(t, 408, "Request Timeout");
        });
        if (!transport->isConnected()) {
            tx->timer.startSingleShot(Millis{0}, [this, weak] {
                if (auto t = weak.lock())
                    finishWithLocalResponse(t, 503, "Service Unavailable");
            });
            return tx;
        }
        sendRaw(tx->request);
        return tx;
    }

    void finishWithLocalResponse(const std::shared_ptr<ClientTx>& tx, int status, const char* reason)
    {
        if (tx->final)
            return;
        tx->final = true;
        tx->timer.stop();
        clientTxs.erase(tx->key);
        Message r = responseTo(tx->request, status, reason);
        r.removeHeader("Via"); // marks an answer made here, not by a peer
        if (tx->onResponse)
            tx->onResponse(r);
    }

    void sendCancel(const std::shared_ptr<ClientTx>& inviteTx, const std::string& reasonHeader = {})
    {
        const Message& inv = inviteTx->request;
        Message c;
        c.method = "CANCEL";
        c.uri = inv.uri;
        c.addHeader("Via", *inv.header("Via"));
        for (const auto& h : inv.headers)
            if (h.name == "Route")
                c.headers.push_back(h);
        c.addHeader("Max-Forwards", "70");
        c.addHeader("From", *inv.header("From"));
        c.addHeader("To", *inv.header("To"));
        c.addHeader("Call-ID", *inv.header("Call-ID"));
        c.addHeader("CSeq", std::to_string(parseCSeq(*inv.header("CSeq"))->number) + " CANCEL");
        if (!reasonHeader.empty())
            c.addHeader("Reason", reasonHeader);
        // CANCEL is its own transaction with the INVITE's branch.
        auto tx = std::make_shared<ClientTx>();
        tx->request = c;
        tx->key = Via{}.branch() + "CANCEL";
        auto via = parseVia(*inv.header("Via"));
        tx->key = (via ? via->branch() : std::string{}) + "CANCEL";
        clientTxs[tx->key] = tx;
        std::weak_ptr<ClientTx> weak = tx;
        tx->timer.startSingleShot(Millis{settings.transactionTimeoutMs}, [this, weak] {
            if (auto t = weak.lock()) {
                t->final = true;
                clientTxs.erase(t->key);
            }
        });
        sendRaw(c);
    }

    void sendAckForFailure(const ClientTx& tx, const Message& resp)
    {
        const Message& inv = tx.request;
        Message a;
        a.method = "ACK";
        a.uri = inv.uri;
        a.addHeader("Via", *inv.header("Via"));
        for (const auto& h : inv.headers)
            if (h.name == "Route")
                a.headers.push_back(h);
        a.addHeader("Max-Forwards", "70");
        a.addHeader("From", *inv.header("From"));
        a.addHeader("To", resp.headerOr("To"));
        a.addHeader("Call-ID", *inv.header("Call-ID"));
        a.addHeader("CSeq", std::to_string(parseCSeq(*inv.header("CSeq"))->number) + " ACK");
        sendRaw(a);
    }

    bool retryWithCredentials(const std::shared_ptr<ClientTx>& tx, const Message& resp)
    {
        const char* authHeader = resp.status == 407 ? "Proxy-Authenticate" : "WWW-Authenticate";
        const std::string* challenge = resp.header(authHeader);
        if (!challenge)
            return false;
        auto ch = parseChallenge(*challenge);
        bool stale = ch && iequals(ch->param("stale"), "true");
        if (tx->authTries >= 1 && !(stale && tx->authTries < 3))
            return false;
        Message req = tx->request;
        req.headers.erase(req.headers.begin()); // our Via
        DigestCredentials cred{settings.authorizationUser.empty() ? aor().user : settings.authorizationUser,
                               settings.password};
        auto answer = answerChallenge(resp, cred, req.method, req.uri, 1, randomToken(16));
        if (!answer)
            return false;
        req.removeHeader("Authorization");
        req.removeHeader("Proxy-Authorization");
        req.addHeader(answer->headerName, answer->headerValue);
        auto cs = parseCSeq(*req.header("CSeq"));
        std::uint32_t n = tx->nextCSeq ? tx->nextCSeq() : cs->number + 1;
        req.setHeader("CSeq", std::to_string(n) + " " + cs->method);
        auto next = sendRequest(std::move(req), tx->onResponse, tx->nextCSeq);
        next->authTries = tx->authTries + 1;
        next->onRetry = tx->onRetry;
        if (next->onRetry)
            next->onRetry(next);
        return true;
    }

    // ---- transport events
    void onConnecting() { forListeners([](Listener* l) { l->transportStateChanged(TransportState::Connecting, {}); }); }
    void onConnected();
    void onDisconnected(int code, const std::string& reason);
    void onData(const std::string& data);
    void onResponse(const Message& resp);
    void onRequest(const Message& req);

    // ---- registration
    void sendRegister(int expires);
    void onRegisterResponse(const Message& resp, int expires);
    void setRegistered(bool registered, RegistrationState state, const Cause& cause);

    std::shared_ptr<SessionImpl> findDialog(const std::string& callId, const std::string& localTag)
    {
        auto it = sessions.find(callId + "/" + localTag);
        return it == sessions.end() ? nullptr : it->second;
    }

    void emitCallState(const std::shared_ptr<Session>& s, const CallStateEvent& e)
    {
        forListeners([&](Listener* l) { l->callStateChanged(s, e); });
    }

    std::string normalizeTarget(const std::string& target) const
    {
        if (target.rfind("sip:", 0) == 0 || target.rfind("sips:", 0) == 0)
            return target;
        if (target.find('@') != std::string::npos)
            return "sip:" + target;
        Uri u = aor();
        return "sip:" + target + "@" + u.hostPort();
    }
};

// ---------------------------------------------------------------------------

class SessionImpl final : public Session {
public:
    enum class Phase { New, Calling, Early, Ringing, WaitingAck, Confirmed, Terminated };

    SessionImpl(UserAgent::Impl* ua, Direction dir) : ua_(ua), uaLifetime_(ua->lifetime.ref()), dir_(dir) {}

    // Starts work of this call (its coroutines bind themselves to the user
    // agent's lifetime). The work is the call's own: a cancelled caller (a
    // handler that asked for a hold, say) does not stop it half-way.
    template <class F>
    static void spawn(F&& start)
    {
        (void)withStopToken({}, std::forward<F>(start));
    }

    std::string id() const override { return callId_ + localTag_; }
    Direction direction() const override { return dir_; }
    CallState state() const override { return state_; }
    bool isEstablished() const override { return phase_ == Phase::Confirmed; }
    bool isEnded() const override { return phase_ == Phase::Terminated; }
    const Message& initialRequest() const override { return initial_; }
    std::string callId() const override { return callId_; }
    std::string localTag() const override { return localTag_; }
    std::string remoteTag() const override { return remoteTag_; }
    NameAddr localIdentity() const override { return localUri_; }
    NameAddr remoteIdentity() const override { return remoteUri_; }
    HoldState isOnHold() const override { return {localHold_, remoteHold_}; }
    bool isMuted() const override { return muted_; }
    MediaHandler* media() const override { return media_.get(); }
    std::shared_ptr<Session> replacedSession() const override { return replaced_.lock(); }

    std::string key() const { return callId_ + "/" + localTag_; }

    // ---- outgoing
    void startOutgoing(const std::string& target, const CallOptions& options)
    {
        callId_ = randomToken(22);
        localTag_ = randomToken(10);
        localUri_ = parseNameAddr(ua_->fromHeader(localTag_)).value_or(NameAddr{});
        localUri_.params.clear();
        localUri_.displayName = ua_->settings.displayName;
        remoteUri_ = parseNameAddr("<" + target + ">").value_or(NameAddr{});
        remoteTarget_ = target;
        options_ = options;
        localSeq_ = 1;
        initial_.method = "INVITE";
        initial_.uri = target;
        phase_ = Phase::Calling;
        media_ = ua_->mediaFactory ? ua_->mediaFactory(options) : nullptr;
        emit(CallState::Initiation, Originator::Local, {});
        spawn([&] { return sendInitialInvite(); });
    }

    Task<void> sendInitialInvite()
    {
        co_await bindTo(uaLifetime_);
        auto self = shared();
        std::string offer;
        try {
            if (media_)
                offer = co_await media_->createOffer();
        } catch (const Cancelled&) {
            throw; // the user agent is gone
        } catch (...) {
            finish(CallState::Failed, Originator::Local, {0, "WebRTC Error"});
            co_return;
        }
        if (phase_ == Phase::Terminated)
            co_return;
        Message req;
        req.method = "INVITE";
        req.uri = remoteTarget_;
        req.addHeader("From", ua_->fromHeader(localTag_));
        req.addHeader("To", remoteUri_.toString());
        req.addHeader("Call-ID", callId_);
        req.addHeader("CSeq", std::to_string(localSeq_) + " INVITE");
        req.addHeader("Contact", ua_->contactHeader());
        req.addHeader("Allow", kAllow);
        req.addHeader("Supported", "timer, replaces");
        if (ua_->settings.sessionExpires > 0 && options_.sessionTimers)
            req.addHeader("Session-Expires", std::to_string(ua_->settings.sessionExpires) + ";refresher=uac");
        for (const auto& line : options_.extraHeaders)
            addHeaderLine(req, line);
        if (!offer.empty()) {
            req.addHeader("Content-Type", "application/sdp");
            req.body = offer;
        }
        ua_->sessions[key()] = self;
        inviteTx_ = ua_->sendRequest(
            req, [w = weak()](const Message& r) { if (auto s = w.lock()) s->onInviteResponse(r); },
            [w = weak()]() -> std::uint32_t { auto s = w.lock(); return s ? ++s->localSeq_ : 1; });
        inviteTx_->onRetry = [w = weak()](const std::shared_ptr<ClientTx>& tx) {
            if (auto s = w.lock())
                s->inviteTx_ = tx;
        };
        initial_ = inviteTx_->request;
        emit(CallState::Connecting, Originator::Local, {});
    }

    void onInviteResponse(const Message& r)
    {
        if (r.status >= 100 && r.status < 200) {
            if (r.status > 100) {
                auto to = parseNameAddr(r.headerOr("To"));
                if (to && !to->tag().empty() && phase_ == Phase::Calling) {
                    remoteTag_ = to->tag();
                    phase_ = Phase::Early;
                }
            }
            if (cancelPending_) {
                cancelPending_ = false;
                ua_->sendCancel(inviteTx_);
                return;
            }
            if (phase_ != Phase::Terminated && r.status > 100)
                emit(CallState::Progress, Originator::Remote, {r.status, r.reason});
            return;
        }
        if (r.status >= 200 && r.status < 300) {
            onInvite2xx(r);
            return;
        }
        // A final failure. The transaction layer sent the ACK.
        if (phase_ == Phase::Terminated) {
            ua_->sessions.erase(key());
            return;
        }
        finish(CallState::Failed, r.headerOr("Via").empty() ? Originator::System : Originator::Remote,
               {r.status, r.reason});
    }

    void onInvite2xx(const Message& r)
    {
        auto to = parseNameAddr(r.headerOr("To"));
        remoteTag_ = to ? to->tag() : std::string{};
        if (auto c = r.header("Contact"))
            if (auto na = parseNameAddr(splitList(*c).empty() ? std::string_view{} : splitList(*c).front()))
                remoteTarget_ = na->uri.toString();
        routeSet_.clear();
        for (const auto& v : r.headerValues("Record-Route"))
            for (auto part : splitList(v))
                routeSet_.insert(routeSet_.begin(), std::string(part));
        sendAck(std::string{});
        if (phase_ == Phase::Terminated) {
            // Answered after we gave up (CANCEL raced the 200): end it.
            sendBye();
            ua_->sessions.erase(key());
            return;
        }
        phase_ = Phase::Confirmed;
        setupSessionTimer(r, /*weAreUac=*/true, /*initial=*/true);
        emit(CallState::Confirmed, Originator::Local, {r.status, r.reason});
        spawn([&] { return applyAnswer(r.body); });
    }

    Task<void> applyAnswer(std::string sdp)
    {
        co_await bindTo(uaLifetime_);
        auto self = shared();
        if (!media_ || sdp.empty())
            co_return;
        try {
            co_await media_->setRemoteDescription(SdpType::Answer, sdp);
        } catch (const Cancelled&) {
            throw; // the user agent is gone
        } catch (...) {
            terminate(488, "Not Acceptable Here");
            co_return;
        }
        if (phase_ != Phase::Terminated)
            emit(CallState::Stream, Originator::Remote, {});
    }

    // ---- incoming
    void startIncoming(const Message& invite)
    {
        initial_ = invite;
        callId_ = invite.headerOr("Call-ID");
        localTag_ = randomToken(10);
        auto from = parseNameAddr(invite.headerOr("From"));
        auto to = parseNameAddr(invite.headerOr("To"));
        remoteUri_ = from.value_or(NameAddr{});
        remoteTag_ = remoteUri_.tag();
        remoteUri_.params.clear();
        localUri_ = to.value_or(NameAddr{});
        localUri_.params.clear();
        if (auto c = invite.header("Contact"))
            if (auto na = parseNameAddr(splitList(*c).empty() ? std::string_view{} : splitList(*c).front()))
                remoteTarget_ = na->uri.toString();
        for (const auto& v : invite.headerValues("Record-Route"))
            for (auto part : splitList(v))
                routeSet_.push_back(std::string(part));
        remoteSeq_ = parseCSeq(invite.headerOr("CSeq"))->number;
        if (auto via = parseVia(splitList(invite.headerOr("Via")).front()))
            inviteBranch_ = via->branch();
        phase_ = Phase::Ringing;
        ua_->respond(invite, 100, "Trying");
        ua_->emitCallState(shared(), {CallState::Initiation, Originator::Remote, {}});
        if (phase_ != Phase::Ringing)
            return; // declined inside the callback
        ua_->respond(invite, 180, "Ringing", localTag_, [this](Message& m) { m.addHeader("Contact", ua_->contactHeader()); });
        emit(CallState::Progress, Originator::Local, {180, "Ringing"});
    }

    void answer(const CallOptions& options) override
    {
        if (dir_ != Direction::Incoming || phase_ != Phase::Ringing || answering_)
            return;
        answering_ = true;
        options_ = options;
        spawn([&] { return doAnswer(); });
    }

    Task<void> doAnswer()
    {
        co_await bindTo(uaLifetime_);
        auto self = shared();
        media_ = ua_->mediaFactory ? ua_->mediaFactory(options_) : nullptr;
        std::string answer;
        try {
            if (media_) {
                co_await media_->setRemoteDescription(SdpType::Offer, initial_.body);
                remoteHold_ = sdp::isRemoteHold(sdp::direction(initial_.body));
                answer = co_await media_->createAnswer();
            }
        } catch (const Cancelled&) {
            throw; // the user agent is gone
        } catch (...) {
            if (phase_ == Phase::Ringing)
                terminate(488, "Not Acceptable Here");
            co_return;
        }
        if (phase_ != Phase::Ringing)
            co_return;
        phase_ = Phase::WaitingAck;
        ua_->respond(initial_, 200, "OK", localTag_, [&](Message& m) {
            m.addHeader("Contact", ua_->contactHeader());
            m.addHeader("Allow", kAllow);
            m.addHeader("Supported", "timer, replaces");
            if (uasSessionExpires_ > 0) {
                m.addHeader("Session-Expires", std::to_string(uasSessionExpires_) + ";refresher=" + uasRefresher_);
                if (peerSupportsTimer_)
                    m.addHeader("Require", "timer");
            }
            for (const auto& line : options_.extraHeaders)
                addHeaderLine(m, line);
            if (!answer.empty()) {
                m.addHeader("Content-Type", "application/sdp");
                m.body = answer;
            }
        });
        emit(CallState::Connecting, Originator::Local, {});
        ackTimer_.startSingleShot(Millis{ua_->settings.transactionTimeoutMs}, [w = weak()] {
            if (auto s = w.lock(); s && s->phase_ == Phase::WaitingAck) {
                s->sendBye();
                s->finish(CallState::Ended, Originator::System, {408, "No ACK"});
            }
        });
        if (media_)
            emit(CallState::Stream, Originator::Remote, {});
    }

    void onAck(const Message& ack)
    {
        if (phase_ == Phase::WaitingAck) {
            ackTimer_.stop();
            phase_ = Phase::Confirmed;
            if (uasSessionExpires_ > 0)
                startSessionTimer(uasSessionExpires_, uasRefresher_ == "uas");
            emit(CallState::Confirmed, Originator::Remote, {});
            if (byeAfterAck_)
                terminate(0, {});
        } else if (awaitingAckAnswer_ && media_ && !ack.body.empty()) {
            awaitingAckAnswer_ = false;
            auto t = media_->setRemoteDescription(SdpType::Answer, ack.body);
        }
    }

    void onCancel(const Message& cancel)
    {
        if (phase_ != Phase::Ringing)
            return;
        ua_->respond(initial_, 487, "Request Terminated", localTag_);
        finish(CallState::Failed, Originator::Remote, {487, "Canceled"});
    }

    // ---- in-dialog requests
    void onRequest(const Message& req)
    {
        auto cs = parseCSeq(req.headerOr("CSeq"));
        if (cs->number <= remoteSeq_ && req.method != "ACK" && req.method != "CANCEL" && remoteSeq_ != 0 &&
            phase_ != Phase::Ringing) {
            ua_->respond(req, 500, "Server Internal Error");
            return;
        }
        remoteSeq_ = std::max(remoteSeq_, cs->number);
        const std::string& m = req.method;
        if (m == "BYE") {
            ua_->respond(req, 200, "OK");
            if (phase_ == Phase::Terminated)
                return;
            int code = 0;
            std::string reason = "BYE";
            finish(CallState::Ended, Originator::Remote, {code, reason});
        } else if (m == "INVITE" || m == "UPDATE") {
            spawn([&] { return onReoffer(req); });
        } else if (m == "INFO") {
            ua_->respond(req, 200, "OK");
            ua_->forListeners([&](Listener* l) { l->newInfo(shared(), req); });
        } else if (m == "NOTIFY") {
            onNotify(req);
        } else if (m == "REFER") {
            onRefer(req);
        } else if (m == "MESSAGE") {
            ua_->respond(req, 200, "OK");
            ua_->forListeners([&](Listener* l) { l->newMessage(req); });
        } else if (m == "OPTIONS") {
            ua_->respond(req, 200, "OK", {}, [](Message& r) { r.addHeader("Allow", kAllow); });
        } else {
            ua_->respond(req, 405, "Method Not Allowed", {}, [](Message& r) { r.addHeader("Allow", kAllow); });
        }
    }

    Task<void> onReoffer(Message req)
    {
        co_await bindTo(uaLifetime_);
        auto self = shared();
        if (phase_ != Phase::Confirmed) {
            ua_->respond(req, phase_ == Phase::Terminated ? 481 : 491,
                         phase_ == Phase::Terminated ? "Call/Transaction Does Not Exist" : "Request Pending");
            co_return;
        }
        if (reofferInFlight_ || remoteReofferInFlight_) {
            ua_->respond(req, 491, "Request Pending");
            co_return;
        }
        if (req.method == "INVITE")
            ua_->forListeners([&](Listener* l) { l->newReinvite(self, req); });
        if (auto c = req.header("Contact"))
            if (auto na = parseNameAddr(splitList(*c).empty() ? std::string_view{} : splitList(*c).front()))
                remoteTarget_ = na->uri.toString();
        restartSessionTimerFromRequest(req);
        if (req.body.empty()) {
            if (req.method == "UPDATE") {
                ua_->respond(req, 200, "OK", {}, [&](Message& r) { addSessionExpiresAnswer(r); });
                co_return;
            }
            // An offerless re-INVITE: we offer in the 200 and expect the answer in the ACK.
            remoteReofferInFlight_ = true;
            std::string offer;
            try {
                if (media_)
                    offer = sdp::withDirection(co_await media_->createOffer(), sdp::directionFor(localHold_, remoteHold_));
            } catch (const Cancelled&) {
                throw; // the user agent is gone
            } catch (...) {
            }
            remoteReofferInFlight_ = false;
            awaitingAckAnswer_ = true;
            ua_->respond(req, 200, "OK", {}, [&](Message& r) {
                r.addHeader("Contact", ua_->contactHeader());
                addSessionExpiresAnswer(r);
                if (!offer.empty()) {
                    r.addHeader("Content-Type", "application/sdp");
                    r.body = offer;
                }
            });
            co_return;
        }
        remoteReofferInFlight_ = true;
        std::string offered = sdp::direction(req.body);
        bool wasRemoteHold = remoteHold_;
        std::string answer;
        try {
            if (media_) {
                co_await media_->setRemoteDescription(SdpType::Offer, req.body);
                answer = co_await media_->createAnswer();
            }
        } catch (const Cancelled&) {
            throw; // the user agent is gone
        } catch (...) {
            remoteReofferInFlight_ = false;
            ua_->respond(req, 488, "Not Acceptable Here");
            co_return;
        }
        remoteReofferInFlight_ = false;
        if (phase_ == Phase::Terminated) {
            ua_->respond(req, 481, "Call/Transaction Does Not Exist");
            co_return;
        }
        remoteHold_ = sdp::isRemoteHold(offered);
        if (!answer.empty())
            answer = sdp::withDirection(answer, sdp::answerDirection(offered, localHold_));
        ua_->respond(req, 200, "OK", {}, [&](Message& r) {
            r.addHeader("Contact", ua_->contactHeader());
            addSessionExpiresAnswer(r);
            if (!answer.empty()) {
                r.addHeader("Content-Type", "application/sdp");
                r.body = answer;
            }
        });
        if (remoteHold_ != wasRemoteHold)
            emit(remoteHold_ ? CallState::Hold : CallState::Unhold, Originator::Remote, {});
    }

    void onNotify(const Message& req)
    {
        ua_->respond(req, 200, "OK");
        ua_->forListeners([&](Listener* l) { l->newNotify(shared(), req); });
        std::string event = req.headerOr("Event");
        if (event.substr(0, 5) != "refer")
            return;
        std::shared_ptr<ReferSubscriber> sub;
        auto ev = parseNameAddr("<sip:x@x>;" + (event.find(';') == std::string::npos ? std::string("e") : event.substr(event.find(';') + 1)));
        std::string id = ev ? ev->param("id") : std::string{};
        if (!id.empty()) {
            auto it = referSubs_.find(std::strtoul(id.c_str(), nullptr, 10));
            if (it != referSubs_.end())
                sub = it->second;
        } else if (!referSubs_.empty()) {
            sub = referSubs_.rbegin()->second;
        }
        if (!sub)
            return;
        auto [code, reason] = parseSipfrag(req.body);
        if (code == 0)
            return;
        if (code == 100) {
            if (sub->trying) sub->trying(code, reason);
        } else if (code < 200) {
            if (sub->progress) sub->progress(code, reason);
        } else if (code < 300) {
            if (sub->accepted) sub->accepted(code, reason);
        } else {
            if (sub->failed) sub->failed({code, reason});
        }
    }

    class IncomingReferImpl final : public IncomingRefer {
    public:
        std::weak_ptr<SessionImpl> session;
        Message req;
        NameAddr targetAddr;
        std::optional<ReplacesTarget> rep;
        std::uint32_t referSeq = 0;
        bool done = false;
        const NameAddr& target() const override { return targetAddr; }
        std::optional<ReplacesTarget> replaces() const override { return rep; }
        const Message& request() const override { return req; }
        void notify(int status, const std::string& reason) override
        {
            auto s = session.lock();
            if (!s || done || s->phase_ == Phase::Terminated)
                return;
            if (status >= 200)
                done = true;
            Message n = s->inDialogRequest("NOTIFY");
            n.addHeader("Event", "refer;id=" + std::to_string(referSeq));
            n.addHeader("Subscription-State", status >= 200 ? "terminated;reason=noresource" : "active;expires=60");
            n.addHeader("Content-Type", "message/sipfrag;version=2.0");
            n.body = "SIP/2.0 " + std::to_string(status) + " " + reason + "\r\n";
            s->ua_->sendRequest(n, [](const Message&) {}, s->nextSeq());
        }
    };

    void onRefer(const Message& req)
    {
        const std::string* referTo = req.header("Refer-To");
        auto target = referTo ? parseNameAddr(*referTo) : std::nullopt;
        if (!target || phase_ != Phase::Confirmed) {
            ua_->respond(req, 400, "Bad Refer-To");
            return;
        }
        auto refer = std::make_shared<IncomingReferImpl>();
        refer->session = weak();
        refer->req = req;
        refer->referSeq = parseCSeq(req.headerOr("CSeq"))->number;
        refer->targetAddr = *target;
        // Refer-To: <sip:b@host?Replaces=callid%3Bto-tag%3Dx%3Bfrom-tag%3Dy>
        const std::string& hdrs = target->uri.headers;
        for (std::size_t pos = 0; pos < hdrs.size();) {
            std::size_t amp = hdrs.find('&', pos);
            std::string_view part(hdrs.data() + pos, (amp == std::string::npos ? hdrs.size() : amp) - pos);
            if (part.size() > 9 && iequals(part.substr(0, 9), "Replaces="))
                refer->rep = parseReplaces(percentDecode(part.substr(9)));
            if (amp == std::string::npos)
                break;
            pos = amp + 1;
        }
        bool accepted = false;
        ua_->forListeners([&](Listener* l) { accepted = accepted || l->newRefer(shared(), refer); });
        if (!accepted) {
            ua_->respond(req, 603, "Declined");
            return;
        }
        ua_->respond(req, 202, "Accepted");
        refer->notify(100, "Trying");
    }

    // ---- controls
    void terminate(int status, const std::string& reason) override
    {
        switch (phase_) {
        case Phase::New:
        case Phase::Terminated:
            return;
        case Phase::Calling:
        case Phase::Early:
            if (inviteTx_ && inviteTx_->provisional)
                ua_->sendCancel(inviteTx_);
            else if (inviteTx_ && !inviteTx_->final)
                cancelPending_ = true; // CANCEL only after a provisional answer
            finish(CallState::Failed, Originator::Local, {487, "Canceled"});
            return;
        case Phase::Ringing: {
            int code = status >= 300 && status < 700 ? status : 480;
            std::string text = !reason.empty() ? reason
                               : code == 486 ? "Busy Here"
                               : code == 603 ? "Decline"
                               : code == 480 ? "Temporarily Unavailable"
                               : code == 488 ? "Not Acceptable Here"
                                             : "Rejected";
            ua_->respond(initial_, code, text, localTag_);
            finish(CallState::Failed, Originator::Local, {code, text});
            return;
        }
        case Phase::WaitingAck:
            // A UAS may not send BYE before the ACK: end once it arrives.
            byeAfterAck_ = true;
            return;
        case Phase::Confirmed:
            sendBye();
            finish(CallState::Ended, Originator::Local, {0, "BYE"});
            return;
        }
    }

    bool hold(std::function<void()> answered) override
    {
        if (phase_ != Phase::Confirmed || localHold_ || reofferInFlight_ || remoteReofferInFlight_)
            return false;
        localHold_ = true;
        if (media_)
            media_->setHold(true);
        spawn([&] { return sendReoffer(std::move(answered), true); });
        return true;
    }

    bool unhold(std::function<void()> answered) override
    {
        if (phase_ != Phase::Confirmed || !localHold_ || reofferInFlight_ || remoteReofferInFlight_)
            return false;
        localHold_ = false;
        spawn([&] { return sendReoffer(std::move(answered), false); });
        return true;
    }

    Task<void> sendReoffer(std::function<void()> answered, bool holding)
    {
        co_await bindTo(uaLifetime_);
        auto self = shared();
        reofferInFlight_ = true;
        std::string offer;
        try {
            if (media_)
                offer = sdp::withDirection(co_await media_->createOffer(), sdp::directionFor(localHold_, remoteHold_));
        } catch (const Cancelled&) {
            throw; // the user agent is gone
        } catch (...) {
            reofferInFlight_ = false;
            if (answered)
                answered();
            co_return;
        }
        if (phase_ != Phase::Confirmed) {
            reofferInFlight_ = false;
            co_return;
        }
        Message req = inDialogRequest("INVITE");
        req.addHeader("Contact", ua_->contactHeader());
        req.addHeader("Allow", kAllow);
        if (sessionInterval_ > 0) {
            req.addHeader("Supported", "timer");
            req.addHeader("Session-Expires", std::to_string(sessionInterval_) + ";refresher=uac");
        }
        if (!offer.empty()) {
            req.addHeader("Content-Type", "application/sdp");
            req.body = offer;
        }
        ua_->sendRequest(
            req,
            [w = weak(), answered, holding](const Message& r) {
                auto s = w.lock();
                if (!s || r.status < 200)
                    return;
                if (r.status < 300)
                    s->sendAck(r.headerOr("CSeq"));
                spawn([&] { return s->afterReoffer(r, answered, holding); });
            },
            [w = weak()]() -> std::uint32_t { auto s = w.lock(); return s ? ++s->localSeq_ : 1; });
    }

    Task<void> afterReoffer(Message r, std::function<void()> answered, bool holding)
    {
        co_await bindTo(uaLifetime_);
        auto self = shared();
        if (r.status >= 200 && r.status < 300) {
            if (media_ && !r.body.empty()) {
                try {
                    co_await media_->setRemoteDescription(SdpType::Answer, r.body);
                } catch (const Cancelled&) {
                    throw; // the user agent is gone
                } catch (...) {
                }
            }
            if (!holding && media_)
                media_->setHold(false);
            if (sessionInterval_ > 0)
                setupSessionTimer(r, true);
        } else {
            // Refused: keep the state we had.
            localHold_ = !holding;
            if (media_)
                media_->setHold(localHold_);
            if (r.status == 481 || r.status == 408) {
                reofferInFlight_ = false;
                sendBye();
                finish(CallState::Ended, Originator::System, {r.status, r.reason});
                if (answered)
                    answered();
                co_return;
            }
        }
        reofferInFlight_ = false;
        if (r.status < 300 && phase_ == Phase::Confirmed)
            emit(holding ? CallState::Hold : CallState::Unhold, Originator::Local, {r.status, r.reason});
        if (answered)
            answered();
    }

    void mute(bool audio) override
    {
        if (muted_)
            return;
        muted_ = true;
        if (media_)
            media_->setMuted(true);
        CallStateEvent e{CallState::Muted, Originator::Local, {}, audio};
        emitEvent(e);
    }
    void unmute(bool audio) override
    {
        if (!muted_)
            return;
        muted_ = false;
        if (media_)
            media_->setMuted(false);
        CallStateEvent e{CallState::Unmuted, Originator::Local, {}, audio};
        emitEvent(e);
    }

    std::shared_ptr<ReferSubscriber> refer(const std::string& target, const ReferOptions& options) override
    {
        if (phase_ != Phase::Confirmed)
            return nullptr;
        std::string uri = ua_->normalizeTarget(target);
        if (options.replaces) {
            const auto& r = *options.replaces;
            uri += "?Replaces=" + percentEncode(r.callId + ";to-tag=" + r.toTag + ";from-tag=" + r.fromTag);
        }
        Message req = inDialogRequest("REFER");
        req.addHeader("Refer-To", "<" + uri + ">");
        req.addHeader("Contact", ua_->contactHeader());
        for (const auto& line : options.extraHeaders)
            addHeaderLine(req, line);
        auto sub = std::make_shared<ReferSubscriber>();
        std::uint32_t seq = localSeq_;
        referSubs_[seq] = sub;
        ua_->sendRequest(req, [sub](const Message& r) {
            if (r.status < 200)
                return;
            if (r.status < 300) {
                if (sub->requestSucceeded) sub->requestSucceeded(r.status);
            } else if (sub->requestFailed) {
                sub->requestFailed({r.status, r.reason});
            }
        }, nextSeq());
        return sub;
    }

    bool sendInfo(const std::string& contentType, const std::string& body,
                  const std::vector<std::string>& extraHeaders) override
    {
        if (phase_ != Phase::Confirmed)
            return false;
        infoQueue_.push_back({contentType, body, extraHeaders});
        if (!infoInFlight_)
            sendNextInfo();
        return true;
    }

    bool sendDtmf(const std::string& tones, DtmfMode mode) override
    {
        if (phase_ != Phase::Confirmed || tones.empty())
            return false;
        for (char c : tones)
            if (!std::isdigit((unsigned char)c) && !std::strchr("*#ABCDabcd", c))
                return false;
        if (mode == DtmfMode::Rfc4733)
            return media_ && media_->sendDtmf(tones);
        for (char c : tones)
            sendInfo("application/dtmf-relay", std::string("Signal=") + c + "\r\nDuration=100\r\n", {});
        return true;
    }

    bool sendUpdate() override
    {
        if (phase_ != Phase::Confirmed)
            return false;
        Message req = inDialogRequest("UPDATE");
        req.addHeader("Contact", ua_->contactHeader());
        if (sessionInterval_ > 0) {
            req.addHeader("Supported", "timer");
            req.addHeader("Session-Expires", std::to_string(sessionInterval_) + ";refresher=uac");
        }
        ua_->sendRequest(req, [w = weak()](const Message& r) {
            auto s = w.lock();
            if (!s || r.status < 200)
                return;
            if (r.status == 481 || r.status == 408) {
                s->finish(CallState::Ended, Originator::System, {r.status, r.reason});
            } else if (r.status < 300 && s->sessionInterval_ > 0) {
                s->setupSessionTimer(r, true);
            }
        }, nextSeq());
        return true;
    }

    // ---- internals used by the UA
    UserAgent::Impl* ua_;
    LifetimeRef uaLifetime_;
    Direction dir_;
    Phase phase_ = Phase::New;
    CallState state_ = CallState::Initiation;
    Message initial_;
    std::string callId_, localTag_, remoteTag_, remoteTarget_, inviteBranch_;
    NameAddr localUri_, remoteUri_;
    std::vector<std::string> routeSet_;
    std::uint32_t localSeq_ = 0, remoteSeq_ = 0;
    std::unique_ptr<MediaHandler> media_;
    CallOptions options_;
    std::shared_ptr<ClientTx> inviteTx_;
    std::weak_ptr<SessionImpl> replaced_;
    bool cancelPending_ = false, answering_ = false, byeAfterAck_ = false, awaitingAckAnswer_ = false;
    bool localHold_ = false, remoteHold_ = false, muted_ = false;
    bool reofferInFlight_ = false, remoteReofferInFlight_ = false;
    Timer ackTimer_, sessionTimer_;
    int sessionInterval_ = 0;
    bool weRefresh_ = true;
    int uasSessionExpires_ = 0;
    std::string uasRefresher_ = "uac";
    bool peerSupportsTimer_ = false;
    std::map<std::uint32_t, std::shared_ptr<ReferSubscriber>> referSubs_;
    struct Info {
        std::string type, body;
        std::vector<std::string> extra;
    };
    std::deque<Info> infoQueue_;
    bool infoInFlight_ = false;

    void prepareIncomingSessionTimer(const Message& invite)
    {
        if (ua_->settings.sessionExpires <= 0)
            return;
        peerSupportsTimer_ = invite.headerOr("Supported").find("timer") != std::string::npos;
        if (const std::string* se = invite.header("Session-Expires")) {
            auto p = parseNameAddr("<sip:x@x>;v=" + *se);
            int v = std::atoi(se->c_str());
            if (v >= 90) {
                uasSessionExpires_ = v;
                std::string ref = p ? p->param("refresher") : std::string{};
                uasRefresher_ = ref.empty() ? "uac" : ref;
            }
        }
    }

private:
    // The dialog's next CSeq, for a request sent again after a challenge.
    std::function<std::uint32_t()> nextSeq()
    {
        return [w = weak()]() -> std::uint32_t { auto s = w.lock(); return s ? ++s->localSeq_ : 1; };
    }
    std::shared_ptr<SessionImpl> shared() { return std::static_pointer_cast<SessionImpl>(shared_from_this()); }
    std::weak_ptr<SessionImpl> weak() { return shared(); }

    static void addHeaderLine(Message& m, const std::string& line)
    {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return;
        std::string_view name = trim(std::string_view(line).substr(0, colon));
        std::string_view value = trim(std::string_view(line).substr(colon + 1));
        if (!isHeaderToken(name) || value.find_first_of("\r\n") != std::string_view::npos)
            return; // never let a header line smuggle another
        m.addHeader(name, value);
    }

    Message inDialogRequest(const std::string& method)
    {
        Message req;
        req.method = method;
        req.uri = remoteTarget_;
        for (const auto& r : routeSet_)
            req.addHeader("Route", r);
        NameAddr from = localUri_;
        from.setParam("tag", localTag_);
        NameAddr to = remoteUri_;
        to.setParam("tag", remoteTag_);
        req.addHeader("From", from.toString());
        req.addHeader("To", to.toString());
        req.addHeader("Call-ID", callId_);
        req.addHeader("CSeq", std::to_string(++localSeq_) + " " + method);
        return req;
    }

    void sendAck(const std::string& cseqOf2xx)
    {
        Message ack = inDialogRequest("ACK");
        --localSeq_; // ACK takes the INVITE's number
        std::uint32_t n = localSeq_;
        if (!cseqOf2xx.empty())
            if (auto cs = parseCSeq(cseqOf2xx))
                n = cs->number;
        if (cseqOf2xx.empty() && inviteTx_)
            n = parseCSeq(*inviteTx_->request.header("CSeq"))->number;
        ack.setHeader("CSeq", std::to_string(n) + " ACK");
        ua_->sendRequest(ack, {});
    }

    void sendBye()
    {
        Message bye = inDialogRequest("BYE");
        ua_->sendRequest(bye, [](const Message&) {}, nextSeq());
    }

    void sendNextInfo()
    {
        if (infoQueue_.empty() || phase_ != Phase::Confirmed) {
            infoInFlight_ = false;
            return;
        }
        infoInFlight_ = true;
        Info info = std::move(infoQueue_.front());
        infoQueue_.pop_front();
        Message req = inDialogRequest("INFO");
        for (const auto& l : info.extra)
            addHeaderLine(req, l);
        req.addHeader("Content-Type", info.type);
        req.body = info.body;
        ua_->sendRequest(req, [w = weak()](const Message& r) {
            if (r.status < 200)
                return;
            if (auto s = w.lock())
                s->sendNextInfo();
        }, nextSeq());
    }

    void addSessionExpiresAnswer(Message& r)
    {
        if (sessionInterval_ > 0)
            r.addHeader("Session-Expires", std::to_string(sessionInterval_) + ";refresher=uac");
    }

    // The refresher of the session timer refreshes at half the interval; the
    // other side ends the call when no refresh came in time.
    void setupSessionTimer(const Message& r, bool weAreUac, bool initial = false)
    {
        const std::string* se = r.header("Session-Expires");
        if (!se && !initial) {
            if (sessionInterval_ > 0)
                startSessionTimer(sessionInterval_, weRefresh_);
            return;
        }
        if (!se || ua_->settings.sessionExpires <= 0) {
            sessionTimer_.stop();
            sessionInterval_ = 0;
            return;
        }
        int v = std::atoi(se->c_str());
        if (v < 90)
            return;
        auto p = parseNameAddr("<sip:x@x>;v=" + *se);
        std::string ref = p ? p->param("refresher") : std::string{};
        bool weRefresh = ref.empty() || (ref == "uac") == weAreUac;
        startSessionTimer(v, weRefresh);
    }

    void startSessionTimer(int interval, bool weRefresh)
    {
        sessionInterval_ = interval;
        weRefresh_ = weRefresh;
        if (weRefresh) {
            sessionTimer_.startSingleShot(Millis{interval * 500}, [w = weak()] {
                if (auto s = w.lock())
                    s->sendUpdate();
            });
        } else {
            int grace = std::min(32, interval / 3);
            sessionTimer_.startSingleShot(Millis{(interval - grace) * 1000}, [w = weak()] {
                if (auto s = w.lock(); s && s->phase_ == Phase::Confirmed) {
                    s->sendBye();
                    s->finish(CallState::Ended, Originator::System, {408, "Session Timer Expired"});
                }
            });
        }
    }

    void restartSessionTimerFromRequest(const Message& req)
    {
        if (sessionInterval_ <= 0)
            return;
        const std::string* se = req.header("Session-Expires");
        int v = se ? std::atoi(se->c_str()) : sessionInterval_;
        if (v < 90)
            v = sessionInterval_;
        auto p = se ? parseNameAddr("<sip:x@x>;v=" + *se) : std::nullopt;
        std::string ref = p ? p->param("refresher") : std::string("uac");
        // In a request the sender is the UAC: refresher=uac means they refresh.
        startSessionTimer(v, ref == "uas");
    }

    void emit(CallState s, Originator o, Cause c) { emitEvent(CallStateEvent{s, o, std::move(c), true}); }
    void emitEvent(const CallStateEvent& e)
    {
        if (e.state != CallState::Muted && e.state != CallState::Unmuted && e.state != CallState::Stream)
            state_ = e.state;
        ua_->emitCallState(shared(), e);
    }

    void finish(CallState s, Originator o, Cause c)
    {
        if (phase_ == Phase::Terminated)
            return;
        bool wasCalling = phase_ == Phase::Calling || phase_ == Phase::Early;
        phase_ = Phase::Terminated;
        ackTimer_.stop();
        sessionTimer_.stop();
        if (media_)
            media_->close();
        auto self = shared();
        if (!wasCalling || !cancelPending_)
            ua_->sessions.erase(key());
        if (!inviteBranch_.empty())
            ua_->serverInvites.erase(inviteBranch_);
        emit(s, o, std::move(c));
        if (wasCalling && inviteTx_ && !inviteTx_->final) {
            // Keep listening to the INVITE until it ends, to ACK/BYE a late 200.
            ua_->sessions[key()] = self;
        }
    }

    friend struct UserAgent::Impl;
};

// ---------------------------------------------------------------------------

void UserAgent::Impl::onConnected()
{
    reconnectAttempts = 0;
    forListeners([](Listener* l) { l->transportStateChanged(TransportState::Connected, {}); });
    if (reg.wanted || settings.registerOnStart) {
        reg.wanted = true;
        sendRegister(settings.registerExpires);
    }
}

void UserAgent::Impl::onDisconnected(int code, const std::string& reason)
{
    // Requests in flight have no way to their answer any more.
    auto txs = clientTxs;
    for (auto& [k, tx] : txs)
        finishWithLocalResponse(tx, 503, "Service Unavailable");
    reg.refresh.stop();
    if (reg.registered) {
        reg.registered = false;
        forListeners([](Listener* l) {
            l->registrationStateChanged(RegistrationState::Unregistered, {0, "Connection Error"});
        });
    }
    forListeners([&](Listener* l) { l->transportStateChanged(TransportState::Disconnected, {code, reason}); });
    if (started && !stopping) {
        int minS = std::max(1, settings.recoveryMinSeconds);
        int maxS = std::max(minS, settings.recoveryMaxSeconds);
        int wait = std::min(maxS, minS << std::min(reconnectAttempts, 10));
        ++reconnectAttempts;
        reconnectTimer.startSingleShot(Millis{wait * 1000}, [this] {
            if (started && !stopping)
                transport->open();
        });
    }
}

void UserAgent::Impl::onData(const std::string& data)
{
    if (settings.traffic)
        settings.traffic("in", data);
    auto r = parse(data);
    if (!r.ok()) {
        const Message& p = r.partial;
        // A request we can still answer gets its 400; anything else is dropped.
        if (p.isRequest && !p.method.empty() && p.method != "ACK" && p.header("Via") && p.header("From") &&
            p.header("To") && p.header("Call-ID") && p.header("CSeq") && r.errorStatus)
            respond(p, r.errorStatus, r.error.size() < 64 ? r.error : "Bad Request");
        return;
    }
    if (r.message->isRequest)
        onRequest(*r.message);
    else
        onResponse(*r.message);
}

void UserAgent::Impl::onResponse(const Message& resp)
{
    std::string topVia = resp.headerOr("Via");
    auto vias = splitList(topVia);
    auto via = parseVia(vias.front());
    auto cs = parseCSeq(resp.headerOr("CSeq"));
    if (!via || !cs || via->host != viaHost)
        return;
    auto it = clientTxs.find(via->branch() + cs->method);
    if (it == clientTxs.end()) {
        // A repeated 2xx of an INVITE we already acknowledged: ACK again.
        return;
    }
    auto tx = it->second;
    if (tx->final)
        return;
    if (resp.status < 200) {
        tx->provisional = true;
        if (tx->onResponse)
            tx->onResponse(resp);
        return;
    }
    tx->final = true;
    tx->timer.stop();
    clientTxs.erase(it);
    if (tx->request.method == "INVITE" && resp.status >= 300)
        sendAckForFailure(*tx, resp);
    if ((resp.status == 401 || resp.status == 407) && retryWithCredentials(tx, resp))
        return;
    if (tx->onResponse)
        tx->onResponse(resp);
}

void UserAgent::Impl::onRequest(const Message& req)
{
    const std::string& m = req.method;
    auto to = parseNameAddr(req.headerOr("To"));
    std::string callId = req.headerOr("Call-ID");
    std::string toTag = to ? to->tag() : std::string{};
    auto via = parseVia(splitList(req.headerOr("Via")).front());
    if (m == "CANCEL") {
        auto it = serverInvites.find(via ? via->branch() : std::string{});
        auto s = it == serverInvites.end() ? nullptr : it->second.lock();
        if (!s) {
            respond(req, 481, "Call/Transaction Does Not Exist");
            return;
        }
        respond(req, 200, "OK");
        s->onCancel(req);
        return;
    }
    if (!toTag.empty()) {
        auto s = findDialog(callId, toTag);
        if (m == "ACK") {
            if (s)
                s->onAck(req);
            return;
        }
        if (!s) {
            respond(req, 481, "Call/Transaction Does Not Exist");
            return;
        }
        s->onRequest(req);
        return;
    }
    if (m == "ACK")
        return;
    if (m == "INVITE") {
        if (auto req_ = req.header("Require")) {
            for (auto opt : splitList(*req_))
                if (!iequals(opt, "timer") && !iequals(opt, "replaces")) {
                    respond(req, 420, "Bad Extension", {}, [&](Message& r) { r.addHeader("Unsupported", std::string(opt)); });
                    return;
                }
        }
        if (via && serverInvites.count(via->branch()))
            return; // a repeat of an INVITE we are handling
        if (req.body.empty() || req.headerOr("Content-Type").find("application/sdp") == std::string::npos) {
            respond(req, 488, "Not Acceptable Here");
            return;
        }
        auto s = std::make_shared<SessionImpl>(this, Direction::Incoming);
        if (const std::string* rep = req.header("Replaces")) {
            auto r = parseReplaces(*rep);
            auto old = r ? findDialog(r->callId, r->toTag) : nullptr;
            if (!old || old->remoteTag() != r->fromTag || old->isEnded()) {
                respond(req, 481, "Call/Transaction Does Not Exist");
                return;
            }
            s->replaced_ = old;
        }
        s->prepareIncomingSessionTimer(req);
        if (via)
            serverInvites[via->branch()] = s;
        s->startIncoming(req);
        if (!s->isEnded())
            sessions[s->key()] = s;
        return;
    }
    if (m == "MESSAGE") {
        respond(req, 200, "OK");
        forListeners([&](Listener* l) { l->newMessage(req); });
        return;
    }
    if (m == "OPTIONS") {
        respond(req, 200, "OK", {}, [](Message& r) {
            r.addHeader("Allow", kAllow);
            r.addHeader("Accept", "application/sdp");
            r.addHeader("Supported", "timer, replaces");
        });
        return;
    }
    if (m == "BYE" || m == "NOTIFY" || m == "INFO" || m == "UPDATE" || m == "REFER") {
        respond(req, 481, "Call/Transaction Does Not Exist");
        return;
    }
    respond(req, 405, "Method Not Allowed", {}, [](Message& r) { r.addHeader("Allow", kAllow); });
}

void UserAgent::Impl::sendRegister(int expires)
{
    if (!transport->isConnected())
        return;
    Uri u = aor();
    Message req;
    req.method = "REGISTER";
    req.uri = settings.registrarUri.empty() ? "sip:" + u.hostPort() : settings.registrarUri;
    NameAddr to;
    to.uri = u;
    to.displayName = settings.displayName;
    req.addHeader("From", fromHeader(reg.fromTag));
    req.addHeader("To", to.toString());
    req.addHeader("Call-ID", reg.callId);
    req.addHeader("CSeq", std::to_string(++reg.cseq) + " REGISTER");
    req.addHeader("Contact", contactHeader(true) + ";expires=" + std::to_string(expires));
    req.addHeader("Expires", std::to_string(expires));
    req.addHeader("Allow", kAllow);
    req.addHeader("Supported", "path, gruu");
    reg.tx = sendRequest(
        req, [this, expires](const Message& r) { onRegisterResponse(r, expires); },
        [this]() -> std::uint32_t { return ++reg.cseq; });
}

void UserAgent::Impl::onRegisterResponse(const Message& r, int requested)
{
    if (r.status < 200)
        return;
    if (requested == 0) {
        reg.unregistering = false;
        reg.refresh.stop();
        bool was = reg.registered;
        reg.registered = false;
        if (was || r.status < 300)
            forListeners([&](Listener* l) { l->registrationStateChanged(RegistrationState::Unregistered, {r.status, r.reason}); });
        return;
    }
    if (r.status >= 200 && r.status < 300) {
        // Our binding's expiry: the Contact that names our URI, else Expires.
        int expires = requested;
        if (const std::string* e = r.header("Expires"))
            expires = std::atoi(e->c_str());
        for (const auto& v : r.headerValues("Contact"))
            for (auto part : splitList(v)) {
                auto na = parseNameAddr(part);
                auto mine = parseUri(settings.contactUri);
                if (na && mine && na->uri.user == mine->user && na->hasParam("expires"))
                    expires = std::atoi(na->param("expires").c_str());
            }
        if (expires <= 0)
            expires = requested;
        reg.expires = expires;
        // Refresh ahead of expiry: at 90% of the time, at least 5 s before it.
        int ahead = std::max(expires / 10, std::min(5, expires / 2));
        reg.refresh.startSingleShot(Millis{std::int64_t(expires - ahead) * 1000}, [this] {
            if (reg.wanted)
                sendRegister(settings.registerExpires);
        });
        bool was = reg.registered;
        reg.registered = true;
        (void)was;
        forListeners([&](Listener* l) { l->registrationStateChanged(RegistrationState::Registered, {r.status, r.reason}); });
        return;
    }
    if (r.status == 423) {
        if (const std::string* me = r.header("Min-Expires")) {
            int min = std::atoi(me->c_str());
            if (min > requested && min < 86400) {
                sendRegister(min);
                return;
            }
        }
    }
    reg.registered = false;
    reg.refresh.stop();
    forListeners([&](Listener* l) { l->registrationStateChanged(RegistrationState::Failed, {r.status, r.reason}); });
}

// ---------------------------------------------------------------------------

UserAgent::UserAgent(std::unique_ptr<Transport> transport, MediaHandlerFactory mediaFactory) : d(std::make_unique<Impl>())
{
    d->self = this;
    d->transport = std::move(transport);
    d->mediaFactory = std::move(mediaFactory);
    Transport::Callbacks cb;
    cb.connecting = [this] { d->onConnecting(); };
    cb.connected = [this] { d->onConnected(); };
    cb.disconnected = [this](int code, const std::string& reason) { d->onDisconnected(code, reason); };
    cb.received = [this](const std::string& data) { d->onData(data); };
    d->transport->setCallbacks(std::move(cb));
}

UserAgent::~UserAgent()
{
    d->listeners.clear();
    d->lifetime.end();
    d->stopping = true;
    d->started = false;
    for (auto& [k, s] : d->sessions)
        if (s->media_)
            s->media_->close();
    d->sessions.clear();
    d->clientTxs.clear();
    d->transport->setCallbacks({});
    d->transport->close();
}

void UserAgent::start(const UaSettings& settings)
{
    d->settings = settings;
    if (d->settings.contactUri.empty())
        d->settings.contactUri = d->settings.uri + ";transport=ws";
    d->started = true;
    d->stopping = false;
    d->reg.wanted = settings.registerOnStart;
    d->transport->open();
}

void UserAgent::stop()
{
    if (!d->started)
        return;
    d->stopping = true;
    d->reconnectTimer.stop();
    auto sessions = d->sessions;
    for (auto& [k, s] : sessions)
        s->terminate(0, {});
    if (d->reg.registered && !d->reg.unregistering)
        unregister();
    d->reg.wanted = false;
    d->reg.refresh.stop();
    d->started = false;
    d->transport->close();
}

bool UserAgent::isStarted() const { return d->started; }
void UserAgent::addListener(Listener* l)
{
    if (std::find(d->listeners.begin(), d->listeners.end(), l) == d->listeners.end())
        d->listeners.push_back(l);
}
void UserAgent::removeListener(Listener* l)
{
    d->listeners.erase(std::remove(d->listeners.begin(), d->listeners.end(), l), d->listeners.end());
}
bool UserAgent::isConnected() const { return d->transport->isConnected(); }
bool UserAgent::isRegistered() const { return d->reg.registered; }

void UserAgent::registerNow()
{
    d->reg.wanted = true;
    d->sendRegister(d->settings.registerExpires);
}

void UserAgent::unregister()
{
    d->reg.wanted = false;
    d->reg.refresh.stop();
    d->reg.unregistering = true;
    d->sendRegister(0);
}

std::shared_ptr<Session> UserAgent::call(const std::string& target, const CallOptions& options)
{
    if (!d->started || !d->transport->isConnected())
        return nullptr;
    auto s = std::make_shared<SessionImpl>(d.get(), Direction::Outgoing);
    CallOptions merged = d->settings.defaultCallOptions;
    merged.extraHeaders.insert(merged.extraHeaders.end(), options.extraHeaders.begin(), options.extraHeaders.end());
    merged.sessionTimers = options.sessionTimers;
    for (auto it = options.mediaOptions.begin(); it != options.mediaOptions.end(); ++it) {
        if (it.value().is_object() && merged.mediaOptions.contains(it.key()) && merged.mediaOptions[it.key()].is_object())
            for (auto jt = it.value().begin(); jt != it.value().end(); ++jt)
                merged.mediaOptions[it.key()][jt.key()] = jt.value();
        else
            merged.mediaOptions[it.key()] = it.value();
    }
    s->startOutgoing(d->normalizeTarget(target), merged);
    return s;
}

void UserAgent::sendMessage(const std::string& target, const std::string& body, const std::string& contentType,
                            std::function<void(const Cause&)> done)
{
    std::string uri = d->normalizeTarget(target);
    Message req;
    req.method = "MESSAGE";
    req.uri = uri;
    req.addHeader("From", d->fromHeader(randomToken(10)));
    req.addHeader("To", "<" + uri + ">");
    req.addHeader("Call-ID", randomToken(22));
    req.addHeader("CSeq", "1 MESSAGE");
    req.addHeader("Content-Type", contentType);
    req.body = body;
    d->sendRequest(req, [done](const Message& r) {
        if (r.status >= 200 && done)
            done({r.status, r.reason});
    });
}

const UaSettings& UserAgent::settings() const { return d->settings; }

std::vector<std::shared_ptr<Session>> UserAgent::sessions() const
{
    std::vector<std::shared_ptr<Session>> out;
    for (auto& [k, s] : d->sessions)
        if (!s->isEnded())
            out.push_back(s);
    return out;
}

std::string UserAgent::normalizeTarget(const std::string& target) const { return d->normalizeTarget(target); }

} // namespace tvy::sip
