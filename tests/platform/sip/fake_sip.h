#pragma once

// Fakes under the SIP user agent: a transport that records what was sent and
// lets the test play the server, and media that answers at once.

#include "platform/async/clock.h"
#include "platform/sip/dialog.h"
#include "platform/sip/media_handler.h"
#include "platform/sip/message.h"
#include "platform/sip/transport.h"
#include "platform/sip/user_agent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <utility>

namespace tvy::sip::test {

class FakeTransport final : public Transport {
public:
    struct Shared {
        Callbacks cb;
        bool connected = false;
        int opens = 0;
        std::deque<Message> sent;
        // Closes as a real WebSocket does: the close is told on a later turn.
        bool asyncClose = false;
    };
    explicit FakeTransport(std::shared_ptr<Shared> s) : s_(std::move(s)) {}
    void setCallbacks(Callbacks cb) override { s_->cb = std::move(cb); }
    void open() override { ++s_->opens; if (s_->cb.connecting) s_->cb.connecting(); }
    void close() override
    {
        if (!s_->connected)
            return;
        s_->connected = false;
        if (s_->asyncClose) {
            clock().startTimer(Millis{0}, false, [s = s_] {
                if (s->cb.disconnected)
                    s->cb.disconnected(1000, "close by user");
            });
        } else if (s_->cb.disconnected) {
            s_->cb.disconnected(1000, "close by user");
        }
    }
    bool isConnected() const override { return s_->connected; }
    bool send(const std::string& data) override
    {
        if (!s_->connected)
            return false;
        auto r = parse(data);
        if (!r.ok())
            throw std::runtime_error("the user agent sent a malformed message: " + r.error + "\n" + data);
        s_->sent.push_back(*r.message);
        return true;
    }
    std::string viaTransport() const override { return "WS"; }

private:
    std::shared_ptr<Shared> s_;
};

// Plays the far side of the transport.
struct Server {
    std::shared_ptr<FakeTransport::Shared> s = std::make_shared<FakeTransport::Shared>();

    void connect()
    {
        s->connected = true;
        s->cb.connected();
    }
    void drop()
    {
        s->connected = false;
        s->cb.disconnected(1006, "gone");
    }
    void deliver(const Message& m) { s->cb.received(m.serialize()); }
    void deliverRaw(const std::string& data) { s->cb.received(data); }

    // The next message the user agent sent (fails the test when none).
    Message next()
    {
        if (s->sent.empty()) {
            ADD_FAILURE() << "nothing was sent";
            return {};
        }
        Message m = s->sent.front();
        s->sent.pop_front();
        return m;
    }
    Message nextRequest(const std::string& method)
    {
        Message m = next();
        EXPECT_TRUE(m.isRequest && m.method == method) << "expected " << method << ", got " << m.summary();
        return m;
    }
    Message nextResponse(int status)
    {
        Message m = next();
        EXPECT_TRUE(m.isResponse() && m.status == status) << "expected " << status << ", got " << m.summary();
        return m;
    }
    bool idle() const { return s->sent.empty(); }

    static Message reply(const Message& req, int status, const std::string& reason, const std::string& toTag = "",
                         const std::vector<std::pair<std::string, std::string>>& extra = {}, const std::string& body = "")
    {
        Message r;
        r.isRequest = false;
        r.status = status;
        r.reason = reason;
        for (const auto& h : req.headers) {
            if (h.name == "Via" || h.name == "From" || h.name == "Call-ID" || h.name == "CSeq")
                r.headers.push_back(h);
            if (h.name == "To")
                r.headers.push_back({"To", toTag.empty() || h.value.find(";tag=") != std::string::npos
                                               ? h.value
                                               : h.value + ";tag=" + toTag});
        }
        for (const auto& [k, v] : extra)
            r.addHeader(k, v);
        if (!body.empty()) {
            r.addHeader("Content-Type", "application/sdp");
            r.body = body;
        }
        return r;
    }
};

// The host our user agent names itself by in the Via of what it sent: the
// random "<token>.invalid" that its Contact names too.
inline std::string ownHost(const Message& sent)
{
    auto via = parseVia(splitList(sent.headerOr("Via")).front());
    return via ? via->host : std::string();
}

// Keeps one offer of its own open at a time, as a real peer connection does:
// until it is answered or withdrawn, a far offer is refused.
class FakeMedia final : public MediaHandler {
public:
    struct Log {
        std::vector<std::string> remote;
        int offers = 0, answers = 0, restarts = 0, withdrawn = 0;
        // An offer of ours waits for its answer.
        bool offerOpen = false;
        bool held = false, muted = false, closed = false;
        std::string dtmf;
        // The media can restart ICE.
        bool canRestart = false;
        // Remote descriptions holding this text are refused (as not fitting
        // the session).
        std::string refused;
        // The handler made last, while it lives.
        FakeMedia* last = nullptr;
    };
    explicit FakeMedia(std::shared_ptr<Log> log) : log_(std::move(log)) { log_->last = this; }
    ~FakeMedia() override
    {
        if (log_->last == this)
            log_->last = nullptr;
    }
    static std::string sdp(const char* who)
    {
        return std::string("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=") + who +
               "\r\nc=IN IP4 127.0.0.1\r\nt=0 0\r\na=fingerprint:sha-256 AB:CD\r\nm=audio 9 UDP/TLS/RTP/SAVPF 111\r\n"
               "a=ice-ufrag:fake\r\na=ice-pwd:fakefakefakefakefakefake\r\na=rtpmap:111 opus/48000/2\r\na=sendrecv\r\n";
    }
    Task<std::string> createOffer() override
    {
        ++log_->offers;
        log_->offerOpen = true;
        co_return sdp("offer");
    }
    bool canRestartIce() const override { return log_->canRestart; }
    Task<std::string> createIceRestartOffer() override
    {
        ++log_->restarts;
        log_->offerOpen = true;
        co_return sdp("restart");
    }
    Task<std::string> createAnswer() override { ++log_->answers; co_return sdp("answer"); }
    Task<void> setRemoteDescription(SdpType type, std::string s) override
    {
        if (!log_->refused.empty() && s.find(log_->refused) != std::string::npos)
            throw std::runtime_error("the description does not fit the session");
        if (type == SdpType::Offer && log_->offerOpen)
            throw std::runtime_error("an offer of ours is open");
        if (type == SdpType::Answer)
            log_->offerOpen = false;
        log_->remote.push_back(s);
        co_return;
    }
    Task<void> withdrawOffer() override
    {
        if (std::exchange(log_->offerOpen, false))
            ++log_->withdrawn;
        co_return;
    }
    void setHold(bool h) override { log_->held = h; }
    void setMuted(bool m) override { log_->muted = m; }
    bool sendDtmf(const std::string& t) override { log_->dtmf += t; return true; }
    void close() override { log_->closed = true; }

private:
    std::shared_ptr<Log> log_;
};

// The dialog of our call from 1001 to 2002 at pbx.test before any answer,
// whose INVITE has CSeq `inviteSeq`.
inline Dialog outgoingDialog(std::uint32_t inviteSeq)
{
    Dialog d;
    d.callId = "call-1";
    d.localTag = "a1";
    d.localUri = *parseNameAddr("<sip:1001@pbx.test>");
    d.remoteUri = *parseNameAddr("<sip:2002@pbx.test>");
    d.route.remoteTarget = "sip:2002@pbx.test";
    d.localSeq = inviteSeq;
    return d;
}

struct RecordingListener : Listener {
    std::vector<std::pair<TransportState, Cause>> transport;
    std::vector<std::pair<RegistrationState, Cause>> registration;
    std::vector<CallStateEvent> calls;
    std::vector<std::shared_ptr<Session>> sessions;
    std::vector<Message> messages, infos;
    std::vector<std::shared_ptr<IncomingRefer>> refers;
    bool acceptRefer = true;
    std::function<void(const std::shared_ptr<Session>&, const CallStateEvent&)> onCall;

    void transportStateChanged(TransportState s, const Cause& c) override { transport.push_back({s, c}); }
    void registrationStateChanged(RegistrationState s, const Cause& c) override { registration.push_back({s, c}); }
    void callStateChanged(const std::shared_ptr<Session>& s, const CallStateEvent& e) override
    {
        calls.push_back(e);
        if (std::find(sessions.begin(), sessions.end(), s) == sessions.end())
            sessions.push_back(s);
        if (onCall)
            onCall(s, e);
    }
    void newMessage(const Message& m) override { messages.push_back(m); }
    void newInfo(const std::shared_ptr<Session>&, const Message& m) override { infos.push_back(m); }
    bool newRefer(const std::shared_ptr<Session>&, const std::shared_ptr<IncomingRefer>& r) override
    {
        refers.push_back(r);
        return acceptRefer;
    }
    int count(CallState s) const
    {
        return int(std::count_if(calls.begin(), calls.end(), [s](const CallStateEvent& e) { return e.state == s; }));
    }
    // The latest report of a state, or null.
    const CallStateEvent* last(CallState s) const
    {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->state == s)
                return &*it;
        return nullptr;
    }
    // The latest incoming session that still rings, or null.
    std::shared_ptr<Session> ringing() const
    {
        for (auto it = sessions.rbegin(); it != sessions.rend(); ++it)
            if ((*it)->direction() == Direction::Incoming && !(*it)->isEnded() && !(*it)->isEstablished())
                return *it;
        return nullptr;
    }
    std::vector<CallState> states() const
    {
        std::vector<CallState> out;
        for (const auto& e : calls)
            out.push_back(e.state);
        return out;
    }
};

} // namespace tvy::sip::test
