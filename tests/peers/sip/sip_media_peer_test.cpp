// Our user agent with real media against SIPp scenarios (tests/peers/sip/sipp)
// and a JsSIP page, through the test Kamailio, inside the loopback-only
// network namespace of run_peer_tests.sh: long ringing, a lost transport
// while ringing, lost and forked 2xx, 491 on hold, early media, late offer,
// 422, a folded header and an over-long body, challenges that must get no
// credentials, huge Session-Expires, and a WebSocket flow that dies silently
// in a call. Against a JsSIP page alone (BrowserMediaPeers, also run through
// Kamailio as it ships): the browser's hold of a call we placed, an offer
// whose m-section is not the one agreed, and an ICE restart of its call.
//
// SIPp speaks no WebRTC: the SDP of its messages ("far.sdp" in its folder,
// read each time a message is sent) is that of a media session of ours in
// this process, which answers each offer we make before it leaves.

#include "platform/sip/fake_sip.h"
#include "support/event_loop.h"
#include "support/jssip_peer.h"
#include "support/tcp_relay.h"

#include "platform/sip/user_agent.h"
#include "platform/webrtc/engine.h"
#include "services/sip/webrtc_media_handler.h"

#include "../../platform/webrtc/goertzel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace tvy;
using namespace tvy::sip;
using namespace std::chrono_literals;
using tvy::test::spinUntil;

namespace {

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string missingPeers()
{
    if (env("KAMAILIO_DIR").empty() || env("SIPP_DIR").empty())
        return "run through tests/peers/sip/run_peer_tests.sh";
    if (QProcess::execute("sipp", {"-v"}) < 0)
        return "sipp missing (Debian sip-tester)";
    if (!webrtc::Engine::instance().isAvailable())
        return "GStreamer WebRTC elements missing";
    return tvy::test::JsSipPeer::missing();
}

webrtc::MediaSessionConfig toneConfig(int hz)
{
    webrtc::MediaSessionConfig c;
    c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 freq=" + std::to_string(hz);
    c.playoutToApp = true;
    return c;
}

// The far side's media: SDP for SIPp's messages, and what it hears.
class FarMedia {
public:
    FarMedia(const QString& dir, int toneHz) : tone(toneHz), file_(dir + "/far.sdp")
    {
        session_ = webrtc::Engine::instance().createSession(toneConfig(toneHz));
        if (session_)
            session_->onPlayout = [this](const std::vector<std::int16_t>& pcm) { heard.add(pcm); };
    }
    // Our offer: its answer goes where SIPp reads it.
    Task<void> answer(std::string offer) { write(co_await session_->createAnswer(std::move(offer))); }
    // An offer for a call SIPp makes.
    Task<void> offer() { write(co_await session_->createOffer()); }
    // Our answer to that offer.
    Task<void> take(std::string answer) { co_await session_->setRemoteAnswer(std::move(answer)); }
    // RTP packets received so far.
    std::int64_t rtpReceived()
    {
        std::int64_t n = 0;
        for (const auto& r : tvy::test::await(session_->getStats()))
            if (r.type == "inbound-rtp")
                n += r.values.value("packetsReceived", std::int64_t{0});
        return n;
    }
    bool hears(double hz)
    {
        heard.reset();
        return spinUntil([&] { return heard.hears(hz); }, 10s);
    }

    tvy::test::ToneProbe heard;
    const int tone;

private:
    void write(std::string sdp)
    {
        // SIPp ends the line that names the file itself.
        if (sdp.size() >= 2 && sdp.compare(sdp.size() - 2, 2, "\r\n") == 0)
            sdp.resize(sdp.size() - 2);
        QFile f(file_);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(sdp.data(), qint64(sdp.size()));
    }
    QString file_;
    std::unique_ptr<webrtc::MediaSession> session_;
};

// Gives our media's offers and answers to the far side's media first; the
// rest (ICE restarts too) is the real media's.
class TappedMedia final : public MediaHandler {
public:
    using Hook = std::function<Task<void>(std::string)>;
    TappedMedia(std::unique_ptr<MediaHandler> inner, const Hook* onOffer, const Hook* onAnswer)
        : inner_(std::move(inner)), onOffer_(onOffer), onAnswer_(onAnswer)
    {
        inner_->onRemoteMedia = [this] {
            if (onRemoteMedia)
                onRemoteMedia();
        };
    }
    Task<std::string> createOffer() override { co_return co_await tapped(co_await inner_->createOffer()); }
    bool canRestartIce() const override { return inner_->canRestartIce(); }
    Task<std::string> createIceRestartOffer() override
    {
        co_return co_await tapped(co_await inner_->createIceRestartOffer());
    }
    Task<std::string> createAnswer() override
    {
        std::string sdp = co_await inner_->createAnswer();
        if (*onAnswer_)
            co_await (*onAnswer_)(sdp);
        co_return sdp;
    }
    Task<void> setRemoteDescription(SdpType type, std::string sdp) override
    {
        co_await inner_->setRemoteDescription(type, std::move(sdp));
    }
    Task<void> withdrawOffer() override { co_await inner_->withdrawOffer(); }
    void setHold(bool held) override { inner_->setHold(held); }
    void setMuted(bool muted) override { inner_->setMuted(muted); }
    bool sendDtmf(const std::string& tones) override { return inner_->sendDtmf(tones); }
    bool setInboundAudioEnabled(bool enabled) override { return inner_->setInboundAudioEnabled(enabled); }
    bool restartOutboundAudio() override { return inner_->restartOutboundAudio(); }
    void close() override { inner_->close(); }

private:
    Task<std::string> tapped(std::string sdp)
    {
        if (*onOffer_)
            co_await (*onOffer_)(sdp);
        co_return sdp;
    }

    std::unique_ptr<MediaHandler> inner_;
    const Hook* onOffer_;
    const Hook* onAnswer_;
};

// One of our agents with real media playing a tone, through a relay.
struct Agent {
    sip::test::RecordingListener listener;
    tvy::test::ToneProbe heard;
    // Before Kamailio: new connections always pass.
    tvy::test::TcpRelay relay{5071};
    TappedMedia::Hook onOffer, onAnswer;
    // First lines of what went out and came in.
    std::vector<std::string> out, in;
    std::unique_ptr<UserAgent> ua;
    const int tone;

    Agent(const std::string& user, int toneHz) : tone(toneHz)
    {
        WebSocketSettings ws;
        ws.url = relay.wsUrl();
        auto inner = webRtcMediaFactory(
            [this](webrtc::MediaSessionConfig config) {
                auto s = webrtc::Engine::instance().createSession(std::move(config));
                if (s)
                    s->onPlayout = [this](const std::vector<std::int16_t>& pcm) { heard.add(pcm); };
                return s;
            },
            toneConfig(toneHz));
        ua = std::make_unique<UserAgent>(makeWebSocketTransport(ws), [this, inner](const CallOptions& o)
                                                                         -> std::unique_ptr<MediaHandler> {
            auto m = inner(o);
            if (!m)
                return nullptr;
            return std::make_unique<TappedMedia>(std::move(m), &onOffer, &onAnswer);
        });
        ua->addListener(&listener);
        UaSettings s;
        s.uri = "sip:" + user + "@127.0.0.1:5071";
        s.authorizationUser = user;
        s.displayName = user;
        s.password = "secret" + user;
        s.userAgent = "Telvoy peers";
        s.registerContactParams = {{"transport", "ws"}, {"port", "5071"}};
        s.recoveryMinSeconds = 1;
        s.recoveryMaxSeconds = 1;
        const bool trace = !env("SIP_TRACE").empty();
        s.traffic = [this, user, trace](const char* dir, const std::string& data) {
            (std::string(dir) == "out" ? out : in).push_back(data.substr(0, data.find("\r\n")) + " | " +
                                                              cseqOf(data));
            if (trace)
                fprintf(stderr, "[%s %s]\n%s\n", user.c_str(), dir, data.c_str());
        };
        ua->start(s);
    }
    ~Agent()
    {
        ua->stop();
        spinUntil([&] { return !ua->isConnected(); }, 1s);
    }
    static std::string cseqOf(const std::string& data)
    {
        auto r = parse(data);
        return r.ok() ? r.message->headerOr("CSeq") : std::string{};
    }
    bool registered(std::chrono::milliseconds t = 10s)
    {
        return spinUntil([&] { return ua->isRegistered(); }, t);
    }
    bool has(CallState s, std::chrono::milliseconds t = 10s)
    {
        return spinUntil([&] { return listener.count(s) > 0; }, t);
    }
    int count(CallState s) const { return listener.count(s); }
    const CallStateEvent* last(CallState s) const { return listener.last(s); }
    std::shared_ptr<Session> incoming(std::chrono::milliseconds t = 10s)
    {
        std::shared_ptr<Session> s;
        spinUntil([&] { return (s = listener.ringing()) != nullptr; }, t);
        return s;
    }
    int sentCount(const std::string& firstLine, const std::string& cseqMethod) const
    {
        int n = 0;
        for (const auto& l : out)
            n += l.rfind(firstLine, 0) == 0 && l.find(" " + cseqMethod) != std::string::npos;
        return n;
    }
    bool hears(double hz)
    {
        heard.reset();
        return spinUntil([&] { return heard.hears(hz); }, 10s);
    }
    void reset()
    {
        listener.calls.clear();
        listener.sessions.clear();
        listener.messages.clear();
        out.clear();
        in.clear();
        onOffer = nullptr;
        onAnswer = nullptr;
    }
};

// One SIPp run of a scenario, in a folder of its own.
class Sipp {
public:
    // Answers (UAS) on `port`; with `service`, calls that user through the
    // proxy instead (UAC).
    Sipp(const QString& dir, const std::string& scenario, int port, const std::string& service = {}, int timeoutS = 40)
        : port_(port)
    {
        QStringList args{"-sf", QString::fromStdString(env("SIPP_DIR") + "/" + scenario + ".xml"), "-i", "127.0.0.1",
                         "-p", QString::number(port), "-m", "1", "-nostdin", "-timeout",
                         QString::number(timeoutS) + "s", "-timeout_error", "-trace_err"};
        if (!service.empty())
            args << "127.0.0.1:5060" << "-s" << QString::fromStdString(service);
        proc_.setWorkingDirectory(dir);
        dir_ = dir;
        proc_.start("sipp", args);
    }
    ~Sipp()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.kill();
            proc_.waitForFinished(2000);
        }
    }
    // Its UDP port is bound (for an answering scenario).
    bool ready()
    {
        const QByteArray hex = ":" + QByteArray::number(port_, 16).toUpper() + " ";
        return spinUntil([&] {
            QFile f("/proc/net/udp");
            return f.open(QIODevice::ReadOnly) && f.readAll().contains(hex);
        }, 10s);
    }
    // The exit code once SIPp ended (0: its call went as scripted), with
    // what went wrong in `why`.
    int result(std::chrono::milliseconds t = 30s)
    {
        if (!spinUntil([&] { return proc_.state() == QProcess::NotRunning; }, t))
            return -1;
        for (const auto& name : QDir(dir_).entryList({"*_errors.log"})) {
            QFile f(dir_ + "/" + name);
            if (f.open(QIODevice::ReadOnly))
                why += f.readAll().left(3000).toStdString();
        }
        return proc_.exitCode();
    }
    std::string why;

private:
    int port_;
    QString dir_;
    QProcess proc_;
};

constexpr int kUasPort = 5090;
constexpr int kUacPort = 5091;
constexpr int kLongRingPort = 5099;

// A suite of peers that may be missing here: under CI it fails, elsewhere it
// is skipped. Each suite says what is missing as it is set up.
class PeerSuite : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!missing().empty()) {
            if (!env("CI").empty())
                FAIL() << missing();
            GTEST_SKIP() << missing();
        }
    }
    static std::string& missing()
    {
        static std::string m;
        return m;
    }
};

class SipMediaPeers : public PeerSuite {
protected:
    static void SetUpTestSuite()
    {
        missing() = missingPeers();
        if (!missing().empty())
            return;
        webrtc::Engine::instance().start();
        agent() = std::make_unique<Agent>("1004", 440);
        longRing() = std::make_unique<LongRing>();
    }
    static void TearDownTestSuite()
    {
        longRing().reset();
        agent().reset();
    }
    void SetUp() override
    {
        PeerSuite::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        ASSERT_TRUE(dir_.isValid());
        a().reset();
        ASSERT_TRUE(a().registered()) << "our agent is not registered";
    }

    static std::unique_ptr<Agent>& agent()
    {
        static std::unique_ptr<Agent> a;
        return a;
    }
    static Agent& a() { return *agent(); }

    // Places a call to SIPp's answering side and waits until it is up.
    std::shared_ptr<Session> callSipp(FarMedia& far)
    {
        a().onOffer = [&far](std::string sdp) { return far.answer(std::move(sdp)); };
        auto call = a().ua->call("sipp" + std::to_string(kUasPort));
        EXPECT_TRUE(call);
        EXPECT_TRUE(spinUntil([&] { return call && call->isEstablished(); }, 15s)) << "SIPp did not answer";
        return call;
    }

    // The 40 s of ringing run beside the other tests: started with the
    // suite, checked by its own test (the last).
    struct LongRing {
        QTemporaryDir dir;
        FarMedia far{dir.path(), 1200};
        Agent agent{"1003", 550};
        std::unique_ptr<Sipp> sipp;
        std::shared_ptr<Session> call;
        LongRing()
        {
            if (!agent.registered())
                return;
            // Waits for our BYE until the last test of the suite sends it.
            sipp = std::make_unique<Sipp>(dir.path(), "uas_long_ring", kLongRingPort, "", 280);
            if (!sipp->ready())
                return;
            agent.onOffer = [this](std::string sdp) { return far.answer(std::move(sdp)); };
            call = agent.ua->call("sipp" + std::to_string(kLongRingPort));
        }
    };
    static std::unique_ptr<LongRing>& longRing()
    {
        static std::unique_ptr<LongRing> r;
        return r;
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(SipMediaPeers, RingingCallWhoseConnectionDropsIsCancelledWhenTheTransportIsBack)
{
    Sipp sipp(dir_.path(), "uas_cancelled", kUasPort);
    ASSERT_TRUE(sipp.ready());
    FarMedia far(dir_.path(), 660);
    a().onOffer = [&far](std::string sdp) { return far.answer(std::move(sdp)); };
    auto call = a().ua->call("sipp" + std::to_string(kUasPort));
    ASSERT_TRUE(call);
    ASSERT_TRUE(a().has(CallState::Progress)) << "no 180";
    a().relay.cut();
    ASSERT_TRUE(spinUntil([&] { return call->isEnded(); }, 15s)) << "the ringing call was not ended";
    EXPECT_EQ(a().last(CallState::Failed)->cause.statusCode, 503);
    EXPECT_EQ(sipp.result(), 0) << "SIPp saw no CANCEL: " << sipp.why;
    EXPECT_TRUE(a().registered());
}

TEST_F(SipMediaPeers, LostFirstAnswerIsSentAgainUntilAcknowledgedAndASecondForkIsEnded)
{
    {
        FarMedia far(dir_.path(), 660);
        tvy::test::await(far.offer());
        a().onAnswer = [&far](std::string sdp) { return far.take(std::move(sdp)); };
        Sipp sipp(dir_.path(), "uac_lost_200", kUacPort, "1004");
        auto in = a().incoming();
        ASSERT_TRUE(in) << "SIPp's call did not arrive";
        in->answer();
        ASSERT_TRUE(spinUntil([&] { return in->isEstablished(); }, 10s)) << "no ACK";
        const int sent = a().sentCount("SIP/2.0 200", "INVITE");
        EXPECT_GE(sent, 2) << "the unacknowledged 200 was not sent again";
        spinUntil([] { return false; }, 2s);
        EXPECT_EQ(a().sentCount("SIP/2.0 200", "INVITE"), sent) << "the ACK did not stop the 200";
        ASSERT_TRUE(spinUntil([&] { return in->isEnded(); }, 10s));
        EXPECT_EQ(a().last(CallState::Ended)->originator, Originator::Remote);
        EXPECT_EQ(sipp.result(), 0) << sipp.why;
    }
    a().reset();
    FarMedia far(dir_.path(), 660);
    Sipp sipp(dir_.path(), "uas_forked", kUasPort);
    ASSERT_TRUE(sipp.ready());
    auto call = callSipp(far);
    ASSERT_TRUE(call);
    // The second fork's 200 gets its ACK and a BYE; ours stays up.
    // (In-dialog requests go to SIPp's Contact, "sip:sipp@...".)
    ASSERT_TRUE(spinUntil([&] { return a().sentCount("BYE sip:sipp@", "BYE") == 1; }, 10s))
        << "came in: " << ::testing::PrintToString(a().in) << "\nwent out: " << ::testing::PrintToString(a().out);
    EXPECT_EQ(a().sentCount("ACK sip:sipp@", "ACK"), 2);
    EXPECT_TRUE(call->isEstablished());
    call->terminate();
    EXPECT_EQ(sipp.result(), 0) << sipp.why;
}

TEST_F(SipMediaPeers, HoldRefusedWith491IsRetriedThenHeldAndNothingOfOursReachesTheFarSide)
{
    FarMedia far(dir_.path(), 660);
    Sipp sipp(dir_.path(), "uas_glare", kUasPort);
    ASSERT_TRUE(sipp.ready());
    auto call = callSipp(far);
    ASSERT_TRUE(call);
    ASSERT_TRUE(far.hears(a().tone)) << "our audio does not reach the far side";
    bool answered = false;
    ASSERT_TRUE(call->hold([&] { answered = true; }));
    ASSERT_TRUE(spinUntil([&] { return answered; }, 10s)) << "the hold was not retried after the 491";
    EXPECT_EQ(a().sentCount("INVITE sip:sipp@", "INVITE"), 2) << "the hold and its retry";
    EXPECT_EQ(a().count(CallState::Hold), 1);
    EXPECT_TRUE(call->isOnHold().local);
    // Held: the far side's count of our RTP never rises once the packets on
    // their way are in. (It starts again from zero whenever the far side
    // takes the hold's offer, which may be after the hold was answered.)
    auto last = far.rtpReceived();
    for (int i = 0; i < 10; ++i) {
        spinUntil([] { return false; }, 500ms);
        if (const auto previous = std::exchange(last, far.rtpReceived()); previous == last)
            break;
    }
    std::vector<std::int64_t> readings{last};
    bool rose = false;
    for (int i = 0; i < 8; ++i) {
        spinUntil([] { return false; }, 250ms);
        readings.push_back(far.rtpReceived());
        rose = rose || readings.back() > readings[readings.size() - 2];
    }
    EXPECT_FALSE(rose) << "our RTP still reaches the held party: " << ::testing::PrintToString(readings);
    call->terminate();
    EXPECT_EQ(sipp.result(), 0) << sipp.why;
}

TEST_F(SipMediaPeers, EarlyMediaToneIsHeardBeforeTheAnswer)
{
    FarMedia far(dir_.path(), 880);
    Sipp sipp(dir_.path(), "uas_early_media", kUasPort);
    ASSERT_TRUE(sipp.ready());
    a().onOffer = [&far](std::string sdp) { return far.answer(std::move(sdp)); };
    auto call = a().ua->call("sipp" + std::to_string(kUasPort));
    ASSERT_TRUE(call);
    ASSERT_TRUE(a().has(CallState::Progress));
    EXPECT_EQ(a().last(CallState::Progress)->cause.statusCode, 183);
    EXPECT_TRUE(a().hears(far.tone)) << "the early media is not heard";
    EXPECT_TRUE(a().has(CallState::Stream, 1s)) << "early media not reported";
    EXPECT_FALSE(call->isEstablished()) << "heard only after the answer";
    ASSERT_TRUE(spinUntil([&] { return call->isEstablished(); }, 15s));
    EXPECT_TRUE(a().hears(far.tone));
    call->terminate();
    EXPECT_EQ(sipp.result(), 0) << sipp.why;
}

TEST_F(SipMediaPeers, LateOfferIsAnsweredAndTalksBothWaysAndA422IsAskedAgain)
{
    {
        FarMedia far(dir_.path(), 660);
        a().onOffer = [&far](std::string sdp) { return far.answer(std::move(sdp)); };
        Sipp sipp(dir_.path(), "uac_late_offer", kUacPort, "1004");
        auto in = a().incoming();
        ASSERT_TRUE(in) << "SIPp's call did not arrive";
        in->answer();
        ASSERT_TRUE(spinUntil([&] { return in->isEstablished(); }, 10s));
        EXPECT_TRUE(a().hears(far.tone)) << "the far side is not heard";
        EXPECT_TRUE(far.hears(a().tone)) << "we are not heard";
        ASSERT_TRUE(spinUntil([&] { return in->isEnded(); }, 15s));
        EXPECT_EQ(sipp.result(), 0) << sipp.why;
    }
    a().reset();
    FarMedia far(dir_.path(), 660);
    Sipp sipp(dir_.path(), "uas_422", kUasPort);
    ASSERT_TRUE(sipp.ready());
    auto call = callSipp(far);
    ASSERT_TRUE(call);
    call->terminate();
    EXPECT_EQ(sipp.result(), 0) << "the retry did not carry Min-SE's interval: " << sipp.why;
}

TEST_F(SipMediaPeers, FoldedHeaderIsOneLineAndABodyLongerThanItsLengthIsCut)
{
    Sipp sipp(dir_.path(), "uac_folded_overlong", kUacPort, "1004");
    ASSERT_TRUE(spinUntil([&] { return !a().listener.messages.empty(); }, 10s));
    const Message& m = a().listener.messages.front();
    EXPECT_EQ(m.headerOr("Subject"), "folded over two lines");
    EXPECT_EQ(m.body, "hello");
    EXPECT_EQ(sipp.result(), 0) << sipp.why;
}

TEST_F(SipMediaPeers, ChallengesOfTheFarPartyOrAnotherRealmGetNoCredentialsAndHugeSessionExpiresIsClamped)
{
    {
        // Answered with a huge Session-Expires (a refresh would fail SIPp);
        // the far party challenges our re-INVITE, naming the account's realm.
        FarMedia far(dir_.path(), 660);
        Sipp sipp(dir_.path(), "uas_far_challenge", kUasPort);
        ASSERT_TRUE(sipp.ready());
        auto call = callSipp(far);
        ASSERT_TRUE(call);
        spinUntil([] { return false; }, 2s);
        bool answered = false;
        ASSERT_TRUE(call->hold([&] { answered = true; }));
        ASSERT_TRUE(spinUntil([&] { return answered; }, 10s));
        spinUntil([] { return false; }, 1s);
        EXPECT_EQ(a().sentCount("INVITE sip:sipp@", "INVITE"), 1) << "the re-INVITE went again with credentials";
        call->terminate();
        EXPECT_EQ(sipp.result(), 0) << sipp.why;
    }
    {
        a().reset();
        Sipp sipp(dir_.path(), "uas_foreign_realm", kUasPort);
        ASSERT_TRUE(sipp.ready());
        FarMedia far(dir_.path(), 660);
        a().onOffer = [&far](std::string sdp) { return far.answer(std::move(sdp)); };
        auto call = a().ua->call("sipp" + std::to_string(kUasPort));
        ASSERT_TRUE(spinUntil([&] { return call->isEnded(); }, 10s));
        EXPECT_EQ(a().last(CallState::Failed)->cause.statusCode, 407);
        EXPECT_EQ(sipp.result(), 0) << "credentials went to another realm: " << sipp.why;
    }
    a().reset();
    // Called with a huge Session-Expires: no BYE of ours follows the ACK.
    FarMedia far(dir_.path(), 660);
    tvy::test::await(far.offer());
    a().onAnswer = [&far](std::string sdp) { return far.take(std::move(sdp)); };
    Sipp sipp(dir_.path(), "uac_huge_se", kUacPort, "1004");
    auto in = a().incoming();
    ASSERT_TRUE(in);
    in->answer();
    ASSERT_TRUE(spinUntil([&] { return in->isEnded(); }, 15s));
    EXPECT_EQ(a().last(CallState::Ended)->originator, Originator::Remote);
    EXPECT_EQ(sipp.result(), 0) << sipp.why;
}

TEST_F(SipMediaPeers, SilentlyDeadFlowIsNoticedAndTheCallGoesOnOverTheNewConnection)
{
    tvy::test::JsSipPeer page("1002", 880);
    ASSERT_TRUE(page.waitFor("registered", {}, 30s)) << "JsSIP did not register";
    Agent ours("1001", 440);
    ASSERT_TRUE(ours.registered());
    auto call = ours.ua->call("1002");
    ASSERT_TRUE(call);
    ASSERT_TRUE(page.waitFor("newSession"));
    page.send("answer");
    ASSERT_TRUE(spinUntil([&] { return call->isEstablished(); }, 15s));
    ASSERT_TRUE(ours.hears(880));
    ASSERT_TRUE(page.hears(440));

    // The connection dies without a word: nothing passes any more.
    ours.relay.freeze();
    const std::size_t sentBefore = ours.out.size();
    ASSERT_TRUE(spinUntil([&] {
        for (const auto& [state, cause] : ours.listener.transport)
            if (state == TransportState::Disconnected)
                return true;
        return false;
    }, 40s)) << "the dead flow went unnoticed";
    EXPECT_EQ(ours.listener.transport.back().second.reasonPhrase, "keep-alive timeout");
    ASSERT_TRUE(ours.registered(15s)) << "no registration on the new connection";
    // The call's target refresh: a re-INVITE answered on the new connection.
    ASSERT_TRUE(spinUntil([&] {
        for (std::size_t i = sentBefore; i < ours.out.size(); ++i)
            if (ours.out[i].rfind("ACK", 0) == 0)
                return true;
        return false;
    }, 15s)) << "no target refresh was answered";
    EXPECT_TRUE(call->isEstablished());
    EXPECT_TRUE(ours.hears(880)) << "no audio after the refresh";
    EXPECT_TRUE(page.hears(440));
    // The page hangs up: its BYE finds us on the new connection.
    page.send("hangup");
    ASSERT_TRUE(spinUntil([&] { return call->isEnded(); }, 10s)) << "the page's BYE did not reach us";
    EXPECT_EQ(ours.last(CallState::Ended)->originator, Originator::Remote);
}

// Last: the call started with the suite has rung its 40 s by now.
TEST_F(SipMediaPeers, OutgoingCallRingsFortySecondsThenIsAnsweredAndTalks)
{
    auto& r = *longRing();
    ASSERT_TRUE(r.call) << "the long-ringing call was not placed";
    ASSERT_TRUE(spinUntil([&] { return r.call->isEstablished() || r.call->isEnded(); }, 60s));
    ASSERT_TRUE(r.call->isEstablished()) << "the call ended while it rang";
    EXPECT_EQ(r.agent.count(CallState::Failed), 0);
    EXPECT_TRUE(r.agent.hears(r.far.tone));
    EXPECT_TRUE(r.far.hears(r.agent.tone));
    r.call->terminate();
    EXPECT_EQ(r.sipp->result(), 0) << r.sipp->why;
}

namespace {

// Our agent with the real media session against a JsSIP page in Chromium,
// through the proxy (the tuned one, or Kamailio as it ships): what a browser
// does with our offers and answers, and we with its.
class BrowserMediaPeers : public PeerSuite {
protected:
    static void SetUpTestSuite()
    {
        if (env("KAMAILIO_DIR").empty())
            missing() = "run through tests/peers/sip/run_peer_tests.sh";
        else if (!webrtc::Engine::instance().isAvailable())
            missing() = "GStreamer WebRTC elements missing";
        else
            missing() = tvy::test::JsSipPeer::missing();
        if (!missing().empty())
            return;
        webrtc::Engine::instance().start();
        agent() = std::make_unique<Agent>("1001", 440);
        page() = std::make_unique<tvy::test::JsSipPeer>("1002", 880);
    }
    static void TearDownTestSuite()
    {
        page().reset();
        agent().reset();
    }
    void SetUp() override
    {
        PeerSuite::SetUp();
        if (IsSkipped() || HasFailure())
            return;
        if (!registered())
            registered() = js().waitFor("registered", {}, 30s).has_value();
        ASSERT_TRUE(registered()) << "JsSIP did not register";
        a().reset();
        ASSERT_TRUE(a().registered()) << "our agent is not registered";
        js().skipPast();
    }

    static bool& registered()
    {
        static bool r = false;
        return r;
    }
    static std::unique_ptr<Agent>& agent()
    {
        static std::unique_ptr<Agent> a;
        return a;
    }
    static std::unique_ptr<tvy::test::JsSipPeer>& page()
    {
        static std::unique_ptr<tvy::test::JsSipPeer> p;
        return p;
    }
    static Agent& a() { return *agent(); }
    static tvy::test::JsSipPeer& js() { return *page(); }

    // Both sides hear each other.
    static void talk(const char* when)
    {
        EXPECT_TRUE(a().hears(880)) << "we do not hear the browser " << when;
        EXPECT_TRUE(js().hears(440)) << "the browser does not hear us " << when;
    }
    // The browser holds the call and resumes it, and both reach us.
    static void browserHoldsAndResumes()
    {
        js().send("hold");
        ASSERT_TRUE(js().waitFor("hold", [](auto& e) { return e.value("originator", "") == "local"; }))
            << "the browser could not hold the call";
        ASSERT_TRUE(a().has(CallState::Hold)) << "the browser's hold did not reach us";
        ASSERT_TRUE(js().sendUntil("unhold", [] { return a().has(CallState::Unhold, 1s); }))
            << "the browser's unhold did not reach us";
        ASSERT_TRUE(js().waitFor("unhold", [](auto& e) { return e.value("originator", "") == "local"; }))
            << "the browser could not resume the call";
    }
    // The page's call ends, and ours with it.
    static void hangUp(const std::shared_ptr<Session>& call)
    {
        js().send("hangup");
        EXPECT_TRUE(spinUntil([&] { return call->isEnded(); }, 10s)) << "the page's BYE did not reach us";
    }
};

} // namespace

// We place the call, so we offer "actpass" and the browser's answer makes us
// the DTLS server. The browser holds and resumes it with offers of its own:
// our answers keep us the server on the same transport, and the call carries
// audio again. An offer whose m-section is not the one agreed gets 488 and
// the call goes on.
TEST_F(BrowserMediaPeers, TheBrowserHoldsAndResumesACallWePlacedAndARenamedSectionGets488)
{
    auto call = a().ua->call("1002");
    ASSERT_TRUE(call);
    ASSERT_TRUE(js().waitFor("newSession"));
    js().send("answer");
    ASSERT_TRUE(spinUntil([&] { return call->isEstablished(); }, 15s));
    talk("once answered");

    ASSERT_NO_FATAL_FAILURE(browserHoldsAndResumes());
    talk("after the browser's hold and unhold");

    js().send("reinviteMid renamed");
    auto answered = js().waitFor("reinviteAnswered");
    ASSERT_TRUE(answered);
    EXPECT_EQ((*answered)["code"], 488);
    EXPECT_TRUE(call->isEstablished());
    talk("after the refused offer");
    EXPECT_EQ(js().count("ended") + js().count("failed"), 0);
    hangUp(call);
}

// The browser refuses our hold with 488: the session stays as it was, so
// the browser's own hold and resume of the call are answered afterwards
// (JsSIP ends a call whose hold fails), and once we resume too the call
// carries audio again.
TEST_F(BrowserMediaPeers, AfterTheBrowserRefusesOurHoldItsOwnHoldIsAnswered)
{
    // The page serves every case of the suite: only this call's end counts,
    // once the page has told the end of each call before it.
    auto ends = [] { return js().count("ended") + js().count("failed"); };
    ASSERT_TRUE(spinUntil([&] { return ends() == js().count("newSession"); }, 10s));
    const int endedBefore = ends();
    auto call = a().ua->call("1002");
    ASSERT_TRUE(call);
    ASSERT_TRUE(js().waitFor("newSession"));
    js().send("answer");
    ASSERT_TRUE(spinUntil([&] { return call->isEstablished(); }, 15s));
    talk("once answered");

    js().send("refuseReinvite 488");
    ASSERT_TRUE(js().waitFor("refusingReinvite"));
    bool settled = false;
    ASSERT_TRUE(call->hold([&] { settled = true; }));
    auto refused = js().waitFor("reinviteRefused");
    ASSERT_TRUE(refused) << "our hold did not reach the browser";
    EXPECT_EQ((*refused)["code"], 488);
    ASSERT_TRUE(spinUntil([&] { return settled; }, 10s)) << "the refusal did not reach us";
    EXPECT_EQ(a().count(CallState::Hold), 0);

    ASSERT_NO_FATAL_FAILURE(browserHoldsAndResumes());
    settled = false;
    ASSERT_TRUE(call->unhold([&] { settled = true; }));
    ASSERT_TRUE(spinUntil([&] { return settled; }, 10s)) << "our unhold was not answered";
    talk("after the refused hold and both sides' resume");
    EXPECT_EQ(ends(), endedBefore);
    hangUp(call);
}

// The browser calls, so its section is "0" where webrtcbin would say
// "audio0". Our connection to the proxy drops and comes back: the target
// refresh restarts ICE with the section by the browser's mid and our own
// origin, the browser takes it, and the call carries audio again; so it
// does when the browser restarts ICE in its turn.
TEST_F(BrowserMediaPeers, AnIceRestartAfterAShortLossOfTheFlowKeepsTheBrowsersCallCarryingAudio)
{
    js().send("call 1001");
    auto in = a().incoming();
    ASSERT_TRUE(in) << "the browser's call did not arrive";
    in->answer();
    ASSERT_TRUE(spinUntil([&] { return in->isEstablished(); }, 15s));
    ASSERT_TRUE(js().waitFor("confirmed"));
    talk("once answered");

    const std::size_t before = a().in.size();
    auto drops = [&] {
        return std::count_if(a().listener.transport.begin(), a().listener.transport.end(),
                             [](const auto& t) { return t.first == TransportState::Disconnected; });
    };
    const auto dropped = drops();
    a().relay.cut();
    ASSERT_TRUE(spinUntil([&] { return drops() > dropped; }, 5s)) << "the cut went unnoticed";
    ASSERT_TRUE(a().registered(15s)) << "no registration on the new connection";
    auto answers = [&](const char* status) {
        int n = 0;
        for (std::size_t i = before; i < a().in.size(); ++i)
            n += a().in[i].rfind(status, 0) == 0 && a().in[i].find(" INVITE") != std::string::npos;
        return n;
    };
    ASSERT_TRUE(spinUntil([&] { return answers("SIP/2.0 2") + answers("SIP/2.0 4") + answers("SIP/2.0 5") > 0; }, 15s))
        << "the target refresh got no answer";
    EXPECT_EQ(answers("SIP/2.0 200"), 1) << ::testing::PrintToString(a().in);
    EXPECT_TRUE(in->isEstablished());
    talk("after the ICE restart");

    js().send("restartIce");
    ASSERT_TRUE(js().waitFor("renegotiated")) << "the browser's ICE restart was not answered";
    EXPECT_TRUE(in->isEstablished());
    talk("after the browser's ICE restart");
    hangUp(in);
}
