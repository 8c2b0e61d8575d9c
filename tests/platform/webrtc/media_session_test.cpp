#include "platform/webrtc/engine.h"
#include "platform/webrtc/media_session.h"
#include "platform/webrtc/sdp_text.h"
#include "support/event_loop.h"
#include "support/main_loop_watch.h"

#include "goertzel.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>

using namespace std::chrono_literals;
using tvy::test::await;
using tvy::test::spinUntil;
using tvy::test::ToneProbe;
namespace wr = tvy::webrtc;

namespace {

struct Peer {
    std::unique_ptr<wr::MediaSession> session;
    ToneProbe probe;
    std::string digits;
    std::vector<std::string> errors;

    explicit Peer(double toneHz, wr::MediaSessionConfig c = {})
    {
        c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 samplesperbuffer=480 freq=" +
                          std::to_string(static_cast<int>(toneHz));
        c.playoutToApp = true;
        session = wr::Engine::instance().createSession(c);
        session->onPlayout = [this](const std::vector<std::int16_t>& pcm) { probe.add(pcm); };
        session->onDtmf = [this](const wr::ReceivedDtmf& d) { digits += d.tone; };
        session->onError = [this](const std::string& e) { errors.push_back(e); };
    }
    // Waits until the next full block of audio arrives, then tells whether it holds the tone.
    bool hearsSoon(double hz, std::chrono::milliseconds within = 5s)
    {
        probe.reset();
        return spinUntil([&] { return probe.hears(hz); }, within);
    }
    bool silentSoon(std::chrono::milliseconds within = 5s)
    {
        probe.reset();
        return spinUntil([&] { return probe.silent(); }, within);
    }
};

class MediaSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!wr::Engine::instance().isAvailable())
            GTEST_SKIP() << "GStreamer WebRTC elements missing";
        await(wr::Engine::instance().ready(), 10s);
    }

    void connect()
    {
        std::string offer = await(a.session->createOffer());
        ASSERT_NE(offer.find("telephone-event"), std::string::npos) << offer;
        std::string answer = await(b.session->createAnswer(offer));
        ASSERT_NE(answer.find("a=candidate"), std::string::npos) << answer;
        await(a.session->setRemoteAnswer(answer));
        ASSERT_TRUE(a.hearsSoon(1000)) << "A does not hear B";
        ASSERT_TRUE(b.hearsSoon(440)) << "B does not hear A";
    }

    // A renegotiation started by A, as a re-INVITE would carry it.
    void renegotiateFromA()
    {
        std::string offer = await(a.session->createOffer());
        std::string answer = await(b.session->createAnswer(offer));
        await(a.session->setRemoteAnswer(answer));
    }

    Peer a{440};
    Peer b{1000};
};

} // namespace

TEST_F(MediaSessionTest, AudioFlowsBothWaysAfterOfferAndAnswer)
{
    connect();
    EXPECT_TRUE(a.errors.empty()) << a.errors.front();
    EXPECT_TRUE(b.errors.empty()) << b.errors.front();
}

TEST_F(MediaSessionTest, HoldStopsMediaBothWaysAndResumeRestoresItRepeatedly)
{
    connect();
    for (int round = 0; round < 2; ++round) {
        a.session->setHold(true);
        std::string offer = await(a.session->createOffer());
        EXPECT_NE(offer.find("a=sendonly"), std::string::npos) << offer;
        std::string answer = await(b.session->createAnswer(offer));
        EXPECT_NE(answer.find("a=recvonly"), std::string::npos) << answer;
        await(a.session->setRemoteAnswer(answer));
        EXPECT_TRUE(b.session->isRemoteHold());
        EXPECT_TRUE(a.silentSoon()) << "round " << round << ": A still hears B";
        EXPECT_TRUE(b.silentSoon()) << "round " << round << ": B still hears A";

        a.session->setHold(false);
        renegotiateFromA();
        EXPECT_FALSE(b.session->isRemoteHold());
        EXPECT_TRUE(a.hearsSoon(1000)) << "round " << round << ": A does not hear B after resume";
        EXPECT_TRUE(b.hearsSoon(440)) << "round " << round << ": B does not hear A after resume";
    }
}

TEST_F(MediaSessionTest, MuteSilencesTheOutgoingLevelAndUnmuteRestoresIt)
{
    connect();
    auto localLevel = [&](wr::MediaSession& s) {
        auto reports = await(s.getStats());
        for (const auto& r : reports)
            if (r.type == "media-source")
                return r.values.value("audioLevel", -1.0);
        return -1.0;
    };
    EXPECT_GT(localLevel(*a.session), 0.05);
    a.session->setMuted(true);
    EXPECT_TRUE(spinUntil([&] { return localLevel(*a.session) < 0.001; }, 3s));
    EXPECT_TRUE(b.silentSoon());
    EXPECT_TRUE(a.hearsSoon(1000)) << "muting A must not silence B";
    a.session->setMuted(false);
    EXPECT_TRUE(b.hearsSoon(440));
    EXPECT_GT(localLevel(*a.session), 0.05);

    // The application-wide microphone mute reaches every session.
    wr::Engine::instance().setMicrophoneMuted(true);
    EXPECT_TRUE(b.silentSoon());
    EXPECT_TRUE(a.silentSoon());
    wr::Engine::instance().setMicrophoneMuted(false);
    EXPECT_TRUE(b.hearsSoon(440));
}

TEST_F(MediaSessionTest, DtmfDigitsSentByOneAreDecodedByTheOther)
{
    connect();
    ASSERT_TRUE(a.session->canInsertDtmf());
    EXPECT_FALSE(a.session->insertDtmf("12x"));
    ASSERT_TRUE(a.session->insertDtmf("159#*0D"));
    EXPECT_TRUE(spinUntil([&] { return b.digits.size() >= 7; }, 5s)) << b.digits;
    EXPECT_EQ(b.digits, "159#*0D");
    ASSERT_TRUE(b.session->insertDtmf("42", 200ms, 80ms));
    EXPECT_TRUE(spinUntil([&] { return a.digits.size() >= 2; }, 5s)) << a.digits;
    EXPECT_EQ(a.digits, "42");
    // The events never reach the decoder: audio goes on afterwards.
    EXPECT_TRUE(a.hearsSoon(1000));
    EXPECT_TRUE(b.hearsSoon(440));
}

TEST_F(MediaSessionTest, StatisticsReportPacketsJitterAndRoundTripTime)
{
    connect();
    auto find = [](const std::vector<wr::StatsReport>& rs, const std::string& type) -> const wr::StatsReport* {
        const wr::StatsReport* found = nullptr;
        for (const auto& r : rs)
            if (r.type == type)
                found = &r;
        return found;
    };
    std::vector<wr::StatsReport> reports;
    // Round-trip time needs an RTCP receiver report from the far side, which
    // can come before a dozen packets did.
    ASSERT_TRUE(spinUntil(
        [&] {
            reports = await(a.session->getStats());
            auto* remote = find(reports, "remote-inbound-rtp");
            auto* in = find(reports, "inbound-rtp");
            // Each side's counts move on their own: under load this side may
            // have received more than it has sent yet.
            auto* sent = find(reports, "outbound-rtp");
            return remote && remote->values.contains("roundTripTime") && in &&
                   in->values.value("packetsReceived", 0) > 10 && sent && sent->values.value("packetsSent", 0) > 10;
        },
        15s))
        << [&] {
               std::string all;
               for (auto& r : reports)
                   all += r.type + " " + r.values.dump() + "\n";
               return all;
           }();
    auto* in = find(reports, "inbound-rtp");
    ASSERT_NE(in, nullptr);
    EXPECT_GT(in->values.value("packetsReceived", 0), 10);
    EXPECT_TRUE(in->values.contains("jitter"));
    EXPECT_TRUE(in->values.contains("packetsLost"));
    EXPECT_GT(in->values.value("audioLevel", 0.0), 0.01);
    auto* out = find(reports, "outbound-rtp");
    ASSERT_NE(out, nullptr);
    EXPECT_GT(out->values.value("packetsSent", 0), 10);
    auto* remote = find(reports, "remote-inbound-rtp");
    EXPECT_GE(remote->values.value("roundTripTime", -1.0), 0.0);
    EXPECT_LT(remote->values.value("roundTripTime", 9.0), 1.0);
    EXPECT_EQ(a.session->iceConnectionState() == wr::IceConnectionState::Connected ||
                  a.session->iceConnectionState() == wr::IceConnectionState::Completed,
              true);

    // The answerer's loss figure too: it depends on the offer naming the
    // sender's SSRC, and the offer is made before any packet is sent.
    std::vector<wr::StatsReport> bReports;
    const wr::StatsReport* bIn = nullptr;
    EXPECT_TRUE(spinUntil(
        [&] {
            bReports = await(b.session->getStats());
            bIn = find(bReports, "inbound-rtp");
            return bIn && bIn->values.value("packetsReceived", 0) > 0;
        },
        15s));
    ASSERT_NE(bIn, nullptr);
    EXPECT_TRUE(bIn->values.contains("packetsLost")) << bIn->values.dump();
    EXPECT_EQ(bIn->values.value("ssrc", 0u), out->values.value("ssrc", 1u));
}

// Descriptions made at once, before the first packet of either side: each
// still names its sender's SSRC, the one its packets then carry.
// The call options decide whether the send path cancels the echo.
TEST_F(MediaSessionTest, EchoCancellerFollowsTheAudioProcessingOption)
{
    if (!wr::Engine::hasElement("webrtcdsp") || !wr::Engine::hasElement("webrtcechoprobe"))
        GTEST_SKIP() << "no webrtcdsp";
    for (const bool on : {true, false}) {
        wr::MediaSessionConfig c;
        c.audioProcessing.echoCancellation = on;
        Peer p{440, c};
        EXPECT_EQ(p.session->cancelsEcho(), on);
    }
}

TEST_F(MediaSessionTest, DescriptionsNameTheSsrcTheSenderUses)
{
    std::string offer = await(a.session->createOffer());
    std::string answer = await(b.session->createAnswer(offer));
    await(a.session->setRemoteAnswer(answer));
    ASSERT_TRUE(a.hearsSoon(1000));
    ASSERT_TRUE(b.hearsSoon(440));
    auto outboundSsrc = [](wr::MediaSession& s) {
        for (const auto& r : await(s.getStats()))
            if (r.type == "outbound-rtp")
                return std::to_string(r.values.value("ssrc", 0u));
        return std::string("none");
    };
    EXPECT_NE(offer.find("a=ssrc:" + outboundSsrc(*a.session) + " "), std::string::npos) << offer;
    EXPECT_NE(answer.find("a=ssrc:" + outboundSsrc(*b.session) + " "), std::string::npos) << answer;
}

TEST_F(MediaSessionTest, ClosedSessionFailsOperationsAndStopsMedia)
{
    connect();
    b.session->close();
    EXPECT_TRUE(b.session->isClosed());
    EXPECT_THROW(await(b.session->createOffer()), wr::MediaError);
    EXPECT_FALSE(b.session->insertDtmf("1"));
    EXPECT_THROW(await(b.session->getStats()), wr::MediaError);
    EXPECT_EQ(b.session->iceConnectionState(), wr::IceConnectionState::Closed);
    b.session->close(); // twice is harmless
}

TEST_F(MediaSessionTest, InvalidRemoteSdpIsRefused)
{
    EXPECT_THROW(await(b.session->createAnswer("not sdp")), wr::MediaError);
}

TEST_F(MediaSessionTest, CaptureRestartKeepsAudioFlowing)
{
    connect();
    a.session->restartCapture();
    EXPECT_TRUE(b.hearsSoon(440));
    // Off and on again: the way a stalled capture is restarted.
    a.session->setSendTrackEnabled(false);
    EXPECT_TRUE(b.silentSoon());
    a.session->setSendTrackEnabled(true);
    EXPECT_TRUE(b.hearsSoon(440));
}

// ICE never connects (the far side is gone before a check could reach it),
// so DTLS never comes up, and webrtcbin holds what reaches it until it
// does. Nothing of the session may wait for that: the call is held, taken
// off hold, has its capture restarted, its device changed, its ICE
// restarted and is ended, with the main loop answering all along.
TEST_F(MediaSessionTest, SessionWhoseIceNeverConnectsIsHeldRestartedAndEndedWithoutWaiting)
{
    const std::string offer = await(a.session->createOffer());
    const std::string answer = await(b.session->createAnswer(offer));
    b.session->close();
    await(a.session->setRemoteAnswer(answer));
    // A moment for A's audio to reach its transport.
    spinUntil([] { return false; }, 300ms);
    ASSERT_NE(a.session->iceConnectionState(), wr::IceConnectionState::Connected);

    tvy::test::MainLoopWatch watch;
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"hold", [&] {
             a.session->setHold(true);
             const std::string held = await(a.session->createOffer());
             EXPECT_NE(held.find("a=sendonly"), std::string::npos) << held;
         }},
        {"unhold", [&] { a.session->setHold(false); }},
        {"a capture restart", [&] {
             a.session->setSendTrackEnabled(false);
             a.session->setSendTrackEnabled(true);
         }},
        {"another input device", [&] { a.session->setInputDevice(""); }},
        {"an ICE restart", [&] {
             a.session->restartIce();
             EXPECT_NE(await(a.session->createOffer()).find("a=ice-ufrag"), std::string::npos);
         }},
        {"the end", [&] { a.session->close(); }},
    };
    for (const auto& [name, step] : steps) {
        watch.step(name);
        step();
        tvy::test::processEvents();
        EXPECT_FALSE(watch.stalled()) << watch.stalledStep();
    }
    EXPECT_TRUE(a.session->isClosed());
    EXPECT_TRUE(a.errors.empty()) << a.errors.front();
}

namespace {

// The offer with its audio formats cut down to `keep` (payload types), as a
// telephone gateway that speaks only those would send it.
std::string onlyFormats(const std::string& sdpText, const std::vector<int>& keep)
{
    auto kept = [&](const std::string& line, const char* prefix) {
        if (line.rfind(prefix, 0) != 0)
            return true;
        int pt = std::atoi(line.c_str() + std::strlen(prefix));
        return std::find(keep.begin(), keep.end(), pt) != keep.end();
    };
    std::string out;
    for (auto& l : wr::sdp::lines(sdpText)) {
        if (l.rfind("m=audio ", 0) == 0) {
            std::istringstream in(l);
            std::string m, port, proto;
            in >> m >> port >> proto;
            l = m + " " + port + " " + proto;
            for (int pt : keep)
                l += " " + std::to_string(pt);
        } else if (!kept(l, "a=rtpmap:") || !kept(l, "a=fmtp:") || !kept(l, "a=rtcp-fb:")) {
            continue;
        }
        out += l + "\r\n";
    }
    return out;
}

const wr::StatsReport* findReport(const std::vector<wr::StatsReport>& rs, const std::string& type)
{
    const wr::StatsReport* found = nullptr;
    for (const auto& r : rs)
        if (r.type == type)
            found = &r;
    return found;
}

} // namespace

// A telephone network offers G.711 only: the answer takes it, audio and
// DTMF (telephone-event at 8000 Hz) flow both ways. An offer of everything
// is answered with Opus.
TEST_F(MediaSessionTest, G711OnlyOffersAreAnsweredAndCarryAudioAndDtmf)
{
    struct Case {
        const char* name;
        int pt;             // the only codec offered; -1: the whole offer
        const char* codec;  // what both sides then send
    };
    for (Case c : {Case{"PCMU", 0, "PCMU"}, Case{"PCMA", 8, "PCMA"}, Case{"all", -1, "opus"}}) {
        SCOPED_TRACE(c.name);
        Peer x{440}, y{1000};
        std::string offer = await(x.session->createOffer());
        for (const char* f : {"OPUS/48000/2", "PCMU/8000", "PCMA/8000", "telephone-event/48000", "telephone-event/8000"})
            EXPECT_NE(offer.find(f), std::string::npos) << f << "\n" << offer;
        auto te8k = wr::sdp::payloadType(offer, "telephone-event", 8000);
        ASSERT_TRUE(te8k);
        if (c.pt >= 0)
            offer = onlyFormats(offer, {c.pt, *te8k});
        std::string answer = await(y.session->createAnswer(offer));
        auto answered = wr::sdp::spokenFormats(answer);
        ASSERT_FALSE(answered.empty()) << answer;
        EXPECT_EQ(std::string(wr::sdp::toString(answered.front().codec)), c.codec) << answer;
        await(x.session->setRemoteAnswer(answer));
        EXPECT_EQ(x.session->sendCodec(), c.codec);
        EXPECT_EQ(y.session->sendCodec(), c.codec);
        EXPECT_TRUE(x.hearsSoon(1000)) << "the offerer does not hear";
        EXPECT_TRUE(y.hearsSoon(440)) << "the answerer does not hear";
        ASSERT_TRUE(x.session->insertDtmf("1#"));
        ASSERT_TRUE(y.session->insertDtmf("7"));
        EXPECT_TRUE(spinUntil([&] { return y.digits == "1#" && x.digits == "7"; }, 5s)) << y.digits << " " << x.digits;
    }
}

// An ICE restart brings up a new transport on both sides (new ICE
// credentials in the offer and in the answer) and the call's audio comes
// back over it; the selected pair then counts only what the new transport
// carried.
TEST_F(MediaSessionTest, IceRestartRenewsTheTransportAndAudioComesBack)
{
    std::string firstOffer = await(a.session->createOffer());
    std::string firstAnswer = await(b.session->createAnswer(firstOffer));
    await(a.session->setRemoteAnswer(firstAnswer));
    ASSERT_TRUE(a.hearsSoon(1000));
    ASSERT_TRUE(b.hearsSoon(440));

    a.session->restartIce();
    std::string offer = await(a.session->createOffer());
    EXPECT_NE(wr::sdp::iceUfrag(offer), wr::sdp::iceUfrag(firstOffer));
    std::string answer = await(b.session->createAnswer(offer));
    EXPECT_NE(wr::sdp::iceUfrag(answer), wr::sdp::iceUfrag(firstAnswer));
    await(a.session->setRemoteAnswer(answer));
    EXPECT_TRUE(a.hearsSoon(1000)) << "A does not hear B after the restart";
    EXPECT_TRUE(b.hearsSoon(440)) << "B does not hear A after the restart";
    EXPECT_TRUE(a.session->insertDtmf("5"));
    EXPECT_TRUE(spinUntil([&] { return b.digits == "5"; }, 5s)) << b.digits;
    // A plain re-offer (hold, session refresh) keeps the transport.
    renegotiateFromA();
    EXPECT_TRUE(b.hearsSoon(440));
}

namespace {

// `text` with every `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// A description of webrtcbin's with its one section named as a browser names
// it ("0"), and back.
std::string browserNamed(const std::string& sdpText)
{
    return replaced(replaced(sdpText, "a=mid:audio0", "a=mid:0"), "BUNDLE audio0", "BUNDLE 0");
}
std::string gstNamed(const std::string& sdpText)
{
    return replaced(replaced(sdpText, "a=mid:0", "a=mid:audio0"), "BUNDLE 0", "BUNDLE audio0");
}

// The session id and version of a description's origin line.
std::pair<std::string, long long> originOf(const std::string& sdpText)
{
    for (const auto& l : wr::sdp::lines(sdpText))
        if (l.rfind("o=", 0) == 0) {
            std::istringstream in(l.substr(2));
            std::string user, id;
            long long version = -1;
            in >> user >> id >> version;
            return {id, version};
        }
    return {"none", -1};
}

// The value of the first line of `attribute` ("a=setup:", say).
std::string attributeOf(const std::string& sdpText, const std::string& attribute)
{
    for (const auto& l : wr::sdp::lines(sdpText))
        if (l.rfind(attribute, 0) == 0)
            return l.substr(attribute.size());
    return "none";
}
std::string setupOf(const std::string& sdpText) { return attributeOf(sdpText, "a=setup:"); }

} // namespace

// The far side's later offers come as a browser's do ("actpass", the same
// credentials and fingerprint). Our answer keeps the DTLS role the first
// answer gave us and the transport it runs on; our own later offers state
// that role. Every description of either side carries that side's own
// origin, one version up each time.
TEST_F(MediaSessionTest, LaterOffersAndAnswersKeepTheDtlsRolesAndEachSideItsOwnOrigin)
{
    std::string offer = await(a.session->createOffer());
    std::string answer = await(b.session->createAnswer(offer));
    await(a.session->setRemoteAnswer(answer));
    ASSERT_EQ(setupOf(answer), "active"); // B is the DTLS client, A the server
    const std::string aId = originOf(offer).first, bId = originOf(answer).first;
    EXPECT_NE(aId, bId) << "the answer took the offer's origin";
    EXPECT_EQ(originOf(answer).second, 0);
    ASSERT_TRUE(a.hearsSoon(1000));
    ASSERT_TRUE(b.hearsSoon(440));

    // Three rounds, offered by B as a browser, A and B (hold and unhold, say).
    struct Round {
        Peer* offerer;
        Peer* answerer;
        const char* offererSetup; // as sent
        const char* answererSetup;
    };
    const Round rounds[] = {
        {&b, &a, "actpass", "passive"}, {&a, &b, "passive", "active"}, {&b, &a, "actpass", "passive"}};
    std::map<const Peer*, std::pair<std::string, long long>> last{{&a, originOf(offer)}, {&b, originOf(answer)}};
    for (std::size_t i = 0; i < std::size(rounds); ++i) {
        const Round& r = rounds[i];
        SCOPED_TRACE("round " + std::to_string(i));
        std::string reoffer = await(r.offerer->session->createOffer());
        if (r.offerer == &b)
            reoffer = replaced(reoffer, "a=setup:" + setupOf(reoffer), "a=setup:actpass");
        EXPECT_EQ(setupOf(reoffer), r.offererSetup);
        std::string reanswer = await(r.answerer->session->createAnswer(reoffer));
        EXPECT_EQ(setupOf(reanswer), r.answererSetup) << reanswer;
        EXPECT_NE(reanswer.find("a=candidate:"), std::string::npos) << "no transport in the answer\n" << reanswer;
        EXPECT_EQ(wr::sdp::iceUfrag(reanswer), wr::sdp::iceUfrag(i == 1 ? answer : offer));
        for (auto [who, text] : {std::pair{r.offerer, &reoffer}, std::pair{r.answerer, &reanswer}}) {
            auto [id, version] = originOf(*text);
            EXPECT_EQ(id, last[who].first) << *text;
            EXPECT_EQ(version, last[who].second + 1) << *text;
            last[who] = {id, version};
        }
        await(r.offerer->session->setRemoteAnswer(reanswer));
        EXPECT_TRUE(a.hearsSoon(1000)) << "A does not hear B";
        EXPECT_TRUE(b.hearsSoon(440)) << "B does not hear A";
    }
}

// A browser names its section "0" where webrtcbin says "audio0". After a
// short loss of the signalling our ICE restart offers the same section by
// the same mid, in our session's origin one version up, with a certificate
// of its own for the new DTLS association (a browser keeps the association
// it has while the fingerprint stays), and the audio comes back over the new
// transport.
TEST_F(MediaSessionTest, AnIceRestartOffersTheSectionsByTheMidsTheFarSideGaveThem)
{
    std::string offer = browserNamed(await(b.session->createOffer()));
    std::string answer = await(a.session->createAnswer(offer));
    EXPECT_NE(answer.find("a=mid:0\r\n"), std::string::npos) << answer;
    EXPECT_NE(originOf(answer).first, originOf(offer).first) << "the answer took the offer's origin";
    await(b.session->setRemoteAnswer(gstNamed(answer)));
    ASSERT_TRUE(a.hearsSoon(1000));
    ASSERT_TRUE(b.hearsSoon(440));

    a.session->restartIce();
    std::string restart = await(a.session->createOffer());
    EXPECT_NE(restart.find("a=mid:0\r\n"), std::string::npos) << restart;
    EXPECT_NE(restart.find("a=group:BUNDLE 0\r\n"), std::string::npos) << restart;
    EXPECT_EQ(restart.find("audio0"), std::string::npos) << restart;
    EXPECT_NE(wr::sdp::iceUfrag(restart), wr::sdp::iceUfrag(answer));
    EXPECT_EQ(originOf(restart).first, originOf(answer).first);
    EXPECT_EQ(originOf(restart).second, originOf(answer).second + 1);
    EXPECT_NE(attributeOf(restart, "a=fingerprint:"), attributeOf(answer, "a=fingerprint:"));
    std::string restartAnswer = await(b.session->createAnswer(gstNamed(restart)));
    await(a.session->setRemoteAnswer(browserNamed(restartAnswer)));
    EXPECT_TRUE(a.hearsSoon(1000)) << "A does not hear B after the restart";
    EXPECT_TRUE(b.hearsSoon(440)) << "B does not hear A after the restart";
}

// What the far side may send that does not fit the session is refused with
// an error before it reaches webrtcbin (some of it ends the process there):
// an answer (in an ACK, say) whose section is not the one offered, and later
// offers that rename, add or drop sections or turn the DTLS roles round. A
// refused later offer leaves the call as it was.
TEST_F(MediaSessionTest, DescriptionsThatDoNotFitTheSessionAreRefused)
{
    const std::string video = "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:1\r\na=sendrecv\r\na=rtpmap:96 VP8/90000\r\n";
    struct Row {
        const char* name;
        bool inAnswer;                                       // else a later offer of B's
        std::function<std::string(const std::string&)> edit; // of B's description
    };
    const Row rows[] = {
        {"an answer naming the section otherwise", true, browserNamed},
        {"an answer with a section more", true, [&](const std::string& t) { return t + video; }},
        {"an offer naming the section otherwise", false, browserNamed},
        {"an offer with a section more", false, [&](const std::string& t) { return t + video; }},
        {"an offer without the section's mid", false,
         [](const std::string& t) { return replaced(t, "a=mid:audio0\r\n", ""); }},
        {"an offer turning the DTLS roles round", false,
         [](const std::string& t) { return replaced(t, "a=setup:" + setupOf(t), "a=setup:passive"); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Peer x{440}, y{1000};
        std::string offer = await(x.session->createOffer());
        std::string answer = await(y.session->createAnswer(offer));
        if (row.inAnswer) {
            EXPECT_THROW(await(x.session->setRemoteAnswer(row.edit(answer))), wr::MediaError);
            // Taken, it would have been the agreement a later offer of the
            // far side's is held to: that offer is refused too.
            EXPECT_THROW(await(x.session->createAnswer(row.edit(await(y.session->createOffer())))), wr::MediaError);
            continue;
        }
        await(x.session->setRemoteAnswer(answer));
        ASSERT_TRUE(x.hearsSoon(1000));
        EXPECT_THROW(await(x.session->createAnswer(row.edit(await(y.session->createOffer())))), wr::MediaError);
        // The far side tries again with what fits: the call goes on.
        std::string reoffer = await(y.session->createOffer());
        await(y.session->setRemoteAnswer(await(x.session->createAnswer(reoffer))));
        EXPECT_TRUE(x.hearsSoon(1000)) << "the call did not go on";
        EXPECT_TRUE(y.hearsSoon(440)) << "the call did not go on";
    }
}

// Our re-offer (a hold, say) that the far side refuses (488, or 491 in a
// glare) leaves the session as it was, whichever side offered last: the far
// side's own offers are answered after it, in the DTLS role and our origin
// of the session, and the call carries audio again; an answer that comes
// late for the refused offer is refused; our next offer is taken.
TEST_F(MediaSessionTest, AfterOurOfferIsRefusedTheFarSidesOffersAreAnswered)
{
    for (bool weOfferedLast : {true, false}) {
        SCOPED_TRACE(weOfferedLast ? "we offered last" : "the far side offered last");
        Peer we{440}, far{1000};
        Peer& offerer = weOfferedLast ? we : far;
        Peer& answerer = weOfferedLast ? far : we;
        std::string offer = await(offerer.session->createOffer());
        std::string answer = await(answerer.session->createAnswer(offer));
        await(offerer.session->setRemoteAnswer(answer));
        ASSERT_TRUE(we.hearsSoon(1000));
        ASSERT_TRUE(far.hearsSoon(440));
        // Nothing is open yet: nothing to take back.
        await(we.session->withdrawOffer());
        const std::string ourRole = weOfferedLast ? "passive" : "active";

        we.session->setHold(true);
        std::string refused = await(we.session->createOffer());
        await(we.session->withdrawOffer());
        EXPECT_TRUE(we.hearsSoon(1000)) << "the running audio stopped";
        we.session->setHold(false);
        EXPECT_TRUE(far.hearsSoon(440)) << "the running audio stopped";

        far.session->setHold(true);
        std::string hold = await(far.session->createOffer());
        std::string held;
        ASSERT_NO_THROW(held = await(we.session->createAnswer(hold))) << "the far side's hold was refused";
        EXPECT_EQ(setupOf(held), ourRole) << held;
        EXPECT_EQ(wr::sdp::iceUfrag(held), wr::sdp::iceUfrag(refused)) << "not the running transport";
        EXPECT_EQ(originOf(held).first, originOf(refused).first);
        EXPECT_GT(originOf(held).second, originOf(refused).second);
        await(far.session->setRemoteAnswer(held));
        EXPECT_TRUE(we.session->isRemoteHold());
        EXPECT_TRUE(we.silentSoon()) << "the far side's hold did not silence it";
        EXPECT_THROW(await(we.session->setRemoteAnswer(weOfferedLast ? answer : offer)), wr::MediaError)
            << "an answer to the refused offer was taken";

        far.session->setHold(false);
        std::string resume = await(far.session->createOffer());
        await(far.session->setRemoteAnswer(await(we.session->createAnswer(resume))));
        EXPECT_TRUE(we.hearsSoon(1000)) << "no audio after the far side resumed";
        EXPECT_TRUE(far.hearsSoon(440)) << "no audio after the far side resumed";

        std::string next = await(we.session->createOffer());
        await(we.session->setRemoteAnswer(await(far.session->createAnswer(next))));
        EXPECT_EQ(setupOf(next), ourRole) << next;
        EXPECT_TRUE(we.hearsSoon(1000)) << "no audio after our next offer";
        EXPECT_TRUE(far.hearsSoon(440)) << "no audio after our next offer";
        EXPECT_TRUE(we.errors.empty()) << we.errors.front();
    }
}

// The selected pair's bytes are what the transport sent (SRTP and RTCP
// included), not a copy of the RTP stream's payload bytes.
TEST_F(MediaSessionTest, SelectedPairCountsTheBytesTheTransportSent)
{
    connect();
    std::vector<wr::StatsReport> reports;
    std::int64_t pairBytes = 0, rtpBytes = 0;
    ASSERT_TRUE(spinUntil(
        [&] {
            reports = await(a.session->getStats());
            std::string selected;
            if (auto* t = findReport(reports, "transport"))
                selected = t->values.value("selectedCandidatePairId", std::string());
            for (const auto& r : reports)
                if (r.type == "candidate-pair" && r.id == selected)
                    pairBytes = r.values.value("bytesSent", std::int64_t(-1));
            if (auto* out = findReport(reports, "outbound-rtp"))
                rtpBytes = out->values.value("bytesSent", std::int64_t(0));
            return rtpBytes > 1000 && pairBytes > 0;
        },
        10s));
    EXPECT_GT(pairBytes, rtpBytes) << "the pair carries the packets with their headers";
}

TEST_F(MediaSessionTest, DISABLED_DumpStats)
{
    connect();
    spinUntil([] { return false; }, 3s);
    auto reports = await(a.session->getStats());
    for (auto& r : reports)
        std::printf("%s %s %s\n", r.type.c_str(), r.id.c_str(), r.values.dump().c_str());
}

namespace {

// Whether a UDP port of 127.0.0.1 is taken (0: a free one is picked and its
// number returned instead).
int bindUdp(int port, bool* taken = nullptr)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    bool failed = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0;
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    if (taken)
        *taken = failed;
    return ntohs(addr.sin_port);
}

// coturn on loopback with one long-term credential; relays between loopback
// addresses (the only ones in the test's namespace).
class Coturn {
public:
    ~Coturn()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            if (!proc_.waitForFinished(3000))
                proc_.kill();
            proc_.waitForFinished(2000);
        }
    }
    // `tls`: a TLS listener as well, with a certificate for 127.0.0.1 made
    // here (caFile() is its authority).
    bool start(bool tls = false)
    {
        port_ = bindUdp(0);
        QStringList args{"-n", "--listening-ip=127.0.0.1", "--relay-ip=127.0.0.1", "--listening-port=" + QString::number(port_),
                         "--min-port=49152", "--max-port=65535", "--no-dtls", "--no-cli", "--lt-cred-mech",
                         "--user=relay:secret", "--realm=telvoy.test", "--allow-loopback-peers", "--log-file=stdout",
                         "--pidfile=" + dir_.filePath("turnserver.pid")};
        if (tls) {
            tlsPort_ = bindUdp(0);
            int made = QProcess::execute("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                                                     "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                                                     "-keyout", dir_.filePath("key.pem"), "-out", caFile(), "-batch"});
            if (made != 0)
                return false;
            args << "--tls-listening-port=" + QString::number(tlsPort_) << "--cert=" + caFile()
                 << "--pkey=" + dir_.filePath("key.pem");
        } else {
            args << "--no-tls";
        }
        proc_.setProcessChannelMode(QProcess::MergedChannels);
        proc_.start("turnserver", args);
        if (!proc_.waitForStarted(3000))
            return false;
        // Listening once its port is taken.
        return spinUntil(
            [&] {
                bool taken = false;
                bindUdp(port_, &taken);
                return taken;
            },
            5s);
    }
    wr::IceServer server() const
    {
        return {"turn:127.0.0.1:" + std::to_string(port_) + "?transport=udp", "relay", "secret"};
    }
    wr::IceServer tlsServer() const { return {"turns:127.0.0.1:" + std::to_string(tlsPort_), "relay", "secret"}; }
    QString caFile() const { return dir_.filePath("cert.pem"); }
    std::string output() { return proc_.readAll().toStdString(); }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    int port_ = 0;
    int tlsPort_ = 0;
};

wr::MediaSessionConfig relayOnly(const wr::IceServer& turn, int toneHz)
{
    wr::MediaSessionConfig c;
    c.iceServers = {turn};
    c.iceTransportPolicy = wr::IceTransportPolicy::Relay;
    c.iceGatheringTimeout = 3s;
    c.captureLaunch = "audiotestsrc is-live=true wave=sine volume=0.3 samplesperbuffer=480 freq=" + std::to_string(toneHz);
    c.playoutToApp = true;
    return c;
}

// The types of the selected pair's local and remote candidates.
std::pair<std::string, std::string> selectedPairTypes(const std::vector<wr::StatsReport>& reports)
{
    auto find = [&](const std::string& id) -> const wr::StatsReport* {
        for (const auto& r : reports)
            if (r.id == id)
                return &r;
        return nullptr;
    };
    std::string pairId;
    for (const auto& r : reports)
        if (r.type == "transport" && r.values.contains("selectedCandidatePairId"))
            pairId = r.values["selectedCandidatePairId"].get<std::string>();
    const wr::StatsReport* pair = find(pairId);
    if (!pair)
        for (const auto& r : reports)
            if (r.type == "candidate-pair" && r.values.value("nominated", false))
                pair = &r;
    if (!pair)
        return {};
    auto typeOf = [&](const char* key) {
        const wr::StatsReport* c = find(pair->values.value(key, std::string()));
        return c ? c->values.value("candidateType", std::string()) : std::string();
    };
    return {typeOf("localCandidateId"), typeOf("remoteCandidateId")};
}

} // namespace

// Relay-only: a description is never handed out without a relayed
// candidate, even when the gathering time-out passes before the relay
// answered.
TEST(RelayOnlyIce, DescriptionsWaitPastTheTimeOutForTheRelay)
{
    if (!wr::Engine::instance().isAvailable())
        GTEST_SKIP() << "GStreamer WebRTC elements missing";
    if (QStandardPaths::findExecutable("turnserver").isEmpty())
        GTEST_SKIP() << "coturn not installed";
    await(wr::Engine::instance().ready(), 10s);
    Coturn coturn;
    ASSERT_TRUE(coturn.start()) << coturn.output();
    auto c = relayOnly(coturn.server(), 440);
    c.iceGatheringTimeout = 1ms;
    Peer x(440, c);
    std::string offer = await(x.session->createOffer(), 15s);
    EXPECT_NE(offer.find("typ relay"), std::string::npos) << offer;
}

// Relay-only ICE through coturn: only relayed candidates are offered and
// answered, the pair in use is relay/relay and audio flows both ways.
TEST(RelayOnlyIce, TwoSessionsTalkThroughTheTurnServer)
{
    if (!wr::Engine::instance().isAvailable())
        GTEST_SKIP() << "GStreamer WebRTC elements missing";
    if (QStandardPaths::findExecutable("turnserver").isEmpty())
        GTEST_SKIP() << "coturn not installed";
    await(wr::Engine::instance().ready(), 10s);
    Coturn coturn;
    ASSERT_TRUE(coturn.start()) << coturn.output();

    Peer a(440, relayOnly(coturn.server(), 440));
    Peer b(1000, relayOnly(coturn.server(), 1000));
    std::string offer = await(a.session->createOffer(), 10s);
    std::string answer = await(b.session->createAnswer(offer), 10s);
    for (const std::string* sdp : {&offer, &answer}) {
        EXPECT_NE(sdp->find("typ relay"), std::string::npos) << *sdp;
        EXPECT_EQ(sdp->find("typ host"), std::string::npos) << *sdp;
        EXPECT_EQ(sdp->find("typ srflx"), std::string::npos) << *sdp;
    }
    await(a.session->setRemoteAnswer(answer));
    EXPECT_TRUE(a.hearsSoon(1000, 10s)) << "A does not hear B\n" << coturn.output();
    EXPECT_TRUE(b.hearsSoon(440, 10s)) << "B does not hear A";
    for (Peer* p : {&a, &b}) {
        auto types = selectedPairTypes(await(p->session->getStats()));
        EXPECT_EQ(types.first, "relay");
        EXPECT_EQ(types.second, "relay");
    }
}

// A STUN server that never answers holds up neither the offer nor the
// answer: host candidates are enough without TURN servers, even with a
// gathering time-out far beyond the test's patience.
TEST_F(MediaSessionTest, DescriptionsDoNotWaitForAStunServerThatNeverAnswers)
{
    const int deadPort = bindUdp(0); // nothing listens there
    wr::MediaSessionConfig c;
    c.iceServers = {{"stun:127.0.0.1:" + std::to_string(deadPort), "", ""}};
    c.iceGatheringTimeout = 120s;
    Peer x{440, c}, y{1000, c};
    std::string offer = await(x.session->createOffer(), 10s);
    EXPECT_NE(offer.find("typ host"), std::string::npos) << offer;
    std::string answer = await(y.session->createAnswer(offer), 10s);
    await(x.session->setRemoteAnswer(answer));
    EXPECT_TRUE(x.hearsSoon(1000));
}

// TURN over TLS, relay-only: the ICE agent's TCP relay connection is carried
// over a verified TLS connection to coturn, and the call connects through it.
TEST(RelayOnlyIce, TwoSessionsTalkThroughATurnServerOverTls)
{
    if (!wr::Engine::instance().isAvailable())
        GTEST_SKIP() << "GStreamer WebRTC elements missing";
    if (QStandardPaths::findExecutable("turnserver").isEmpty() || QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "coturn or openssl not installed";
    await(wr::Engine::instance().ready(), 10s);
    Coturn coturn;
    ASSERT_TRUE(coturn.start(true)) << coturn.output();
    auto config = [&](int hz) {
        auto c = relayOnly(coturn.tlsServer(), hz);
        c.tlsCaFile = coturn.caFile().toStdString();
        return c;
    };
    Peer a(440, config(440));
    Peer b(1000, config(1000));
    std::string offer = await(a.session->createOffer(), 15s);
    EXPECT_NE(offer.find("typ relay"), std::string::npos) << offer << coturn.output();
    std::string answer = await(b.session->createAnswer(offer), 15s);
    await(a.session->setRemoteAnswer(answer));
    EXPECT_TRUE(a.hearsSoon(1000, 10s)) << "A does not hear B\n" << coturn.output();
    EXPECT_TRUE(b.hearsSoon(440, 10s)) << "B does not hear A";
    auto types = selectedPairTypes(await(a.session->getStats()));
    EXPECT_EQ(types.first, "relay");
}
